# JUCE built once more, as a host: the programs that load Vexlor.vst3 the way a DAW does need JUCE's
# VST3 hosting, which the plug-in itself must not carry. One static library, shared by every host
# program, so these modules are compiled once whatever the number of host programs.
include_guard (GLOBAL)

add_library (vexlor_host_juce STATIC)

target_link_libraries (vexlor_host_juce
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_utils
    PUBLIC
        juce::juce_recommended_config_flags)

# Debian's JUCE takes libpng and libjpeg from the system instead of its own copies.
if (TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries (vexlor_host_juce PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

target_compile_definitions (vexlor_host_juce PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STANDALONE_APPLICATION=1)

# The Linux benchmark also hosts LV2 instruments, to compare Vexlor with them in one run. Only adds
# the LV2 format classes; the VST3 host programs never reach them.
if (NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
    target_compile_definitions (vexlor_host_juce PUBLIC JUCE_PLUGINHOST_LV2=1)
endif()

# A host program sees the JUCE headers and settings the library was built with.
function (vexlor_link_host_juce target)
    target_link_libraries (${target} PRIVATE vexlor_host_juce)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:vexlor_host_juce,INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} PRIVATE $<TARGET_PROPERTY:vexlor_host_juce,COMPILE_DEFINITIONS>)
endfunction()
