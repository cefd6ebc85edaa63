# The plug-in target. juce_add_plugin makes two targets:
#   Vexlor       the shared code: a static library holding JUCE's modules and all of Vexlor's own
#                JUCE-side code. It is compiled once; the VST3 wrapper and every test link it, so the
#                tests exercise exactly the objects that ship.
#   Vexlor_VST3  the bundle Vexlor.vst3.
juce_add_plugin (Vexlor
    PRODUCT_NAME "Vexlor"
    COMPANY_NAME "dorvu"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    VERSION 1.0.0
    PLUGIN_MANUFACTURER_CODE DoVu
    PLUGIN_CODE Vexl
    FORMATS VST3
    VST3_CATEGORIES Instrument Synth
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

file (GLOB VEXLOR_SHARED_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/processor/*.cpp"
    "${PROJECT_SOURCE_DIR}/widgets/*.cpp"
    "${PROJECT_SOURCE_DIR}/editor/*.cpp")

target_sources (Vexlor PRIVATE ${VEXLOR_SHARED_SOURCES})

# Warnings for Vexlor's own files only: JUCE's module sources compile into the same target.
set_source_files_properties (${VEXLOR_SHARED_SOURCES} PROPERTIES
    COMPILE_OPTIONS "$<TARGET_PROPERTY:vexlor_warnings,INTERFACE_COMPILE_OPTIONS>")

target_include_directories (Vexlor PUBLIC
    "${PROJECT_SOURCE_DIR}/processor"
    "${PROJECT_SOURCE_DIR}/widgets"
    "${PROJECT_SOURCE_DIR}/editor")

# The VST3 wrapper, compiled into Vexlor_VST3, without its heap calls on the audio thread and with
# what hosts send beyond the format's rules handled.
include ("${CMAKE_CURRENT_LIST_DIR}/Vst3WrapperFixes.cmake")
vexlor_use_vst3_wrapper_fixes (Vexlor)
vexlor_use_vst3_wrapper_fixes (Vexlor_VST3)
vexlor_compile_fixed_vst3_wrapper (Vexlor_VST3)

target_compile_definitions (Vexlor
    PUBLIC
        # The VST3 SDK header keeps an existing definition of this string.
        "kVstVersionString=\"VST 3.8.0\""
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        # Debian's JUCE ships without its bundled FLAC and Ogg Vorbis sources.
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_MODAL_LOOPS_PERMITTED=0)

target_link_libraries (Vexlor
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_gui_basics
    PUBLIC
        vexlor_engine
        juce::juce_recommended_config_flags)

# Test programs link the shared code and see the same JUCE headers and settings it was built with.
function (vexlor_link_shared_code target)
    target_link_libraries (${target} PRIVATE Vexlor)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:Vexlor,INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} PRIVATE $<TARGET_PROPERTY:Vexlor,COMPILE_DEFINITIONS>)
endfunction()

# A sanitizer's runtime lives in the executable that loads the bundle (the host test), so the bundle
# leaves the runtime's symbols for the loader to resolve instead of refusing any undefined symbol.
if (VEXLOR_SANITIZER)
    target_link_options (Vexlor_VST3 PRIVATE "-Wl,-z,undefs")
endif()
