#!/usr/bin/env bash
# The bash completion as a shell uses it: COMP_WORDS and COMP_CWORD set as
# bash sets them, the function called, COMPREPLY compared. No bash-completion
# package needed.
#   completion-test.sh VOPACK_EXE COMPLETION_SCRIPT
set -euo pipefail
exe=$(realpath "$1")
script=$(realpath "$2")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/files/sub"
ln -s "$exe" "$work/bin/vopack"
PATH=$work/bin:$PATH
cd "$work/files"

printf 'read me\n' >readme.txt
printf 'notes\n' >notes.txt
printf 'spaced\n' >'b c.txt'
printf 'kanji\n' >日本.txt
printf 'and\n' >'a&b.txt'
vopack create -q game.pak readme.txt notes.txt 'b c.txt' 日本.txt 'a&b.txt'
vopack create -q other.PAK notes.txt
vopack create -q gone.pak readme.txt notes.txt
vopack delete -q gone.pak notes.txt
printf 'not a pack' >broken.pak
# A pack whose name sorts a pack's way but has no .pak: found only by the
# fallback to every file.
cp game.pak game.bin

# shellcheck source=vopack.bash
source "$script"

# Completes LINE (the cursor at its end; words split at spaces, a "\ " kept
# in its word) and prints the candidates sorted, one a line.
complete_line() {
    local line=$1
    local -a words=()
    read -ra words <<<"${line//\\ /$'\x01'}"
    local i
    for i in "${!words[@]}"; do words[i]=${words[i]//$'\x01'/\\ }; done
    [[ $line == *" " && $line != *"\\ " ]] && words+=("")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    COMPREPLY=()
    _vopack vopack "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]} == 0)) || printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

failures=0
# check LINE EXPECTED: EXPECTED lists the candidates, sorted, separated by
# "|" ("" for none).
check() {
    local line=$1 expected=$2 got
    # In this shell, not a subshell: the help texts stay cached, as in a
    # user's shell, which has no errexit (nounset stays on).
    set +e
    complete_line "$line" >"$work/got" 2>"$work/stderr"
    set -e
    got=$(paste -sd '|' "$work/got")
    if [[ $got != "$expected" ]]; then
        printf 'FAIL: %q\n  expected: %s\n  got:      %s\n' "$line" "$expected" "$got"
        failures=$((failures + 1))
    elif [[ -s $work/stderr ]]; then
        printf 'FAIL: %q printed on stderr:\n' "$line"
        cat "$work/stderr"
        failures=$((failures + 1))
    else
        printf 'ok:   %-40q -> %s\n' "$line" "$got"
    fi
}

# The commands, from the tool's own help.
check 'vopack ex' 'extract'
check 'vopack c' 'cat|compact|compress|copy|crc|create'
check 'vopack -q ex' 'extract'
check 'vopack help ex' 'extract'
check 'vopack --q' '--quiet'

# Each command's options, and only its own: test never reads --crc-mode.
check 'vopack extract --f' '--force'
check 'vopack extract --crc' '--crc-mode'
check 'vopack test --crc' ''
check 'vopack create --na' '--name|--names'

# Option values.
check 'vopack extract --crc-mode ' 'each|none|pack'
check 'vopack create --names s' 'short|skip|strict'
check 'vopack extract game.pak -C s' 'sub'
# "--crc-mode=e" reaches the function as three words, "=" breaking words.
check 'vopack extract --crc-mode = e' 'each'
check 'vopack extract --crc-mode = each game.pak re' 'readme.txt'

# Packs where a command wants one: *.pak in any case, and folders.
check 'vopack list ' 'broken.pak|game.pak|gone.pak|other.PAK|sub'
check 'vopack copy game.pak notes.txt o' 'other.PAK'
# No pack matches: any file.
check 'vopack list game.b' 'game.bin'

# Member names of the pack on the command line, live ones only, quoted for
# the shell.
check 'vopack extract game.pak ' 'a\&b.txt|b\ c.txt|notes.txt|readme.txt|日本.txt'
check 'vopack extract game.pak a\&' 'a\&b.txt'
check 'vopack extract game.pak re' 'readme.txt'
check 'vopack extract game.pak b' 'b\ c.txt'
check 'vopack extract game.pak 日' '日本.txt'
check 'vopack extract -C out game.pak no' 'notes.txt'
check 'vopack -q cat game.pak readme.txt n' 'notes.txt'
check 'vopack extract gone.pak ' 'readme.txt'
check 'vopack rename game.pak no' 'notes.txt'
check 'vopack rename game.pak notes.txt ' ''
check 'vopack copy game.pak re' 'readme.txt'
check 'vopack extract game.bin re' 'readme.txt'
# A pack that cannot be read gives no names and no noise.
check 'vopack extract broken.pak ' ''
check 'vopack extract missing.pak ' ''

# Files where a command wants files.
check 'vopack create new.pak no' 'notes.txt'
check 'vopack compress readme.txt ' "$(compgen -f | LC_ALL=C sort | paste -sd '|')"

if ((failures)); then
    echo "$failures completion(s) wrong"
    exit 1
fi
