# 64-bit Windows: a twin of every module and the host, run under Wine in tests.
set(MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
