# Building gauge modules.
#
# vortane_module(<target> OUTPUT_DIRECTORY <dir> SOURCES <file>...
#                [INCLUDE_DIRECTORIES <dir>...])
#   One module from its sources and the shared frame: on the build machine a
#   loadable <target>.so exporting only Linkage and ImportTable, on Windows a
#   DLL <target>.gau. Used by the gauges and the test gauges alike.
#
# vortane_gauge(<deliverable>)
#   A deliverable of cmake/gauges.cmake, built from its folder under gauges/.
#   Native build: modules/<deliverable>.so, its bitmaps drawn by its artwork
#   program into modules/<deliverable>/ beside it. Windows build:
#   <deliverable>.gau in the dist folder under its internal name, with the
#   native build's bitmaps as BITMAP resources.

function(vortane_module target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT_DIRECTORY" "SOURCES;INCLUDE_DIRECTORIES")
  if(VORTANE_WINDOWS)
    # Every module carries the project's version as a VERSIONINFO resource.
    set(VORTANE_RC_MODULE ${target})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/versioninfo.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc @ONLY)
    add_library(${target} SHARED ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/frame/module.cpp
                ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    target_link_libraries(${target} PRIVATE winmm user32)
    # Lean modules: no exceptions, RTTI or thread-safe statics, so nothing of
    # the C++ runtime's exception or threading support is linked; unused
    # sections dropped. The C runtime's DLL start-up stays: it runs the
    # records' static initialisation. A module never unwinds, so the
    # personality routine that runtime objects with unwind tables name is
    # abort instead of the C++ exception runtime.
    target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti -fno-threadsafe-statics -ffunction-sections -fdata-sections)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_link_options(${target} PRIVATE -Wl,--gc-sections -Wl,--defsym,___gxx_personality_v0=_abort)
    else()
      target_link_options(${target} PRIVATE -Wl,--gc-sections -Wl,--defsym,__gxx_personality_seh0=abort)
    endif()
    set_target_properties(${target} PROPERTIES
      PREFIX ""
      SUFFIX ".gau"
      RUNTIME_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
      LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY})
  else()
    add_library(${target} MODULE ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/frame/module.cpp)
    target_link_libraries(${target} PRIVATE vortane_winapi)
    # Every static of the frame and the gauge is private to the module; only
    # Linkage and ImportTable are exported. No unique symbols, so unloading a
    # module really unloads it and a new load starts from zeroed state.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-gnu-unique>)  # clang makes no unique symbols
    set_target_properties(${target} PROPERTIES
      PREFIX ""
      LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIRECTORY}
      CXX_VISIBILITY_PRESET hidden
      VISIBILITY_INLINES_HIDDEN ON
      BUILD_RPATH "$ORIGIN/..")
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/frame ${ARG_INCLUDE_DIRECTORIES})
endfunction()

function(vortane_gauge name)
  vortane_module(${name}
    OUTPUT_DIRECTORY ${VORTANE_MODULE_DIR}
    SOURCES ${PROJECT_SOURCE_DIR}/gauges/${name}/${name}.cpp
    INCLUDE_DIRECTORIES ${PROJECT_SOURCE_DIR}/gauges/${name})

  if(VORTANE_WINDOWS)
    # Exports under the internal name; bitmaps from the native build.
    set(VORTANE_INTERNAL_NAME ${VORTANE_INTERNAL_NAME_${name}})
    configure_file(${PROJECT_SOURCE_DIR}/frame/module.def.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.def @ONLY)
    set(rc ${VORTANE_ARTWORK_DIR}/${name}/bitmaps.rc)
    if(NOT EXISTS ${rc})
      message(FATAL_ERROR "${rc} is missing: build the native preset first, it draws the bitmaps")
    endif()
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.def ${rc})
    return()
  endif()

  # The gauge's own artwork program (resources/CMakeLists.txt) draws its
  # bitmaps: editing one gauge's art redraws that gauge only.
  set(stamp ${VORTANE_MODULE_DIR}/${name}/.drawn)
  add_custom_command(OUTPUT ${stamp}
    # A build tool: in the sanitized build, font caches that live until exit are not leaks.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:artwork_${name}> ${name} ${VORTANE_MODULE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS artwork_${name}
    COMMENT "Drawing the bitmaps of ${name}")
  add_custom_target(${name}_bitmaps ALL DEPENDS ${stamp})
  add_dependencies(${name} ${name}_bitmaps)
endfunction()
