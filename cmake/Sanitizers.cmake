# Sanitizer builds, each in a build folder of its own (scripts/test-sanitizers.sh):
#   VEXLOR_SANITIZER=address  AddressSanitizer and UndefinedBehaviorSanitizer, halting on the first
#                             error, plus libFuzzer's coverage, so that the state fuzzer links the
#                             same objects as the tests and JUCE is compiled once for both.
#   VEXLOR_SANITIZER=thread   ThreadSanitizer, for the concurrency test.
# Both need clang (libFuzzer comes with it), and build every target of the tree, JUCE included:
# a sanitizer only sees what it instruments.
set (VEXLOR_SANITIZER "" CACHE STRING "Build with sanitizers: empty, address or thread")
set_property (CACHE VEXLOR_SANITIZER PROPERTY STRINGS "" address thread)

set (VEXLOR_FUZZER OFF)

if (VEXLOR_SANITIZER STREQUAL "")
    return()
endif()

if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message (FATAL_ERROR "VEXLOR_SANITIZER needs clang (CC=clang CXX=clang++), not ${CMAKE_CXX_COMPILER_ID}")
endif()

if (VEXLOR_SANITIZER STREQUAL "address")
    set (vexlor_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=all)
    add_compile_options (${vexlor_sanitize_flags} -fsanitize=fuzzer-no-link)
    add_link_options (${vexlor_sanitize_flags})
    set (VEXLOR_FUZZER ON)
elseif (VEXLOR_SANITIZER STREQUAL "thread")
    add_compile_options (-fsanitize=thread)
    add_link_options (-fsanitize=thread)
else()
    message (FATAL_ERROR "VEXLOR_SANITIZER must be address or thread, not ${VEXLOR_SANITIZER}")
endif()

add_compile_options (-fno-omit-frame-pointer)

# Tests that cannot run under a sanitizer (a replaced allocator, timings) skip themselves on this.
add_compile_definitions (VEXLOR_SANITIZER_BUILD=1)

# Optimised enough that the tests run in reasonable time, with line tables for the reports. The
# build type is RelWithDebInfo (JUCE adds -O3 of its own to Release); NDEBUG as in Release.
set (CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG")
set (CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -gline-tables-only -DNDEBUG")
