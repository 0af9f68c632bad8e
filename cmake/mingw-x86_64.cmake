# 64-bit Windows: a twin of every module and the host, run under Wine in tests.
# The win32 thread model's compiler: nothing of a threading library in a module.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
if(EXISTS /usr/bin/x86_64-w64-mingw32-g++-win32)
  set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
else()
  set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
endif()
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
