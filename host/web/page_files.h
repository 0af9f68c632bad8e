// The pages of the live panel (host/web/page/), built into the program.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace host::web {

// File name -> contents.
const std::map<std::string, std::string_view>& page_files();

}  // namespace host::web
