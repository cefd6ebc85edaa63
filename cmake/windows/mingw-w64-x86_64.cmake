# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 toolchain (posix threads variant,
# which gives std::thread and std::mutex that JUCE relies on).
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (VEXLOR_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_C_COMPILER   ${VEXLOR_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${VEXLOR_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER  ${VEXLOR_MINGW_TRIPLE}-windres)
set (CMAKE_AR           ${VEXLOR_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set (CMAKE_RANLIB       ${VEXLOR_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot; programs (juceaide and other tools run
# during the build) from the build machine.
set (CMAKE_FIND_ROOT_PATH /usr/${VEXLOR_MINGW_TRIPLE})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Debian installs JUCE's CMake package under the build machine's multiarch directory, which a
# cross build does not search; the package itself suits any target.
if (NOT JUCE_DIR)
    file (GLOB VEXLOR_JUCE_PACKAGE_DIRS /usr/lib/*/cmake/JUCE-7.0.5)
    if (VEXLOR_JUCE_PACKAGE_DIRS)
        list (GET VEXLOR_JUCE_PACKAGE_DIRS 0 VEXLOR_JUCE_PACKAGE_DIR)
        set (JUCE_DIR "${VEXLOR_JUCE_PACKAGE_DIR}" CACHE PATH "JUCE's CMake package")
    endif()
endif()

# The DLL and the host program must run on a bare Windows: the C++ runtime, libgcc and
# winpthread are linked in rather than shipped as separate DLLs.
set (CMAKE_EXE_LINKER_FLAGS_INIT    "-static -static-libgcc -static-libstdc++")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
