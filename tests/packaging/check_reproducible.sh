#!/bin/sh
# Two builds of the package from the same source must give the same bytes: the game is
# configured, built and packed with cpack twice, in two build directories of different paths,
# under different umasks and time zones, one after the other, with SOURCE_DATE_EPOCH unset (so
# the time comes from the last commit or the changelog); the two .deb files must compare equal,
# and neither may hold the source's or a build directory's path. Skipped (status 77) where
# dpkg's tools are missing.
#   check_reproducible.sh CMAKE CPACK SOURCE_DIR OUTPUT_DIR GENERATOR BUILD_TYPE CXX_COMPILER
#                         STATIC_CXX_RUNTIME
set -eu
cmake=$1 cpack=$2 source=$3 out=$4 generator=$5 build_type=$6 cxx=$7 static_runtime=$8
for tool in file dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: the package is not made"
        exit 77
    fi
done
unset SOURCE_DATE_EPOCH
rm -rf "$out"
mkdir -p "$out"

# build DIR UMASK TZ: configures, builds and packs the game in DIR; prints the package's path.
build() {
    (
        umask "$2"
        export TZ="$3"
        "$cmake" -S "$source" -B "$1" -G "$generator" -DCMAKE_BUILD_TYPE="$build_type" \
            -DCMAKE_CXX_COMPILER="$cxx" -DQUENTHAR_STATIC_CXX_RUNTIME="$static_runtime" \
            -DBUILD_TESTING=OFF >"$1.log" 2>&1 &&
            "$cmake" --build "$1" --parallel 2 >>"$1.log" 2>&1 &&
            cd "$1" && "$cpack" >>"$1.log" 2>&1
    ) || { cat "$1.log" >&2; exit 1; }
    grep "Package timestamps" "$1.log" >&2 || :
    ls "$1"/*.deb
}
first=$(build "$out/a" 022 UTC)
second=$(build "$out/second-build-in-a-longer-directory" 077 Pacific/Kiritimati)
sh "$(dirname "$0")/compare_debs.sh" "$first" "$second"

# No path of the build machine in what is installed or in the package's control files.
contents=$out/contents
dpkg-deb --raw-extract "$first" "$contents"
find "$contents" -name '*.gz' -exec gzip -d {} +
for path in "$source" "$out/a" "$out/second-build-in-a-longer-directory"; do
    if grep -r -a -l -F "$path" "$contents"; then
        echo "the package holds the path $path (in the files above)"
        exit 1
    fi
done
echo "the two packages are the same, and hold no path of the build"
