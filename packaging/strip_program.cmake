# Run by CPack on the staged files before it packs them: strips the program of its symbols and
# of the compilers' version strings (.comment) and notes (.note), as Debian's dh_strip does.
if(NOT CPACK_QUENTHAR_STRIP)
    message(FATAL_ERROR "no strip program was found when the build was configured")
endif()
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/${CPACK_QUENTHAR_PROGRAM}")
if(NOT programs)
    message(FATAL_ERROR "${CPACK_QUENTHAR_PROGRAM} is not among the staged files")
endif()
foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_QUENTHAR_STRIP} --remove-section=.comment
                            --remove-section=.note ${program}
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
