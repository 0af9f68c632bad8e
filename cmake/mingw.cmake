# What the two MinGW toolchains share; each sets MINGW_PROCESSOR (i686 or
# x86_64) and includes this file. The win32 thread model's compiler where it is
# installed: nothing of a threading library in a module.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${MINGW_PROCESSOR})
set(triple ${MINGW_PROCESSOR}-w64-mingw32)
if(EXISTS /usr/bin/${triple}-g++-win32)
  set(CMAKE_CXX_COMPILER ${triple}-g++-win32)
else()
  set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
endif()
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
