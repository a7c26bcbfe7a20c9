# A small VST3 host of our own that loads the built module with JUCE's VST3PluginFormat, as a DAW would.
# It compiles JUCE's hosting code itself; the plug-in's own code reaches it only through the .vst3 bundle.

juce_add_console_app(TinkerbeatHostTests PRODUCT_NAME "TinkerbeatHostTests")

file(GLOB TINKERBEAT_HOST_TESTS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/host/*.cpp")
target_sources(TinkerbeatHostTests PRIVATE tests/support/TestMain.cpp tests/support/X11Screen.cpp ${TINKERBEAT_HOST_TESTS})

get_target_property(TINKERBEAT_VST3_BUNDLE Tinkerbeat_VST3 JUCE_PLUGIN_ARTEFACT_FILE)

target_compile_definitions(TinkerbeatHostTests PRIVATE
    ${TINKERBEAT_JUCE_DEFINITIONS}
    JUCE_PLUGINHOST_VST3=1
    JUCE_STANDALONE_APPLICATION=1
    TINKERBEAT_VST3_BUNDLE="${TINKERBEAT_VST3_BUNDLE}")
# The host test reads the module's factory directly, through the SDK interfaces the framework ships.
target_include_directories(TinkerbeatHostTests PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/tests"
    "${CMAKE_CURRENT_SOURCE_DIR}" # hosting/: host stand-ins shared with the benchmarks
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
# The editor test reads the plug-in's window back from an X display of its own.
target_link_libraries(TinkerbeatHostTests PRIVATE
    X11::X11
    juce::juce_audio_processors
    juce::juce_audio_utils
    juce::juce_recommended_config_flags
    PkgConfig::SYSTEM_CODECS
    GTest::gtest)

add_dependencies(TinkerbeatHostTests Tinkerbeat_VST3)

tinkerbeat_discover_tests(TinkerbeatHostTests TIMEOUT 300)
