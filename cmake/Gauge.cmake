# vortane_gauge(<deliverable> [INTERNAL_NAME <name>]): one gauge module, built
# from its folder under gauges/ and the shared frame.
#
# Native build: modules/<deliverable>.so, its bitmaps drawn by the artwork tool
# into modules/<deliverable>/ beside it.
# Windows build: <deliverable>.gau in the dist folder, a DLL exporting Linkage
# and ImportTable under the internal name (VORTANE.gau unless given), with the
# native build's bitmaps as BITMAP resources.
set(VORTANE_GAUGES "" CACHE INTERNAL "")

function(vortane_gauge name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "INTERNAL_NAME" "")
  if(NOT ARG_INTERNAL_NAME)
    set(ARG_INTERNAL_NAME VORTANE.gau)
  endif()
  set(sources ${PROJECT_SOURCE_DIR}/gauges/${name}/${name}.cpp ${PROJECT_SOURCE_DIR}/frame/module.cpp)

  if(VORTANE_WINDOWS)
    set(VORTANE_INTERNAL_NAME ${ARG_INTERNAL_NAME})
    configure_file(${PROJECT_SOURCE_DIR}/frame/module.def.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.def @ONLY)
    set(rc ${VORTANE_ARTWORK_DIR}/${name}/bitmaps.rc)
    if(NOT EXISTS ${rc})
      message(FATAL_ERROR "${rc} is missing: build the native preset first, it draws the bitmaps")
    endif()
    add_library(${name} SHARED ${sources} ${CMAKE_CURRENT_BINARY_DIR}/${name}.def ${rc})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/frame ${PROJECT_SOURCE_DIR}/gauges/${name})
    target_link_libraries(${name} PRIVATE winmm user32)
    # Lean modules: no exceptions, RTTI or thread-safe statics, so nothing of
    # the C++ runtime's exception or threading support is linked; unused
    # sections dropped. The C runtime's DLL start-up stays: it runs the
    # records' static initialisation. std::to_chars (readout digits) comes from
    # a runtime object with unwind tables; a module never unwinds, so that
    # personality routine is abort instead of the C++ exception runtime.
    target_compile_options(${name} PRIVATE -fno-exceptions -fno-rtti -fno-threadsafe-statics -ffunction-sections -fdata-sections)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      target_link_options(${name} PRIVATE -Wl,--gc-sections -Wl,--defsym,___gxx_personality_v0=_abort)
    else()
      target_link_options(${name} PRIVATE -Wl,--gc-sections -Wl,--defsym,__gxx_personality_seh0=abort)
    endif()
    set_target_properties(${name} PROPERTIES
      PREFIX ""
      SUFFIX ".gau"
      RUNTIME_OUTPUT_DIRECTORY ${VORTANE_DIST_DIR}
      LIBRARY_OUTPUT_DIRECTORY ${VORTANE_DIST_DIR})
    set(VORTANE_GAUGES ${VORTANE_GAUGES} ${name} CACHE INTERNAL "")
    return()
  endif()

  add_library(${name} MODULE ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/frame ${PROJECT_SOURCE_DIR}/gauges/${name})
  target_link_libraries(${name} PRIVATE vortane_winapi)
  # Every static of the frame and the gauge is private to the module; only
  # Linkage and ImportTable are exported. No unique symbols, so unloading a
  # module really unloads it and a new load starts from zeroed state.
  target_compile_options(${name} PRIVATE -fno-gnu-unique)
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${VORTANE_MODULE_DIR}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "$ORIGIN/..")

  set(stamp ${VORTANE_MODULE_DIR}/${name}/.drawn)
  add_custom_command(OUTPUT ${stamp}
    # A build tool: in the sanitized build, font caches that live until exit are not leaks.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:artwork> ${name} ${VORTANE_MODULE_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS artwork
    COMMENT "Drawing the bitmaps of ${name}")
  add_custom_target(${name}_bitmaps ALL DEPENDS ${stamp})
  add_dependencies(${name} ${name}_bitmaps)

  set(VORTANE_GAUGES ${VORTANE_GAUGES} ${name} CACHE INTERNAL "")
endfunction()
