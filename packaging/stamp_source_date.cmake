# Run by CPack before it packs: CPack stamps the archive members of the .deb (ar, control.tar
# and data.tar) and the gzip headers with SOURCE_DATE_EPOCH when it is set, and with the clock
# otherwise. Set it from the source (source_date.cmake) unless the environment already does,
# so that two builds of the same source give the same package. It is worked out here, when the
# package is made, rather than when the build was configured: a build directory configured
# before the last commit then stamps the same time as a fresh one.
include(${CMAKE_CURRENT_LIST_DIR}/source_date.cmake)
quenthar_source_date_epoch(${CPACK_QUENTHAR_SOURCE_DIR} time origin)
set(ENV{SOURCE_DATE_EPOCH} ${time})
message(STATUS "Package timestamps: ${time}, from ${origin}")
