# JUCE 7.0.5's VST3 wrapper, compiled from copies of two of its files that the configure step
# changes in the build folder; JUCE's sources stay as installed.
#
# juce_VST3Common.h: heap calls on the host's audio thread.
#   - ClientBufferMapperData::setUpInputChannels copies each input bus's channel mapping, a
#     std::vector inside, on every process call: every plug-in with an input bus, as Vexlor keeps
#     for its hosts, allocates and releases once per call. Later JUCE binds it by reference.
#   - MidiEventList::toMidiBuffer turns each system-exclusive event into a MidiMessage, built in a
#     HeapBlock and, beyond 8 bytes, copied to the heap again, only to copy it into the wrapper's
#     MIDI buffer. Framed on the stack instead, it goes into the buffer with no heap call.
# The wrapper includes that header through the module path, so the changed copy, found first on the
# include path, takes its place.
#
# juce_VST3_Wrapper.cpp: what hosts send beyond the format's rules.
#   - Parameter values that are not numbers (a damaged automation lane) reached the parameters, and
#     through them the sound, the saved state and the value texts; NaN or an infinity sent to a
#     MIDI-controller parameter reached an undefined float-to-int conversion. Now NaN leaves a
#     parameter as it was and is dropped for a controller; anything else is clamped to 0..1.
#   - Its MIDI buffer was reserved for about 340 events and grew on the audio thread beyond that.
#     Now a block of up to 4096 short events (see Vst3WrapperProcess.inc) fits without a heap call.
#   - A call longer than the block size announced at set-up overran the scratch buffers sized for
#     it (the host crashed). Now it is played in pieces of the announced size.
#   - A count of buses with no buses handed over was read through a null pointer (the host crashed).
#     Now such buses count as absent.
#   - The events of a call that only flushes parameters (no samples, no buses) were dropped, a
#     note-off or all-notes-off among them. Now they reach the processor in a block of no samples.
# The module's VST3 source includes the wrapper by a path relative to itself, so a changed copy of
# that source, which includes the changed wrapper, is compiled in its place.
#
# A JUCE whose files no longer hold the exact code these changes expect must not build without
# them unnoticed: configuring fails then, and this file is to be checked against that JUCE.

get_target_property (VEXLOR_JUCE_MODULES juce::juce_audio_processors INTERFACE_JUCE_MODULE_PATH)
set (VEXLOR_VST3_FIX_INCLUDE "${CMAKE_BINARY_DIR}/juce-vst3-fix")

# Reads a JUCE module file into the variable `out`; a change to the file reconfigures.
function (vexlor_read_juce_file relative out)
    set (source "${VEXLOR_JUCE_MODULES}/${relative}")
    set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    file (READ "${source}" text)
    set (${out} "${text}" PARENT_SCOPE)
endfunction()

# In the text held by the variable named `text`, replaces the one occurrence of `original`, which
# must follow `context`, with `replacement`.
function (vexlor_change_juce_text text context original replacement)
    string (FIND "${${text}}" "${context}" context_at)
    string (FIND "${${text}}" "${original}" first)
    string (FIND "${${text}}" "${original}" last REVERSE)

    if (context_at EQUAL -1 OR first LESS context_at OR NOT first EQUAL last)
        message (FATAL_ERROR
            "The VST3 wrapper fixes do not fit this JUCE: ${text} should hold '${original}' exactly "
            "once, after '${context}', as JUCE 7.0.5 does. Check whether this JUCE still needs the "
            "change, then update or drop it in cmake/Vst3WrapperFixes.cmake.")
    endif()

    string (REPLACE "${original}" "${replacement}" changed "${${text}}")
    set (${text} "${changed}" PARENT_SCOPE)
endfunction()

# Written only when it changes, so that a reconfigure does not rebuild the wrapper.
function (vexlor_write_if_changed path text)
    set (before "")
    if (EXISTS "${path}")
        file (READ "${path}" before)
    endif()
    if (NOT before STREQUAL text)
        file (WRITE "${path}" "${text}")
    endif()
endfunction()

# --- juce_VST3Common.h -------------------------------------------------------------------------
set (VEXLOR_VST3_COMMON_HEADER "juce_audio_processors/format_types/juce_VST3Common.h")
vexlor_read_juce_file ("${VEXLOR_VST3_COMMON_HEADER}" juce_VST3Common.h)

vexlor_change_juce_text (juce_VST3Common.h "static void setUpInputChannels"
    "const auto mapping = map[busIndex];"
    "const auto& mapping = map[busIndex];")

vexlor_change_juce_text (juce_VST3Common.h "class MidiEventList"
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

vexlor_change_juce_text (juce_VST3Common.h "static void toMidiBuffer"
    "if (const auto message = toMidiMessage (e))"
    "if (e.type == Steinberg::Vst::Event::kDataEvent && addDataEventInPlace (result, e))
                continue;

            if (const auto message = toMidiMessage (e))")

vexlor_write_if_changed ("${VEXLOR_VST3_FIX_INCLUDE}/${VEXLOR_VST3_COMMON_HEADER}" "${juce_VST3Common.h}")

# --- juce_VST3_Wrapper.cpp ---------------------------------------------------------------------
set (VEXLOR_VST3_WRAPPER "juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp")
vexlor_read_juce_file ("${VEXLOR_VST3_WRAPPER}" juce_VST3_Wrapper.cpp)

# Its own headers by their module path, since the copy lives elsewhere.
foreach (header juce_CheckSettingMacros juce_IncludeSystemHeaders juce_IncludeModuleHeaders
                juce_WindowsHooks juce_LinuxMessageThread)
    vexlor_change_juce_text (juce_VST3_Wrapper.cpp "juce_CompilerWarnings.h"
        "#include \"../utility/${header}.h\""
        "#include <juce_audio_plugin_client/utility/${header}.h>")
endforeach()

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "static void setValueAndNotifyIfChanged"
    "    if (param.getValue() == newValue)"
    "    // Added by Vexlor's build: a value that is not a number leaves the parameter as it was.
    if (std::isnan (newValue))
        return;

    if (param.getValue() == newValue)")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "struct Param  : public Vst::Parameter"
    "            v = jlimit (0.0, 1.0, v);"
    "            // Added by Vexlor's build: the host's view keeps the last value that was a number.
            if (std::isnan (v))
                return false;

            v = jlimit (0.0, 1.0, v);")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "struct Param  : public Vst::Parameter"
    "toString128 (result, param.getText ((float) value, 128));"
    "// Changed by Vexlor's build: the text of a value that is not a number is the current one's.
                toString128 (result, param.getText (std::isnan (value) ? param.getValue()
                                                                        : (float) jlimit (0.0, 1.0, value),
                                                    128));")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "class JuceVST3EditController"
    "    void initialiseMidiControllerMappings()"
    "    // Added by Vexlor's build: a MIDI-controller parameter, as the SDK's own, except that it keeps
    // its last value that was a number and shows only numbers.
    struct VexlorMidiControllerParameter : public Vst::Parameter
    {
        using Vst::Parameter::Parameter;

        bool setNormalized (Vst::ParamValue v) override
        {
            return ! std::isnan (v) && Vst::Parameter::setNormalized (v);
        }

        void toString (Vst::ParamValue v, Vst::String128 result) const override
        {
            Vst::Parameter::toString (std::isnan (v) ? getNormalized() : jlimit (0.0, 1.0, v), result);
        }

        bool fromString (const Vst::TChar* text, Vst::ParamValue& normalised) const override
        {
            return Vst::Parameter::fromString (text, normalised) && ! std::isnan (normalised);
        }
    };

    void initialiseMidiControllerMappings()")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "void initialiseMidiControllerMappings()"
    "parameters.addParameter (new Vst::Parameter (toString (\"MIDI CC \""
    "parameters.addParameter (new VexlorMidiControllerParameter (toString (\"MIDI CC \"")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "void processParameterChanges"
    "setValueAndNotifyIfChanged (*param, (float) change->value);"
    "// Changed by Vexlor's build: clamped before it is narrowed; NaN stays NaN.
                        setValueAndNotifyIfChanged (*param, std::isnan (change->value)
                                                                ? (float) change->value
                                                                : (float) jlimit (0.0, 1.0, change->value));")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "void processParameterChanges"
    "void addParameterChangeToMidiBuffer (const Steinberg::int32 offsetSamples, const Vst::ParamID id, const double value)"
    "void addParameterChangeToMidiBuffer (const Steinberg::int32 offsetSamples, const Vst::ParamID id, const double hostValue)")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "void addParameterChangeToMidiBuffer"
    "        // If the parameter is mapped to a MIDI CC message then insert it into the midiBuffer."
    "        // Added by Vexlor's build: only a number within 0..1 becomes MIDI data; the conversions
        // below are undefined for anything else.
        if (std::isnan (hostValue))
            return;

        const auto value = jlimit (0.0, 1.0, hostValue);

        // If the parameter is mapped to a MIDI CC message then insert it into the midiBuffer.")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "tresult PLUGIN_API process (Vst::ProcessData& data) override"
[==[        // If all of these are zero, the host is attempting to flush parameters without processing audio.
        if (data.numSamples != 0 || data.numInputs != 0 || data.numOutputs != 0)
        {
            if      (processSetup.symbolicSampleSize == Vst::kSample32) processAudio<float>  (data);
            else if (processSetup.symbolicSampleSize == Vst::kSample64) processAudio<double> (data);
            else jassertfalse;
        }
]==]
[==[        // Changed by Vexlor's build: flushes, and calls longer than announced, in vexlorProcessAudio.
        if      (processSetup.symbolicSampleSize == Vst::kSample32) vexlorProcessAudio<float>  (data);
        else if (processSetup.symbolicSampleSize == Vst::kSample64) vexlorProcessAudio<double> (data);
        else jassertfalse;
]==])

set (VEXLOR_VST3_PROCESS_INC "${CMAKE_CURRENT_LIST_DIR}/Vst3WrapperProcess.inc")
set_property (DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VEXLOR_VST3_PROCESS_INC}")
file (READ "${VEXLOR_VST3_PROCESS_INC}" VEXLOR_VST3_PROCESS_ADDITIONS)
vexlor_change_juce_text (juce_VST3_Wrapper.cpp "void processAudio (Vst::ProcessData& data)"
    "    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override"
    "${VEXLOR_VST3_PROCESS_ADDITIONS}
    //==============================================================================
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "void preparePlugin"
    "        midiBuffer.ensureSize (2048);"
    "        midiBuffer.ensureSize (vexlorMidiBufferBytes);
        vexlorWholeCallMidi.ensureSize (vexlorMidiBufferBytes);")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "void preparePlugin"
    "        bufferMapper.prepare (bufferSize);"
    "        vexlorPreparedBlockSize = jmax (1, bufferSize);
        bufferMapper.prepare (vexlorPreparedBlockSize);")

vexlor_change_juce_text (juce_VST3_Wrapper.cpp "Vst::ProcessSetup processSetup;"
    "    MidiBuffer midiBuffer;"
    "    MidiBuffer midiBuffer;

    // Added by Vexlor's build: a call's events while it is played in pieces, and the size of the
    // pieces, which the scratch buffers were prepared for.
    MidiBuffer vexlorWholeCallMidi;
    int vexlorPreparedBlockSize = 1;")

vexlor_write_if_changed ("${VEXLOR_VST3_FIX_INCLUDE}/${VEXLOR_VST3_WRAPPER}" "${juce_VST3_Wrapper.cpp}")

# The module's VST3 source, which only includes the wrapper: replaced by one including the copy.
set (VEXLOR_VST3_CLIENT_SOURCE "${VEXLOR_JUCE_MODULES}/juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
vexlor_read_juce_file ("juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp" juce_audio_plugin_client_VST3.cpp)
vexlor_change_juce_text (juce_audio_plugin_client_VST3.cpp "JUCE"
    "#include \"VST3/juce_VST3_Wrapper.cpp\""
    "#include \"${VEXLOR_VST3_WRAPPER}\"")
set (VEXLOR_VST3_FIXED_CLIENT_SOURCE "${VEXLOR_VST3_FIX_INCLUDE}/juce_audio_plugin_client_VST3.cpp")
vexlor_write_if_changed ("${VEXLOR_VST3_FIXED_CLIENT_SOURCE}" "${juce_audio_plugin_client_VST3.cpp}")

# Puts the fixed header ahead of JUCE's own on the target's include path.
function (vexlor_use_vst3_wrapper_fixes target)
    target_include_directories (${target} BEFORE PRIVATE "${VEXLOR_VST3_FIX_INCLUDE}")
endfunction()

# The bundle compiles the changed wrapper instead of the module's.
function (vexlor_compile_fixed_vst3_wrapper target)
    set_source_files_properties ("${VEXLOR_VST3_CLIENT_SOURCE}" PROPERTIES HEADER_FILE_ONLY TRUE)
    target_sources (${target} PRIVATE "${VEXLOR_VST3_FIXED_CLIENT_SOURCE}")
endfunction()
