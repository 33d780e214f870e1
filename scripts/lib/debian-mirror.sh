# shellcheck shell=bash
# Sourced by web/tools/build-ncurses: which Debian mirror the machine's own apt sources use, so
# that a source package comes from the mirror the machine already trusts and reaches (a local
# mirror, a proxy, a snapshot) rather than from a fixed address.
#
#   debian_mirror APT_DIR SUITE
#
# prints the first http(s) address that the sources under APT_DIR (normally /etc/apt: the
# one-line sources.list and sources.list.d/*.list, and deb822 sources.list.d/*.sources, in the
# order apt reads them) give for SUITE itself, not SUITE-updates or SUITE-security; nothing when
# none does. Commented and disabled entries are left out.

debian_mirror() {
    local dir=$1 suite=$2 file found=
    for file in "$dir/sources.list" "$dir"/sources.list.d/*; do
        [[ -f $file ]] || continue
        case $file in
            */sources.list | *.list) found=$(debian_mirror_one_line "$file" "$suite") ;;
            *.sources) found=$(debian_mirror_deb822 "$file" "$suite") ;;
        esac
        [[ -z $found ]] || break
    done
    [[ -z $found ]] || echo "${found%%$'\n'*}"
}

# "deb [options] URI SUITE COMPONENT...", one entry a line.
debian_mirror_one_line() {
    awk -v suite="$2" '
        { sub(/#.*/, ""); gsub(/\[[^]]*\]/, "") }
        ($1 == "deb" || $1 == "deb-src") && $3 == suite && $2 ~ /^https?:\/\// { print $2 }
    ' "$1"
}

# Stanzas of "Field: value" lines (values may go on over indented lines) between blank lines.
debian_mirror_deb822() {
    awk -v suite="$2" '
        function trim(text) {
            gsub(/[ \t]+/, " ", text)
            sub(/^ /, "", text)
            sub(/ $/, "", text)
            return text
        }
        function stanza_end(  count, i, uri) {
            if (found || tolower(fields["enabled"]) == "no") { delete fields; return }
            if ((" " fields["types"] " ") ~ / deb(-src)? / &&
                (" " fields["suites"] " ") ~ (" " suite " ")) {
                count = split(fields["uris"], uri, " ")
                for (i = 1; i <= count; i++)
                    if (uri[i] ~ /^https?:\/\//) { print uri[i]; found = 1; break }
            }
            delete fields
        }
        /^[ \t]*#/ { next }
        /^[ \t]*$/ { stanza_end(); next }
        /^[ \t]/ { fields[field] = fields[field] " " trim($0); next }
        {
            field = tolower(substr($0, 1, index($0, ":") - 1))
            fields[field] = trim(substr($0, index($0, ":") + 1))
        }
        END { stanza_end() }
    ' "$1"
}
