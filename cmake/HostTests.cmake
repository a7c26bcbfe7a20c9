# A small VST3 host of our own that loads the built module with JUCE's VST3PluginFormat, as a DAW would.
# It compiles JUCE's hosting code itself; the plug-in's own code reaches it only through the .vst3 bundle.

juce_add_console_app(TinkerbeatHostTests PRODUCT_NAME "TinkerbeatHostTests")

file(GLOB TINKERBEAT_HOST_TESTS CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/host/*.cpp")
target_sources(TinkerbeatHostTests PRIVATE tests/support/TestMain.cpp tests/support/X11Screen.cpp ${TINKERBEAT_HOST_TESTS})

include(cmake/Vst3Host.cmake)
tinkerbeat_make_vst3_host(TinkerbeatHostTests)
# The host test reads the module's factory directly, through the SDK interfaces the framework ships.
# How many times slower this build runs, for the deadlines that catch a hang (support/Deadline.h).
target_compile_definitions(TinkerbeatHostTests PRIVATE TINKERBEAT_SLOWDOWN=${TINKERBEAT_SLOWDOWN})
target_include_directories(TinkerbeatHostTests PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}/tests"
    "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
# The editor test reads the plug-in's window back from an X display of its own.
target_link_libraries(TinkerbeatHostTests PRIVATE
    X11::X11
    juce::juce_audio_utils
    GTest::gtest)

tinkerbeat_discover_tests(TinkerbeatHostTests TIMEOUT 300)
