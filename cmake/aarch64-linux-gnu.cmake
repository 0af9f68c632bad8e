# Cross-building for 64-bit ARM Linux (Raspberry Pi class boards) on Debian:
# the cross compilers of crossbuild-essential-arm64 and the :arm64 -dev
# packages of Debian's multiarch (scripts/setup.sh arm64). Programs the build
# runs (the artwork programs drawing the bitmaps) and the tests run under
# qemu-aarch64 (Debian's qemu-user), which finds the arm64 loader and
# libraries where multiarch puts them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)

# Libraries and pkg-config files of the arm64 packages only; headers and
# CMake packages of architecture-independent packages (nlohmann-json3-dev,
# libcli11-dev) stay visible.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
