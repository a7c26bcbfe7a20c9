# TinkerbeatShots writes every page of the editor as PNG images, in both themes, at the plug-in's and the
# standalone's sizes, for a person to look at; it is never run as a test.

add_executable(TinkerbeatShots tools/shots/EditorShots.cpp tools/shots/ShotSession.cpp)
# Like the benchmarks, it takes the shared code's include paths and definitions, not its sources, and the host
# stand-ins of hosting/ (a play head moves the plug-in's transport).
target_include_directories(TinkerbeatShots PRIVATE
    "${CMAKE_CURRENT_SOURCE_DIR}"
    $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>)
target_compile_definitions(TinkerbeatShots PRIVATE $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>)
target_link_libraries(TinkerbeatShots PRIVATE Tinkerbeat TinkerbeatBinaryData)
set_target_properties(TinkerbeatShots PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
