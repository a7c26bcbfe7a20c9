# TinkerbeatShots writes the editor as PNG images, one per wrapper type and theme, for a person to look at.

add_executable(TinkerbeatShots tools/shots/EditorShots.cpp)
# Like the tests, it takes the shared code's include paths and definitions, not its sources.
target_include_directories(TinkerbeatShots PRIVATE $<TARGET_PROPERTY:Tinkerbeat,INCLUDE_DIRECTORIES>)
target_compile_definitions(TinkerbeatShots PRIVATE $<TARGET_PROPERTY:Tinkerbeat,COMPILE_DEFINITIONS>)
target_link_libraries(TinkerbeatShots PRIVATE Tinkerbeat TinkerbeatBinaryData)
set_target_properties(TinkerbeatShots PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")
