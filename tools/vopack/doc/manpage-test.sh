#!/usr/bin/env bash
# The manual page: man renders it without a warning, no Markdown shows
# through, and every section of the manual is there; then the generator on a
# fixture holding each construct it knows, rendered and read back.
#   manpage-test.sh PAGE MANUAL GENERATOR PYTHON
set -euo pipefail
page=$1 manual=$2 generator=$3 python=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    printf 'FAIL: %s\n' "$*"
    failures=$((failures + 1))
}

# Renders PAGE into OUT as a user's man shows it; any warning fails.
render() {
    LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" >"$2" 2>"$work/warnings" </dev/null ||
        fail "man -l $1 exited $?"
    if [[ -s $work/warnings ]]; then
        fail "man -l $1 warned:"
        cat "$work/warnings"
    fi
    [[ -s $2 ]] || fail "man -l $1 rendered nothing"
}

# Markup that must never reach the reader.
no_markdown() {
    local leftovers
    leftovers=$(grep -nE '`|\*\*|\]\(|^ *\|.*\|$|^ *#{2,6} ' "$1" || true)
    [[ -z $leftovers ]] || fail "Markdown shows through in $1:"$'\n'"$leftovers"
}

# --- the page the build made from the tool's manual
render "$page" "$work/page.txt"
no_markdown "$work/page.txt"
grep -q '^NAME$' "$work/page.txt" || fail "no NAME section"
grep -qE '^ +vopack - ' "$work/page.txt" || fail "the NAME line is not \"vopack - ...\""
while IFS= read -r heading; do
    section=${heading#\#\# }
    section=${section^^}
    grep -qxF "$section" "$work/page.txt" || fail "section missing from the page: $section"
done < <(grep -E '^## ' "$manual")
# Options stay copyable: "--force" with ASCII hyphens, unbroken.
grep -q -- ' --force' "$work/page.txt" || fail "--force is not rendered as typed"

# --- the generator on every construct it knows
"$python" "$generator" "$here/manpage-fixture.md" "$work/fixture.1" --name tool --summary "a fixture" --source "Test 1"
render "$work/fixture.1" "$work/fixture.txt"
no_markdown "$work/fixture.txt"
# Each line must appear in the rendering, read as one line with its spaces
# squeezed (filling breaks lines and widens spaces).
squeezed=$(tr '\n' ' ' <"$work/fixture.txt" | tr -s ' ')
while IFS= read -r expected; do
    [[ -n $expected ]] || continue
    [[ $squeezed == *"$expected"* ]] || fail "fixture: not rendered: $expected"
done <<'LINES'
tool - a fixture
EXIT STATUS
with --force, strong, emphasis, plain *.txt
and *.dat, a relative link, an address <https://example.org/x>
and 説明.txt.
'Quoted' is how this line starts once joined, and a \x41 backslash.
1. first step
2. second step, which runs on over two lines
• list: one line. Carries on.
 .vp2345678 begins with a dot
 'apostrophe first
 C:\path\file
 A second paragraph of the item.
 • nested item
 • another nested
• test: the last item.
 # a comment in a fence, no heading
 kept indented
 a|b a pipe inside code
 [!a-f] one character not in the set;
Text after the table.
as in version 3. of the format, stays one paragraph.
LINES
# Each item of a list is its own.
grep -qE '^ +1\. +first step$' "$work/fixture.txt" || fail "fixture: the first item ran into the second"
# A code block keeps its own indentation.
grep -qE '^ +  kept indented$' "$work/fixture.txt" || fail "fixture: the fenced block lost its indentation"
# Built twice, the page is the same file.
"$python" "$generator" "$here/manpage-fixture.md" "$work/again.1" --name tool --summary "a fixture" --source "Test 1"
cmp -s "$work/fixture.1" "$work/again.1" || fail "the generator's output differs between two runs"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "manual page: rendered without warnings, every section present"
