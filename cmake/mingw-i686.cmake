# 32-bit Windows: the gauge modules as the simulator loads them. The win32
# thread model's compiler: nothing of a threading library in a module.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
if(EXISTS /usr/bin/i686-w64-mingw32-g++-win32)
  set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
else()
  set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
endif()
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
