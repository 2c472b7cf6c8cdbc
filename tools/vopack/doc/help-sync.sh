#!/usr/bin/env bash
# The synopsis and options of the manual (its "## Synopsis" and "## Options"
# sections) and of the manual page (its SYNOPSIS and OPTIONS sections) are
# what the tool prints from its verb table with `vopack help --markdown` and
# `vopack help --roff`. This check fails when either document drifts from
# the tool; --write puts the tool's text in place of those sections.
#   help-sync.sh VOPACK_EXE MANUAL PAGE [--write]
set -euo pipefail
exe=$1 manual=$2 page=$3 write=${4:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# sections MODE HEADING_RE EXPECTED FILE: the sections of FILE whose headings
# EXPECTED holds (each up to the next heading, its closing blank lines left
# out), as FILE has them (MODE get), or FILE with EXPECTED's sections in
# their place (MODE put).
sections() {
    awk -v mode="$1" -v heading="$2" '
        function close_section() {
            if (inside && blank && mode == "put") print ""
            inside = 0
        }
        FNR == NR {
            if ($0 ~ heading) name = $0
            chunk[name] = chunk[name] $0 "\n"
            next
        }
        $0 ~ heading {
            close_section()
            if ($0 in chunk) {
                inside = 1
                text = chunk[$0]
                sub(/\n+$/, "\n", text)
                if (mode == "put") printf "%s", text
            }
        }
        inside {
            if ($0 == "") { blank = blank "\n"; next }
            if (mode == "get") printf "%s%s\n", blank, $0
            blank = ""
            next
        }
        mode == "put" { print }
        END { close_section() }' "$3" "$4"
}

# check FILE FORMAT HEADING_RE
check() {
    local file=$1 format=$2 heading=$3
    "$exe" help "--$format" >"$work/expected.txt"
    sections get "$heading" "$work/expected.txt" "$work/expected.txt" >"$work/expected-text.txt"
    sections get "$heading" "$work/expected.txt" "$file" >"$work/got.txt"
    if [[ $write == --write ]]; then
        sections put "$heading" "$work/expected.txt" "$file" >"$work/new.txt"
        cat "$work/new.txt" >"$file"
        return 0
    fi
    diff -u --label "vopack help --$format" --label "$file" "$work/expected-text.txt" "$work/got.txt" && return 0
    printf 'FAIL: %s differs from "vopack help --%s" (above); put the tool'\''s text in with:\n' "$file" "$format"
    printf '  bash %q %q %q %q --write\n' "$0" "$exe" "$manual" "$page"
    return 1
}

failures=0
check "$manual" markdown '^## ' || failures=$((failures + 1))
check "$page" roff '^\.SH ' || failures=$((failures + 1))
((failures == 0)) || exit 1
echo "synopsis and options: the manual and the page say what the tool takes"
