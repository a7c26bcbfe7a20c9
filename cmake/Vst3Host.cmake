# Small VST3 hosts of our own (the host tests, the memory benchmark) compile JUCE's hosting code themselves and
# reach the plug-in only through the built bundle, whose path they get as TINKERBEAT_VST3_BUNDLE, as a DAW would.
include_guard(GLOBAL)

function(tinkerbeat_make_vst3_host target)
    get_target_property(bundle Tinkerbeat_VST3 JUCE_PLUGIN_ARTEFACT_FILE)
    target_compile_definitions(${target} PRIVATE
        ${TINKERBEAT_JUCE_DEFINITIONS}
        JUCE_PLUGINHOST_VST3=1
        JUCE_STANDALONE_APPLICATION=1
        TINKERBEAT_VST3_BUNDLE="${bundle}")
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}") # hosting/: host stand-ins
    target_link_libraries(${target} PRIVATE
        juce::juce_audio_processors
        juce::juce_recommended_config_flags
        PkgConfig::SYSTEM_CODECS)
    add_dependencies(${target} Tinkerbeat_VST3)
endfunction()
