# Run by CPack after it packs: a package that declares no dependencies installs on a machine
# without the curses library and then cannot start. Such a package is removed, and CPack fails.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    execute_process(COMMAND dpkg-deb --field ${package} Depends
                    OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT depends MATCHES "(^|, )libncursesw6( |,|$)")
        file(REMOVE ${package})
        message(FATAL_ERROR "${package} does not declare libncursesw6 among its dependencies "
                            "(Depends: \"${depends}\"); it was removed")
    endif()
endforeach()
