#!/usr/bin/env bash
# The manual page as a user's man shows it at 80 columns: no warning from
# man or groff, every section a manual page has, in order, no line wider
# than the terminal, and no pointer to a file that is not installed.
#   manpage-test.sh PAGE
set -euo pipefail
page=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    printf 'FAIL: %s\n' "$*"
    failures=$((failures + 1))
}

LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" >"$work/page.txt" 2>"$work/warnings" </dev/null ||
    fail "man -l exited $?"
groff -man -Tutf8 -ww -z "$page" 2>>"$work/warnings" || fail "groff exited $?"
if [[ -s $work/warnings ]]; then
    fail "warnings:"
    cat "$work/warnings"
fi

expected='NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS PATTERNS EXIT_STATUS EXAMPLES SEE_ALSO'
got=$(grep -E '^[A-Z][A-Z ]+$' "$work/page.txt" | tr ' ' _ | paste -sd ' ')
[[ $got == "$expected" ]] || fail "sections: $got (expected: $expected)"
grep -qE '^ +vopack - ' "$work/page.txt" || fail "the NAME line is not \"vopack - ...\""
awk 'length > 80 { print "wider than 80: " $0; bad = 1 } END { exit bad }' "$work/page.txt" ||
    fail "lines wider than 80 columns"
grep -nE "README\.md|project's README" "$work/page.txt" && fail "the page points at a README, which is not installed"
# Options stay copyable: "--force" with ASCII hyphens.
grep -q -- ' --force' "$work/page.txt" || fail "--force is not rendered as typed"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "manual page: rendered without warnings, within 80 columns, every section present"
