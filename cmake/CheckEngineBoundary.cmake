# Script mode: fails when one of SOURCES includes a header of source/editor, source/pages or source/scripted;
# touches STAMP when none does.
set(offenders "")
foreach(file IN LISTS SOURCES)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](\\.\\./)*(editor|pages|scripted)/")
    foreach(line IN LISTS lines)
        string(STRIP "${line}" line)
        list(APPEND offenders "${file}: ${line}")
    endforeach()
endforeach()

if(offenders)
    list(JOIN offenders "\n  " report)
    message(FATAL_ERROR "The engine must not include the user interface:\n  ${report}")
endif()
file(TOUCH "${STAMP}")
