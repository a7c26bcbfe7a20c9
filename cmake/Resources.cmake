# The embedded files, in the order of the resource table: the 32 built-in samples, then the three JSON documents.

set(TINKERBEAT_RESOURCE_FILES "")
foreach(prefix Kick Snare Hat_Closed Hat_Open Clap Perc Cymbal Tom)
    foreach(variant 1 2 3 4)
        list(APPEND TINKERBEAT_RESOURCE_FILES "${prefix}_${variant}.wav")
    endforeach()
endforeach()
list(APPEND TINKERBEAT_RESOURCE_FILES help.json SystemPresets.json DemoScript.json)

set(TINKERBEAT_RESOURCES "")
foreach(file IN LISTS TINKERBEAT_RESOURCE_FILES)
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/resources/${file}")
        list(APPEND TINKERBEAT_RESOURCES "${CMAKE_CURRENT_SOURCE_DIR}/resources/${file}")
    else()
        message(WARNING "Embedded resource missing: resources/${file}")
    endif()
endforeach()

juce_add_binary_data(TinkerbeatBinaryData
    HEADER_NAME BinaryData.h
    NAMESPACE BinaryData
    SOURCES ${TINKERBEAT_RESOURCES})

set_target_properties(TinkerbeatBinaryData PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

# The framework's rule regenerates the resource table only when its list of inputs is rewritten, which happens at
# configure time; re-configure whenever an embedded file changes so that the table never goes stale.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TINKERBEAT_RESOURCES})
