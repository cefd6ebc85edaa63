# The Windows build, cross-compiled with MinGW-w64 (see mingw-w64-x86_64.cmake): the bundle
# Vexlor.vst3, a Windows host program that loads it under Wine, and the ctest entries that run that
# host and inspect the DLL. Built by scripts/build-windows.sh, tested by ctest in its build folder.
# Nothing else of the Linux build is configured here: the engine and shared-code tests need
# Linux-only test libraries, and the plug-in's own behaviour is covered by them already.

set (VEXLOR_WINDOWS_DEPS "${CMAKE_BINARY_DIR}/deps" CACHE PATH
     "Prefix holding libpng and libjpeg built for Windows (scripts/windows/build-deps.sh)")

foreach (library png jpeg)
    if (NOT EXISTS "${VEXLOR_WINDOWS_DEPS}/lib/lib${library}.a")
        message (FATAL_ERROR "${VEXLOR_WINDOWS_DEPS}/lib/lib${library}.a is missing: run "
                             "scripts/windows/build-deps.sh ${VEXLOR_WINDOWS_DEPS} first "
                             "(scripts/build-windows.sh does both)")
    endif()
endforeach()

enable_testing()

add_subdirectory (processor/engine)

find_package (JUCE 7.0.5 CONFIG REQUIRED)

# Debian's JUCE has its bundled image and compression libraries removed: JUCE's image loaders take
# libpng and libjpeg from the prefix above and zlib from the MinGW sysroot, all linked statically.
function (vexlor_use_windows_image_libraries target)
    target_include_directories (${target} BEFORE PRIVATE
        "${PROJECT_SOURCE_DIR}/cmake/windows/include"
        "${VEXLOR_WINDOWS_DEPS}/include")
    target_link_libraries (${target} PUBLIC
        "${VEXLOR_WINDOWS_DEPS}/lib/libpng.a"
        "${VEXLOR_WINDOWS_DEPS}/lib/libjpeg.a"
        z)
    # MinGW builds of this JUCE have no DirectWrite support and draw text through GDI.
    target_compile_definitions (${target} PUBLIC JUCE_USE_DIRECTWRITE=0)
endfunction()

include (cmake/Plugin.cmake)
vexlor_use_windows_image_libraries (Vexlor)

# JUCE writes no version resource into plug-ins; this one is compiled from the plug-in's own
# identity (company, product name, version) and linked into the DLL.
get_target_property (VEXLOR_RC_COMPANY Vexlor JUCE_COMPANY_NAME)
get_target_property (VEXLOR_RC_PRODUCT Vexlor JUCE_PRODUCT_NAME)
get_target_property (VEXLOR_RC_VERSION Vexlor JUCE_VERSION)
string (REPLACE "." "," VEXLOR_RC_VERSION_COMMAS "${VEXLOR_RC_VERSION},0")
configure_file ("${PROJECT_SOURCE_DIR}/cmake/windows/VersionInfo.rc.in"
                "${CMAKE_BINARY_DIR}/VersionInfo.rc" @ONLY)
add_custom_command (OUTPUT "${CMAKE_BINARY_DIR}/VersionInfo.rc.o"
    COMMAND "${CMAKE_RC_COMPILER}" -i "${CMAKE_BINARY_DIR}/VersionInfo.rc"
            -o "${CMAKE_BINARY_DIR}/VersionInfo.rc.o"
    DEPENDS "${CMAKE_BINARY_DIR}/VersionInfo.rc"
    VERBATIM)
target_sources (Vexlor_VST3 PRIVATE "${CMAKE_BINARY_DIR}/VersionInfo.rc.o")

add_subdirectory (tests/host-windows)
