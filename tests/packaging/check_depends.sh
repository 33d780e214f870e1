#!/bin/sh
# The Debian package declares what the program needs, and is never made without it: cpack's
# package must list libncursesw6 among its dependencies, and with `file` or dpkg-shlibdeps
# missing from the PATH, cpack must fail, say which tool is missing, stop before it installs
# anything (so that no error of CPack's that points elsewhere follows), and leave no package.
# Skipped (status 77) where dpkg's tools are missing.
#   check_depends.sh CPACK BUILD_DIR OUTPUT_DIR
set -eu
cpack=$1 build=$2 out=$3
for tool in file dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is not installed: the package's dependencies are not checked"
        exit 77
    fi
done
rm -rf "$out"
mkdir -p "$out"

# A PATH with every program of this one but $1 (the first of each name, as the shell finds it).
path_without() {
    bin=$out/path-without-$1
    mkdir -p "$bin"
    old_ifs=$IFS
    IFS=:
    for dir in $PATH; do
        if [ -d "$dir" ]; then
            # ln refuses the names already linked from an earlier directory, and goes on.
            find "$dir" -maxdepth 1 ! -type d ! -name "$1" -exec ln -s -t "$bin" {} + \
                2>/dev/null || :
        fi
    done
    IFS=$old_ifs
    echo "$bin"
}

for tool in file dpkg-shlibdeps; do
    dir=$out/without-$tool
    mkdir -p "$dir"
    # cpack looks for programs in the system's directories too: only in this PATH here.
    if PATH=$(path_without "$tool") "$cpack" --config "$build/CPackConfig.cmake" -B "$dir" \
        -D CMAKE_FIND_USE_CMAKE_SYSTEM_PATH=FALSE >"$dir/cpack.log" 2>&1; then
        cat "$dir/cpack.log"
        echo "cpack succeeded without $tool"
        exit 1
    fi
    # CMake wraps its messages: look for the sentence across lines.
    if ! tr -s ' \n' '  ' <"$dir/cpack.log" |
        grep -q "dependencies cannot be worked out: $tool not found"; then
        cat "$dir/cpack.log"
        echo "cpack failed without $tool, but did not say that $tool is missing"
        exit 1
    fi
    if grep -E "Install projects|Problem compressing" "$dir/cpack.log"; then
        cat "$dir/cpack.log"
        echo "cpack went on without $tool after saying that it is missing"
        exit 1
    fi
    if ls "$dir"/*.deb >/dev/null 2>&1; then
        echo "cpack left a package behind without $tool: $(ls "$dir"/*.deb)"
        exit 1
    fi
    echo "without $tool: cpack stopped and said why"
done

dir=$out/complete
mkdir -p "$dir"
if ! "$cpack" --config "$build/CPackConfig.cmake" -B "$dir" >"$dir/cpack.log" 2>&1; then
    cat "$dir/cpack.log"
    exit 1
fi
deb=$(ls "$dir"/*.deb)
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# The list is comma-separated; each entry may carry a version after a space.
if ! echo ", $depends," | grep -Eq ", libncursesw6( \([^)]*\))?,"; then
    echo "$deb does not declare libncursesw6 among its dependencies"
    exit 1
fi
