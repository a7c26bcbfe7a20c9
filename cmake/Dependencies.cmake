# JUCE from Debian's juce-modules-source, and the codec libraries that Debian's JUCE leaves to the system.

find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(SYSTEM_CODECS REQUIRED IMPORTED_TARGET
    flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)

# Compile definitions every JUCE-compiling target shares, the plug-in and the test host alike.
set(TINKERBEAT_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    # Hosts would otherwise list 2048 "MIDI CC" parameters; lanes take notes only.
    JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=0
    JUCE_MODAL_LOOPS_PERMITTED=0)
