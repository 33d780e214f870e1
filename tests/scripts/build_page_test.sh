#!/usr/bin/env bash
# What web/tools/build-page says before it builds: "from scratch" and its minutes only when the
# page was never built (or its first build failed before building anything), one short line on a
# rebuild, the busy-port answer's start included (scripts/web rebuilds on every start). It runs
# in a copy of the repository's scripts, with stand-ins for ncurses' build, emcmake and cmake;
# the build itself is a real ninja build of one small file, as the page's is.
#   build_page_test.sh REPOSITORY
set -euo pipefail
repository=$1
command -v ninja >/dev/null || { echo "ninja is not installed: not checked"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"

root=$work/repository bin=$work/bin
mkdir -p "$root/web/tools" "$root/scripts/lib" "$bin"
cp "$repository/web/tools/build-page" "$root/web/tools/"
cp "$repository/scripts/lib/progress.sh" "$root/scripts/lib/"
# ncurses for wasm32 as it is once built: in build/wasm-ncurses.
printf '#!/bin/sh\nmkdir -p build/wasm-ncurses\n' >"$root/web/tools/build-ncurses"
# emcmake cmake -S web -B DIR -G Ninja: a build of one file, copied from the page's "source".
cat >"$bin/emcmake" <<STUB
#!/bin/sh
mkdir -p "\$5"
printf 'rule copy\n  command = cp \$in \$out\nbuild page.txt: copy $root/web/page.src\n' \
    >"\$5/build.ninja"
STUB
# cmake --build DIR
printf '#!/bin/sh\nexec ninja -C "$2"\n' >"$bin/cmake"
chmod +x "$root/web/tools/build-ncurses" "$bin/emcmake" "$bin/cmake"

# Builds the page; what it says, but for its last line, lands in $work/said.
build() {
    PATH=$bin:$PATH "$root/web/tools/build-page" >"$work/out" 2>&1 || return
    grep -v '^The page is in build/web$' "$work/out" | grep -v '^Configuring' >"$work/said" || :
}
# What a rebuild may say: nothing, or one short line that promises no minutes.
said_little() {
    [[ $(wc -l <"$work/said") -le 1 && $(wc -L <"$work/said") -le 60 ]] &&
        ! grep -q -e "from scratch" -e "minute" "$work/said"
}

# A first build that fails before building anything (its source is missing): the next one is
# still a first build.
build && fail "a build without its source passed"
grep -q "from scratch" "$work/out" || fail "a first build: not said to be from scratch"
echo "the page's text" >"$root/web/page.src"
build || fail "a first build failed"
cat "$work/out"
grep -q "from scratch" "$work/said" || fail "a first build after a failed one: not from scratch"
[[ -f $root/build/web-cmake/page.txt ]] || fail "a first build: nothing built"

# Nothing changed, then a change: not from scratch, and little said.
build || fail "a rebuild with nothing changed failed"
cat "$work/out"
said_little || fail "a rebuild with nothing changed says: $(cat "$work/said")"
echo "the page's new text" >"$root/web/page.src"
build || fail "a rebuild of a change failed"
said_little || fail "a rebuild of a change says: $(cat "$work/said")"
grep -q "new text" "$root/build/web-cmake/page.txt" || fail "a rebuild of a change built nothing"

((failures == 0)) && echo "ok: from scratch only the first time, little on a rebuild"
exit $((failures > 0))
