# Run by CPack after it packs: CPack gives the members of the .deb's ar archive (debian-binary,
# control.tar.gz, data.tar.gz) the modes of its own temporary files, which follow the umask of
# whoever builds. Each member's mode is set to rw-r--r--, as dpkg-deb writes it, so the package
# is the same whoever builds it. An ar(5) member's header is 60 ASCII bytes after the 8-byte
# magic or the previous member (padded to an even size): name (16), time (12), owner (6),
# group (6), mode (8, octal), size (10), then a back quote and a newline.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE ${package} size)
    file(READ ${package} magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${package} is not an ar archive")
    endif()
    set(offset 8)
    while(offset LESS size)
        file(READ ${package} header OFFSET ${offset} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        if(NOT header MATCHES "`\n$" OR NOT member_size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${package}: no ar member header at byte ${offset}")
        endif()
        math(EXPR mode_offset "${offset} + 40")
        execute_process(COMMAND printf "100644  "
                        COMMAND dd of=${package} bs=1 seek=${mode_offset} conv=notrunc status=none
                        COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
