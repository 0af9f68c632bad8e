# Writes OUTPUT, a C++ file that holds each file of FILES (a ;-list) by its
# name, for page_files(). Run by the build whenever a page file changes.
set(body "")
foreach(file ${FILES})
  get_filename_component(name ${file} NAME)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(APPEND body "        {\"${name}\", std::string_view(\"${escaped}\", ${size})},\n")
endforeach()
file(WRITE ${OUTPUT} "// Made by host/web/embed.cmake from host/web/page/.
#include \"host/web/page_files.h\"

namespace host::web {

const std::map<std::string, std::string_view>& page_files() {
    static const std::map<std::string, std::string_view> files{
${body}    };
    return files;
}

}  // namespace host::web
")
