# The plug-in's shared-code library: every source of the system compiled once, linked by the VST3, the
# standalone, the tests and the benchmark.

# The engine (the audio thread's world) and the user interface on top of it are kept in separate lists: the engine
# never includes the interface, which a build step checks below.
file(GLOB_RECURSE TINKERBEAT_ENGINE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/source/engine/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/source/engine/*.h")
file(GLOB_RECURSE TINKERBEAT_INTERFACE_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/source/editor/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/source/editor/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/source/pages/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/source/pages/*.h"
    "${CMAKE_CURRENT_SOURCE_DIR}/source/scripted/*.cpp"
    "${CMAKE_CURRENT_SOURCE_DIR}/source/scripted/*.h")

target_sources(Tinkerbeat PRIVATE ${TINKERBEAT_ENGINE_SOURCES} ${TINKERBEAT_INTERFACE_SOURCES})

# Fails the build when an engine file includes anything of the editor, the pages or the scripted runs. It re-runs
# whenever an engine file changes.
set(TINKERBEAT_BOUNDARY_STAMP "${CMAKE_CURRENT_BINARY_DIR}/engine-boundary.stamp")
add_custom_command(OUTPUT "${TINKERBEAT_BOUNDARY_STAMP}"
    COMMAND "${CMAKE_COMMAND}" "-DSOURCES=${TINKERBEAT_ENGINE_SOURCES}" "-DSTAMP=${TINKERBEAT_BOUNDARY_STAMP}"
            -P "${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckEngineBoundary.cmake"
    DEPENDS ${TINKERBEAT_ENGINE_SOURCES} "${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckEngineBoundary.cmake"
    COMMENT "Checking that the engine includes nothing of the user interface"
    VERBATIM)
add_custom_target(TinkerbeatEngineBoundary DEPENDS "${TINKERBEAT_BOUNDARY_STAMP}")
add_dependencies(Tinkerbeat TinkerbeatEngineBoundary)
target_include_directories(Tinkerbeat PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/source")

target_compile_definitions(Tinkerbeat
    PUBLIC
        ${TINKERBEAT_JUCE_DEFINITIONS}
        # The standalone plays through JACK wherever there is no sound card.
        JUCE_JACK=1
        JUCE_ALSA=1)

target_link_libraries(Tinkerbeat
    PRIVATE
        TinkerbeatBinaryData
        juce::juce_audio_utils
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
        PkgConfig::SYSTEM_CODECS
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Our sources all include the processor's JUCE headers: parse them once. The framework's own module sources set
# configuration macros before their includes, so they must not see a precompiled header.
target_precompile_headers(Tinkerbeat PRIVATE
    <juce_audio_processors/juce_audio_processors.h>
    <juce_dsp/juce_dsp.h>)
file(GLOB_RECURSE TINKERBEAT_JUCE_MODULE_SOURCES "${JUCE_MODULES_DIR}/*.cpp" "${JUCE_MODULES_DIR}/*.c")
set_source_files_properties(${TINKERBEAT_JUCE_MODULE_SOURCES} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
# It asks for the framework's X11 declarations, which the precompiled header was parsed without.
set_source_files_properties(source/editor/QueuedInputWatch.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
