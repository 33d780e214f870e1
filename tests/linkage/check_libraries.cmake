# Fails when the program needs a shared library it should not: the maths library ever (the
# rules' maths is worked out at compile time), and the C++ runtime when it is linked in. Each
# of them adds hundreds of KiB to the resident memory of every game.
#   cmake -DPROGRAM=<path> -DSTATIC_CXX_RUNTIME=ON|OFF -P check_libraries.cmake
find_program(READELF readelf REQUIRED)
execute_process(COMMAND ${READELF} --dynamic ${PROGRAM}
                OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf could not read ${PROGRAM}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
message(STATUS "${PROGRAM} needs: ${needed}")
if(NOT needed MATCHES "libncursesw")
    message(FATAL_ERROR "no libncursesw among the needed libraries: is this the program?")
endif()
set(unwanted "libm\\.so")
if(STATIC_CXX_RUNTIME)
    string(APPEND unwanted "|libstdc\\+\\+|libgcc_s")
endif()
if(needed MATCHES "\\[(${unwanted})")
    message(FATAL_ERROR "the program needs ${CMAKE_MATCH_1}, which it should not load")
endif()
