# JUCE 7.0.5's VST3 wrapper allocates on the host's audio thread, in juce_VST3Common.h:
#   - ClientBufferMapperData::setUpInputChannels copies each input bus's channel mapping, a
#     std::vector inside, on every process call: every plug-in with an input bus, as Vexlor keeps
#     for its hosts, allocates and releases once per call. Later JUCE binds it by reference.
#   - MidiEventList::toMidiBuffer turns each system-exclusive event into a MidiMessage, built in a
#     HeapBlock and, beyond 8 bytes, copied to the heap again, only to copy it into the wrapper's
#     MIDI buffer. Framed on the stack instead, it goes into the buffer with no heap call.
# The wrapper includes that header through the module path, so a copy with these changes, found
# first on the include path, takes its place; JUCE's sources stay as installed.
#
# A JUCE whose header no longer holds the exact code these changes expect must not build without
# them unnoticed: configuring fails then, and this file is to be checked against that JUCE.

get_target_property (VEXLOR_JUCE_MODULES juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
set (VEXLOR_VST3_COMMON_HEADER "juce_audio_processors/format_types/juce_VST3Common.h")
set (VEXLOR_VST3_COMMON_SOURCE "${VEXLOR_JUCE_MODULES}/${VEXLOR_VST3_COMMON_HEADER}")
set (VEXLOR_VST3_FIX_INCLUDE "${CMAKE_BINARY_DIR}/juce-vst3-fix")

set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
              "${VEXLOR_VST3_COMMON_SOURCE}")
file (READ "${VEXLOR_VST3_COMMON_SOURCE}" VEXLOR_VST3_COMMON)

# Replaces the one occurrence of `original`, which must follow `context`, with `replacement`.
function (vexlor_change_vst3_common context original replacement)
    string (FIND "${VEXLOR_VST3_COMMON}" "${context}" context_at)
    string (FIND "${VEXLOR_VST3_COMMON}" "${original}" first)
    string (FIND "${VEXLOR_VST3_COMMON}" "${original}" last REVERSE)

    if (context_at EQUAL -1 OR first LESS context_at OR NOT first EQUAL last)
        message (FATAL_ERROR
            "The VST3 wrapper fixes do not fit this JUCE: ${VEXLOR_VST3_COMMON_SOURCE} should hold "
            "'${original}' exactly once, after '${context}', as JUCE 7.0.5 does. Check whether this "
            "JUCE still allocates there on every process call, then update or drop "
            "cmake/Vst3WrapperFixes.cmake.")
    endif()

    string (REPLACE "${original}" "${replacement}" changed "${VEXLOR_VST3_COMMON}")
    set (VEXLOR_VST3_COMMON "${changed}" PARENT_SCOPE)
endfunction()

vexlor_change_vst3_common ("static void setUpInputChannels"
    "const auto mapping = map[busIndex];"
    "const auto& mapping = map[busIndex];")

vexlor_change_vst3_common ("class MidiEventList"
    "static void toMidiBuffer (MidiBuffer& result, Steinberg::Vst::IEventList& eventList)"
    "// Added by Vexlor's build: see cmake/Vst3WrapperFixes.cmake. Events too long for the stack
    // take the usual way.
    static bool addDataEventInPlace (MidiBuffer& result, const Steinberg::Vst::Event& e)
    {
        uint8 framed[2048];

        if (e.data.bytes == nullptr || (size_t) e.data.size + 2 > sizeof (framed))
            return false;

        framed[0] = 0xf0;
        memcpy (framed + 1, e.data.bytes, (size_t) e.data.size);
        framed[e.data.size + 1] = 0xf7;
        result.addEvent (framed, (int) e.data.size + 2, e.sampleOffset);
        return true;
    }

    static void toMidiBuffer (MidiBuffer& result, Steinberg::Vst::IEventList& eventList)")

vexlor_change_vst3_common ("static void toMidiBuffer"
    "if (const auto message = toMidiMessage (e))"
    "if (e.type == Steinberg::Vst::Event::kDataEvent && addDataEventInPlace (result, e))
                continue;

            if (const auto message = toMidiMessage (e))")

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
function (vexlor_use_vst3_wrapper_fixes target)
    target_include_directories (${target} BEFORE PRIVATE "${VEXLOR_VST3_FIX_INCLUDE}")
endfunction()
