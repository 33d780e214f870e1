# Read by CPack as it starts (CPACK_PROJECT_CONFIG_FILE), before it installs and packs anything:
# the package's dependencies are read from the program by dpkg-shlibdeps (Debian package
# dpkg-dev), on the files that `file` (package file) reports as programs. Without `file` CPack
# stops with an obscure message, and without dpkg-shlibdeps it makes a package with no Depends
# line that installs anywhere and cannot run; stop here instead and say what to install.
set(missing_tools "")
set(missing_packages "")
foreach(tool_and_package IN ITEMS "file:file" "dpkg-shlibdeps:dpkg-dev")
    string(REPLACE ":" ";" tool_and_package "${tool_and_package}")
    list(GET tool_and_package 0 tool)
    list(GET tool_and_package 1 package)
    find_program(path_of_${tool} ${tool} NO_CACHE)
    if(NOT path_of_${tool})
        list(APPEND missing_tools ${tool})
        list(APPEND missing_packages ${package})
    endif()
endforeach()
if(missing_tools)
    list(JOIN missing_tools " and " tools)
    list(JOIN missing_packages " " packages)
    message(FATAL_ERROR
        "The Debian package's dependencies cannot be worked out: ${tools} not found. "
        "CPack reads them from the program with file and dpkg-shlibdeps; install them "
        "(as root, or through sudo): apt-get install --no-install-recommends ${packages}. "
        "CPack's own error below (\"Cannot initialize the generator\") follows from this.")
endif()
