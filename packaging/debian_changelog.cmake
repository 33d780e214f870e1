# Writes the Debian changelog of the native package from CHANGELOG.md: one entry per
# "## VERSION - YYYY-MM-DD" heading, one "  * " item per "- " line, continuation lines kept.
# The newest entry must be the version being packaged.
#   cmake -DINPUT=CHANGELOG.md -DOUTPUT=changelog -DPACKAGE=quenthar -DVERSION=1.0.0
#         -DMAINTAINER="Name <address>" -P debian_changelog.cmake

include(${CMAKE_CURRENT_LIST_DIR}/dates.cmake)

file(STRINGS "${INPUT}" lines)
set(text "")
set(entries 0)
set(date "")
foreach(line IN LISTS lines)
    if(line MATCHES "${QUENTHAR_CHANGELOG_HEADING}")
        set(version ${CMAKE_MATCH_1})
        set(next_date ${CMAKE_MATCH_2})
        if(entries EQUAL 0 AND NOT version STREQUAL VERSION)
            message(FATAL_ERROR "${INPUT}: the newest entry is ${version}, not ${VERSION}")
        endif()
        if(NOT date STREQUAL "")
            string(APPEND text "\n -- ${MAINTAINER}  ${date}\n\n")
        endif()
        quenthar_rfc2822_date(${next_date} date)
        string(APPEND text "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
        math(EXPR entries "${entries} + 1")
    elseif(entries GREATER 0 AND line MATCHES "^- (.*)$")
        string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(entries GREATER 0 AND line MATCHES "^  (.*)$")
        string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
endforeach()
if(entries EQUAL 0)
    message(FATAL_ERROR "${INPUT}: no \"## VERSION - YYYY-MM-DD\" heading")
endif()
string(APPEND text "\n -- ${MAINTAINER}  ${date}\n")
file(WRITE "${OUTPUT}" "${text}")
