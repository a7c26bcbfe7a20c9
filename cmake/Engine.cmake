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

# Include rules the build checks: a step fails the build when a file breaks one. Each re-runs whenever one of its
# files changes. Usage: tinkerbeat_check_includes (<name> <rule> <forbidden path regex> <sources...>)
function(tinkerbeat_check_includes name rule forbidden)
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${name}.stamp")
    set(script "${CMAKE_CURRENT_SOURCE_DIR}/cmake/CheckIncludes.cmake")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND "${CMAKE_COMMAND}" "-DSOURCES=${ARGN}" "-DFORBIDDEN=${forbidden}" "-DRULE=${rule}" "-DSTAMP=${stamp}"
                -P "${script}"
        DEPENDS ${ARGN} "${script}"
        COMMENT "Checking the rule: ${rule}"
        VERBATIM)
    add_custom_target(${name} DEPENDS "${stamp}")
    add_dependencies(Tinkerbeat ${name})
endfunction()

# The engine includes nothing of the editor, the pages or the scripted runs.
tinkerbeat_check_includes(TinkerbeatEngineBoundary "the engine must not include the user interface"
    "editor/|pages/|scripted/" ${TINKERBEAT_ENGINE_SOURCES})

# The dependency runs one way: the window, then the pages, then the widgets and the engine. Only the window's own
# files (and the scripted tools, which drive it) include it; the pages reach it through editor/EditorServices.h.
set(TINKERBEAT_WINDOW_SOURCES
    source/editor/PluginEditor.h
    source/editor/PluginEditor.cpp
    source/editor/CreateEditor.cpp
    source/editor/EditorMessages.cpp
    source/editor/PresetRow.cpp)
list(TRANSFORM TINKERBEAT_WINDOW_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
set(TINKERBEAT_BELOW_WINDOW_SOURCES ${TINKERBEAT_INTERFACE_SOURCES})
list(FILTER TINKERBEAT_BELOW_WINDOW_SOURCES EXCLUDE REGEX "/source/scripted/")
list(REMOVE_ITEM TINKERBEAT_BELOW_WINDOW_SOURCES ${TINKERBEAT_WINDOW_SOURCES})
tinkerbeat_check_includes(TinkerbeatPageBoundary "pages and widgets must not include the editor window or its tools"
    "editor/PluginEditor\\.h|scripted/" ${TINKERBEAT_BELOW_WINDOW_SOURCES})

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
