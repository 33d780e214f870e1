# Builds that do not depend on where the source and the build directory are: the compiler
# writes the paths it would embed (__FILE__ in assertions, the debug information, which the
# linker's build ID is a hash of) relative to them. Debian builds packages with the same
# mapping; a debugger started from the source's root finds the files, or is told where they
# are with its `directory` command.
#   quenthar_map_build_paths(SOURCE_ROOT)
# The profile paths of a coverage build are left alone (-fprofile-prefix-map, which
# -ffile-prefix-map would include): gcov needs them absolute.
include(CheckCXXCompilerFlag)

function(quenthar_map_build_paths source_root)
    # GCC takes the last mapping that matches, clang the longest: the longer directory last
    # suits both when one holds the other (the usual build/ under the source).
    set(directories ${source_root} ${CMAKE_BINARY_DIR})
    string(LENGTH "${source_root}" source_length)
    string(LENGTH "${CMAKE_BINARY_DIR}" binary_length)
    if(source_length GREATER binary_length)
        list(REVERSE directories)
    endif()
    foreach(kind macro debug)
        check_cxx_compiler_flag(-f${kind}-prefix-map=/source=. QUENTHAR_HAVE_${kind}_PREFIX_MAP)
        if(QUENTHAR_HAVE_${kind}_PREFIX_MAP)
            foreach(directory IN LISTS directories)
                add_compile_options(-f${kind}-prefix-map=${directory}=.)
            endforeach()
        endif()
    endforeach()
endfunction()
