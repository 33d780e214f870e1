#!/bin/sh
# The time the package is stamped with, in its order of precedence: SOURCE_DATE_EPOCH, else the
# last commit of a git checkout of the source, else the newest CHANGELOG.md entry's date; and
# the refusals of a malformed SOURCE_DATE_EPOCH or changelog. The git cases are skipped where
# git is not installed.
#   check_source_date.sh CMAKE SOURCE_DATE_SCRIPT OUTPUT_DIR
set -eu
cmake=$1 script=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
failures=0

changelog() {  # changelog DIR HEADING...: a CHANGELOG.md with these headings, newest first
    dir=$1
    shift
    mkdir -p "$dir"
    printf '# Changelog\n\nA heading that is no entry: ## 9.9.9 - 1999-01-01\n' >"$dir/CHANGELOG.md"
    for heading in "$@"; do printf '\n%s\n\n- A change.\n' "$heading" >>"$dir/CHANGELOG.md"; done
}

# expect DESCRIPTION DIR SOURCE_DATE_EPOCH|unset EXPECTED_OUTPUT|fails:MESSAGE
expect() {
    if [ "$3" = unset ]; then
        result=$(env -u SOURCE_DATE_EPOCH "$cmake" -DSOURCE_DIR="$2" -P "$script" 2>&1) || :
    else
        result=$(SOURCE_DATE_EPOCH=$3 "$cmake" -DSOURCE_DIR="$2" -P "$script" 2>&1) || :
    fi
    case $4 in
    fails:*) flat=$(echo "$result" | tr -s ' \n' '  ')
        case $flat in *"CMake Error"*"${4#fails:}"*) ok=1 ;; *) ok=0 ;; esac ;;
    *) [ "$result" = "$4" ] && ok=1 || ok=0 ;;
    esac
    if [ $ok = 1 ]; then
        echo "ok: $1"
    else
        printf 'FAILED: %s\n  expected: %s\n  got: %s\n' "$1" "$4" "$result"
        failures=$((failures + 1))
    fi
}

plain=$out/plain
changelog "$plain" "## 1.1.0 - 2027-03-01" "## 1.0.0 - 2024-02-29"
for dates in "2024-02-29 1709164800" "2000-03-01 951868800" "2100-03-01 4107542400" \
    "1970-01-01 0"; do
    set -- $dates
    changelog "$out/dated-$1" "## 1.0.0 - $1"
    expect "the newest entry dated $1" "$out/dated-$1" unset "$2 (the newest entry of CHANGELOG.md)"
done
expect "without git, the newest entry's date" "$plain" unset \
    "1803859200 (the newest entry of CHANGELOG.md)"
expect "an empty SOURCE_DATE_EPOCH counts as unset" "$plain" "" \
    "1803859200 (the newest entry of CHANGELOG.md)"
expect "SOURCE_DATE_EPOCH before the changelog" "$plain" 1234567890 "1234567890 (SOURCE_DATE_EPOCH)"
for bad in yesterday -5 " 12" 12.5 "2026-12-16"; do
    expect "SOURCE_DATE_EPOCH \"$bad\" refused" "$plain" "$bad" "fails:is \"$bad\", not a number"
done
changelog "$out/undated" "## 1.0.0"
expect "a changelog without a dated entry refused" "$out/undated" unset \
    "fails:no \"## VERSION - YYYY-MM-DD\" heading"
for bad in 2026-02-29 2026-13-01 2026-04-31 1969-12-31; do
    changelog "$out/bad-$bad" "## 1.0.0 - $bad"
    expect "the impossible date $bad refused" "$out/bad-$bad" unset "fails:is not a day of the"
done

if ! command -v git >/dev/null 2>&1; then
    echo "git is not installed: the commit's time is not checked"
else
    repo=$out/repo
    changelog "$repo" "## 1.0.0 - 2024-02-29"
    git -C "$repo" init -q
    expect "a checkout without a commit: the newest entry's date" "$repo" unset \
        "1709164800 (the newest entry of CHANGELOG.md)"
    git -C "$repo" add CHANGELOG.md
    GIT_AUTHOR_DATE=@1600000000 GIT_COMMITTER_DATE=@1700000000 \
        git -C "$repo" -c user.name=Tester -c user.email=tester@example.org commit -q -m first
    expect "a checkout: the commit's time" "$repo" unset "1700000000 (the last commit)"
    expect "SOURCE_DATE_EPOCH before the commit" "$repo" 1234567890 "1234567890 (SOURCE_DATE_EPOCH)"
    # A source unpacked in a directory that belongs to another checkout is no checkout itself.
    changelog "$repo/unpacked" "## 1.1.0 - 2027-03-01"
    expect "a directory inside another checkout: its own changelog" "$repo/unpacked" unset \
        "1803859200 (the newest entry of CHANGELOG.md)"
fi
[ $failures = 0 ]
