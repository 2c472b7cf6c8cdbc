#!/usr/bin/env bash
# Runs the examples (examples/, built against the installed package into
# EXAMPLES_DIR) on files and packs made here, and checks what they say.
# Usage: run-examples.sh EXAMPLES_DIR
set -euo pipefail
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { printf 'run-examples: %s\n' "$*" >&2; exit 1; }
# expect STATUS COMMAND...: runs it, output in out/err, and checks its exit status.
expect() {
  local want=$1 got=0
  shift
  "$@" >out 2>err || got=$?
  [[ $got == "$want" ]] || { cat out err >&2; fail "$* exited $got, not $want"; }
}

printf 'hello, pack\n' >hello.txt
seq 1 20000 >numbers.txt
printf '\xe3\x83\x87\xe3\x83\xbc\xe3\x82\xbf' >data.bin  # "データ"
cp data.bin 'データ.bin'
touch -d '2024-02-29 12:34:56 UTC' hello.txt
touch -d '1999-12-31 23:59:59 UTC' numbers.txt

expect 0 "$bin/create_pack" game.pak hello.txt numbers.txt 'データ.bin'
grep -qx 'game.pak: 3 members' out || fail "create_pack said: $(cat out)"
[[ ! -e game.pak.part ]] || fail "create_pack left its temporary file"

expect 0 "$bin/list_pack" game.pak
cat out
grep -Eq '^hello\.txt +12 +12 stored +2024-02-29 12:34:56$' out || fail "hello.txt listed wrong"
grep -Eq '^numbers\.txt +108894 +[0-9]+ packed +1999-12-31 23:59:59$' out || fail "numbers.txt listed wrong"
grep -q '^データ\.bin ' out || fail "the Japanese name is not listed in UTF-8"

expect 0 "$bin/extract_member" game.pak numbers.txt got.txt
cmp -s got.txt numbers.txt || fail "extract_member wrote other bytes"
expect 0 "$bin/extract_member" game.pak 'データ.bin' got.bin
cmp -s got.bin data.bin || fail "extract_member of a Japanese name"
expect 1 "$bin/extract_member" game.pak missing.txt got.txt
grep -q 'prNotFound' err || fail "a missing member: $(cat err)"

expect 0 "$bin/buffer_codec" numbers.txt
grep -Eq '^108894 bytes -> [0-9]+ bytes, CRC [0-9A-F]{4} checked, expanded unchanged$' out || fail "buffer_codec: $(cat out)"

# A name the pack would cut is refused before anything is written.
cp hello.txt README.Debian.gz
expect 1 "$bin/create_pack" cut.pak hello.txt README.Debian.gz
grep -q 'nfExtTooLong' err || fail "a cut name: $(cat err)"
[[ ! -e cut.pak && ! -e cut.pak.part ]] || fail "a refused create left a file"

# A missing pack has a result of its own and the system's code (2: no such file).
expect 1 "$bin/list_pack" nothing.pak
grep -q 'prCannotOpen (system error 2)' err || fail "a missing pack: $(cat err)"

# A damaged pack: the box is captured and the program says why, once, in its words.
cp game.pak damaged.pak
printf 'X' | dd of=damaged.pak bs=1 seek=40 conv=notrunc status=none
expect 1 "$bin/list_pack" damaged.pak
cat err
grep -q 'prCrcMismatch' err || fail "a damaged pack: $(cat err)"
grep -q '^CRC' err && fail "the damage box reached stderr unasked"
echo "examples: all ran as expected"
