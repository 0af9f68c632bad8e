# 32-bit Windows: the gauge modules as the simulator loads them.
set(MINGW_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
