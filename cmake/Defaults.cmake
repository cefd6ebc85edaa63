set (CMAKE_CXX_STANDARD 17)
set (CMAKE_CXX_STANDARD_REQUIRED ON)
set (CMAKE_CXX_EXTENSIONS OFF)
set (CMAKE_POSITION_INDEPENDENT_CODE ON)

if (NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set (CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

option (VEXLOR_ENGINE_ONLY "Configure only the JUCE-free engine and its tests" OFF)

# The DSP is defined as 32-bit float operations in a fixed order, which the tests hold it to: no
# fast-math, and no contraction into fused multiply-adds, which would change the results.
add_compile_options (-ffp-contract=off -fno-fast-math)

find_program (VEXLOR_CCACHE ccache)
if (VEXLOR_CCACHE)
    set (CMAKE_C_COMPILER_LAUNCHER "${VEXLOR_CCACHE}")
    set (CMAKE_CXX_COMPILER_LAUNCHER "${VEXLOR_CCACHE}")
endif()

# Warnings for Vexlor's own sources (JUCE's module sources are left to JUCE).
add_library (vexlor_warnings INTERFACE)
target_compile_options (vexlor_warnings INTERFACE -Wall -Wextra -Wshadow -Wno-unused-parameter)
