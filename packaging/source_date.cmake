# The time a build stamps on what it makes, taken from the source and never from the clock, so
# that two builds of the same source give the same bytes: SOURCE_DATE_EPOCH when the
# environment sets it (the convention of reproducible builds); else, in a git checkout of the
# source, the last commit's time; else midnight (UTC) of the newest entry's date in CHANGELOG.md.

include(${CMAKE_CURRENT_LIST_DIR}/dates.cmake)

# The last commit's time when source_dir is the top of a git checkout (not a directory inside
# another project's checkout, such as an unpacked tarball in a home directory kept in git);
# empty without git or without a commit.
function(quenthar_commit_time source_dir out)
    set(${out} "" PARENT_SCOPE)
    find_program(git_program git NO_CACHE)
    if(NOT git_program)
        return()
    endif()
    execute_process(COMMAND ${git_program} -C ${source_dir} rev-parse --show-toplevel
                    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0 OR top STREQUAL "")
        return()
    endif()
    file(REAL_PATH "${source_dir}" source_dir)
    file(REAL_PATH "${top}" top)
    if(NOT top STREQUAL source_dir)
        return()
    endif()
    execute_process(COMMAND ${git_program} -C ${source_dir} log -1 --format=%ct
                    OUTPUT_VARIABLE time OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0 AND time MATCHES "^[0-9]+$")
        set(${out} ${time} PARENT_SCOPE)
    endif()
endfunction()

# Midnight (UTC) of the newest entry's date, the first "## VERSION - YYYY-MM-DD" heading.
function(quenthar_changelog_time changelog out)
    file(STRINGS "${changelog}" headings REGEX "${QUENTHAR_CHANGELOG_HEADING}")
    if(NOT headings)
        message(FATAL_ERROR "${changelog}: no \"## VERSION - YYYY-MM-DD\" heading to date the "
                            "build by; set SOURCE_DATE_EPOCH")
    endif()
    list(GET headings 0 newest)
    string(REGEX MATCH "${QUENTHAR_CHANGELOG_HEADING}" _ "${newest}")
    quenthar_days_since_epoch(${CMAKE_MATCH_2} days)
    math(EXPR time "${days} * 86400")
    set(${out} ${time} PARENT_SCOPE)
endfunction()

# The build's time in seconds since 1970-01-01 UTC, and where it comes from (for the log).
function(quenthar_source_date_epoch source_dir out_time out_origin)
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
        if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
            message(FATAL_ERROR "SOURCE_DATE_EPOCH is \"$ENV{SOURCE_DATE_EPOCH}\", not a number "
                                "of seconds since 1970-01-01 UTC")
        endif()
        set(${out_time} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
        set(${out_origin} "SOURCE_DATE_EPOCH" PARENT_SCOPE)
        return()
    endif()
    quenthar_commit_time(${source_dir} time)
    set(origin "the last commit")
    if(time STREQUAL "")
        quenthar_changelog_time(${source_dir}/CHANGELOG.md time)
        set(origin "the newest entry of CHANGELOG.md")
    endif()
    set(${out_time} ${time} PARENT_SCOPE)
    set(${out_origin} ${origin} PARENT_SCOPE)
endfunction()

# Run as a script, it prints the build's time and where it comes from:
#   cmake -DSOURCE_DIR=. -P packaging/source_date.cmake     e.g. "1797379200 (the last commit)"
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    if(NOT SOURCE_DIR)
        message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=DIRECTORY -P ${CMAKE_CURRENT_LIST_FILE}")
    endif()
    quenthar_source_date_epoch(${SOURCE_DIR} time origin)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${time} (${origin})")
endif()
