# Rendering benchmark: the default panel drawn frame after frame.
add_executable(render_bench ${CMAKE_CURRENT_LIST_DIR}/render_bench.cpp)
target_link_libraries(render_bench PRIVATE vortane_protocol benchmark::benchmark)
target_compile_definitions(render_bench PRIVATE
  VORTANE_MODULE_DIR="${VORTANE_MODULE_DIR}"
  VORTANE_PANEL_DIR="${PROJECT_SOURCE_DIR}/panels")
set_target_properties(render_bench PROPERTIES BUILD_RPATH "$ORIGIN")
add_dependencies(render_bench ${VORTANE_GAUGES})
