# JUCE 7.0.5's VST3 wrapper copies each input bus's channel mapping, a std::vector inside, on every
# process call (ClientBufferMapperData::setUpInputChannels in juce_VST3Common.h): an allocation and a
# release on the host's audio thread for every plug-in with an input bus, which Vexlor keeps for its
# hosts. Later JUCE binds the mapping by reference. The wrapper includes that header through the
# module path, so a copy with the one line bound by reference, found first on the include path,
# takes its place; JUCE's sources stay as installed.
#
# A JUCE whose header no longer holds that exact line must not build without the fix unnoticed:
# configuring fails then, and this file is to be checked against that JUCE.

get_target_property (VEXLOR_JUCE_MODULES juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
set (VEXLOR_VST3_COMMON_HEADER "juce_audio_processors/format_types/juce_VST3Common.h")
set (VEXLOR_VST3_COMMON_SOURCE "${VEXLOR_JUCE_MODULES}/${VEXLOR_VST3_COMMON_HEADER}")
set (VEXLOR_VST3_FIX_INCLUDE "${CMAKE_BINARY_DIR}/juce-vst3-fix")

set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
              "${VEXLOR_VST3_COMMON_SOURCE}")
file (READ "${VEXLOR_VST3_COMMON_SOURCE}" VEXLOR_VST3_COMMON)

set (VEXLOR_MAPPING_COPY "const auto mapping = map[busIndex];")
string (FIND "${VEXLOR_VST3_COMMON}" "static void setUpInputChannels" VEXLOR_SET_UP_INPUTS)
string (FIND "${VEXLOR_VST3_COMMON}" "${VEXLOR_MAPPING_COPY}" VEXLOR_FIRST_COPY)
string (FIND "${VEXLOR_VST3_COMMON}" "${VEXLOR_MAPPING_COPY}" VEXLOR_LAST_COPY REVERSE)

if (VEXLOR_SET_UP_INPUTS EQUAL -1 OR VEXLOR_FIRST_COPY LESS VEXLOR_SET_UP_INPUTS
    OR NOT VEXLOR_FIRST_COPY EQUAL VEXLOR_LAST_COPY)
    message (FATAL_ERROR
        "The VST3 wrapper fix does not fit this JUCE: ${VEXLOR_VST3_COMMON_SOURCE} should hold the "
        "line '${VEXLOR_MAPPING_COPY}' exactly once, in setUpInputChannels, as JUCE 7.0.5 does. "
        "Check whether this JUCE still copies the input mapping on every process call, then update "
        "or drop cmake/Vst3InputMappingFix.cmake.")
endif()

string (REPLACE "${VEXLOR_MAPPING_COPY}" "const auto& mapping = map[busIndex];"
        VEXLOR_VST3_COMMON "${VEXLOR_VST3_COMMON}")
# Written only when it changes, so that a reconfigure does not rebuild the wrapper.
set (VEXLOR_VST3_FIXED_HEADER "${VEXLOR_VST3_FIX_INCLUDE}/${VEXLOR_VST3_COMMON_HEADER}")
set (VEXLOR_VST3_FIXED_BEFORE "")
if (EXISTS "${VEXLOR_VST3_FIXED_HEADER}")
    file (READ "${VEXLOR_VST3_FIXED_HEADER}" VEXLOR_VST3_FIXED_BEFORE)
endif()
if (NOT VEXLOR_VST3_FIXED_BEFORE STREQUAL VEXLOR_VST3_COMMON)
    file (WRITE "${VEXLOR_VST3_FIXED_HEADER}" "${VEXLOR_VST3_COMMON}")
endif()

# Puts the fixed header ahead of JUCE's own on the target's include path.
function (vexlor_use_vst3_input_mapping_fix target)
    target_include_directories (${target} BEFORE PRIVATE "${VEXLOR_VST3_FIX_INCLUDE}")
endfunction()
