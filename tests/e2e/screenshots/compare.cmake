# Makes the README's pictures in SCRATCH with TOOL and compares each with the one in PICTURES.
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${TOOL} ${SCRATCH} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the screenshot tool failed (${status})")
endif()
file(GLOB made RELATIVE ${SCRATCH} ${SCRATCH}/*.svg)
if(NOT made)
    message(FATAL_ERROR "the screenshot tool made no pictures")
endif()
set(stale "")
foreach(picture IN LISTS made)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SCRATCH}/${picture}
                            ${PICTURES}/${picture}
                    RESULT_VARIABLE different)
    if(NOT different EQUAL 0)
        list(APPEND stale ${picture})
    endif()
endforeach()
if(stale)
    message(FATAL_ERROR "these pictures no longer show the game: ${stale}; "
                        "run scripts/screenshots and commit docs/*.svg")
endif()
