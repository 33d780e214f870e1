# The hardening Debian's dpkg-buildflags gives a package build (with hardening=+all): fortified C
# library calls, a strong stack protector, a read-only relocation table bound at start-up, and a
# position-independent executable. Each flag is used only when the toolchain takes it, so another
# compiler or linker simply goes without. The sanitizer build goes without fortification, which
# the sanitizers' own checks replace.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)
include(CheckPIESupported)

# Debian's compilers make position-independent executables by themselves; others are asked to
# (which also compiles the game's static library as -fPIC).
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#if !defined(__PIE__)\n#error not PIE\n#endif\nint main() {}"
                          QUENTHAR_PIE_BY_DEFAULT)
if(NOT QUENTHAR_PIE_BY_DEFAULT)
    check_pie_supported(OUTPUT_VARIABLE pie_output LANGUAGES CXX)
    if(CMAKE_CXX_LINK_PIE_SUPPORTED)
        set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    endif()
endif()

check_cxx_compiler_flag(-fstack-protector-strong QUENTHAR_HAVE_STACK_PROTECTOR)
if(QUENTHAR_HAVE_STACK_PROTECTOR)
    add_compile_options(-fstack-protector-strong)
endif()

# Fortification needs an optimised build; unoptimised, the C library only warns about it. A
# level some compilers set by themselves is replaced, not redefined.
if(NOT QUENTHAR_SANITIZE)
    set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options("$<${optimised}:SHELL:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2>")
endif()

foreach(flag relro now)
    string(TOUPPER "QUENTHAR_HAVE_LINK_${flag}" result)
    check_linker_flag(CXX "LINKER:-z,${flag}" ${result})
    if(${result})
        add_link_options("LINKER:-z,${flag}")
    endif()
endforeach()
