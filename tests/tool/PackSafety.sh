#!/usr/bin/env bash
# PackSafety.sh TOOL WORK CASE: a change to a pack that fails or is cut short
# leaves the old pack as it was (POSIX: file size limits, signals, folders).
set -u
tool=$1 work=$2 case=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1

fail() { echo "FAIL: $*" >&2; exit 1; }
no_temps() { local left; left=$(ls -A | grep -E '^\.vp|^VoTmp' || true); [[ -z $left ]] || fail "temporary files left: $left"; }

# A pack of some size, and a large compressible file to add to it.
seq 1 200000 > small.txt
seq 1 3000000 > big.txt
"$tool" create -q old.pak small.txt || fail "cannot make old.pak"
cp old.pak old.orig
unchanged() { cmp -s old.pak old.orig || fail "old.pak changed"; "$tool" test -q old.pak || fail "old.pak unreadable"; }

case $case in
full-disk)
  # A file size limit below the new pack's size: the write fails with the
  # system's reason (EFBIG), as on a full disk.
  limit_kb=$(( $(stat -c %s old.pak) / 1024 + 200 ))
  (ulimit -f "$limit_kb"; "$tool" add -q old.pak big.txt) 2>err.txt && fail "add beyond the limit succeeded"
  grep -q "cannot write: old.pak: File too large" err.txt || fail "no clear message: $(cat err.txt)"
  unchanged; no_temps
  (ulimit -f "$limit_kb"; "$tool" create -q new.pak big.txt) 2>/dev/null && fail "create beyond the limit succeeded"
  [[ ! -e new.pak ]] || fail "a failed create left new.pak"
  no_temps
  ;;
killed)
  # SIGKILL at some point of the change: the old pack is intact (only the
  # temporary file beside it may remain; the tool never saw the signal).
  for delay in 0.05 0.2 0.5; do
    "$tool" add -q -j 1 old.pak big.txt 2>/dev/null & pid=$!
    sleep "$delay"; kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    if "$tool" list -q old.pak | grep -q big.txt; then
      "$tool" test -q old.pak || fail "the new pack is not complete"
      cp old.orig old.pak
    else
      unchanged
    fi
  done
  ;;
interrupted)
  # SIGTERM and SIGINT: the temporary file goes too.
  for signal in TERM INT; do
    "$tool" add -q -j 1 old.pak big.txt 2>/dev/null & pid=$!
    sleep 0.1; kill -"$signal" "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    "$tool" list -q old.pak | grep -q big.txt && cp old.orig old.pak
    unchanged; no_temps
  done
  ;;
not-regular-source)
  mkdir folder; mkfifo fifo
  for source in folder fifo missing; do
    timeout 20 "$tool" add -q old.pak "$source" 2>err.txt && fail "added $source"
    grep -q "$source" err.txt || fail "no message naming $source: $(cat err.txt)"
    unchanged; no_temps
  done
  ;;
shrinking-source)
  # A file that holds fewer bytes than its size said (a sysfs file: 4096
  # bytes by its size, a few in fact), as a file that shrinks while it is
  # read: refused with a message, on one thread and on several.
  source=""
  for f in /sys/kernel/uevent_seqnum /sys/devices/system/cpu/online /sys/kernel/profiling; do
    [[ -r $f && $(stat -c %s "$f") -gt $(wc -c < "$f") ]] && { source=$f; break; }
  done
  [[ -n $source ]] || { echo "no short sysfs file here: skipped"; exit 77; }
  seq 1 1000 > other.txt
  for jobs in 1 2; do
    "$tool" add -q -j "$jobs" old.pak other.txt "$source" 2>err.txt && fail "a short source was added (-j $jobs)"
    grep -q "changed while it was read" err.txt || fail "no clear message (-j $jobs): $(cat err.txt)"
    unchanged; no_temps
  done
  ;;
unwritable-cwd)
  # The current folder cannot take a temporary file: nothing needs one.
  (cd /proc && "$tool" create -q "$work/new.pak" "$work/big.txt" && "$tool" add -q "$work/new.pak" "$work/small.txt") ||
    fail "create or add from an unwritable folder failed"
  "$tool" test -q new.pak || fail "new.pak unsound"
  ;;
read-only)
  # A pack the user may not write is not changed by any command, though its
  # folder would let the rename replace it. Root may write anything, so the
  # commands then run as nobody, in a folder of nobody's.
  as=()
  if [[ $(id -u) == 0 ]]; then
    command -v setpriv >/dev/null || { echo "no setpriv to run as an ordinary user: skipped"; exit 77; }
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    "${as[@]}" test -x "$tool" || { echo "nobody cannot run $tool: skipped"; exit 77; }
  fi
  mkdir mine; cp small.txt mine/; cd mine || fail "no folder"
  printf b > b.txt
  [[ $(id -u) == 0 ]] && chown -R 65534:65534 .
  "${as[@]}" "$tool" create -q p.pak small.txt || fail "cannot make p.pak"
  "${as[@]}" "$tool" create -q other.pak b.txt || fail "cannot make other.pak"
  chmod 444 p.pak && cp -p p.pak p.orig
  for command in "add p.pak b.txt" "delete p.pak small.txt" "copy other.pak b.txt p.pak" "create --force p.pak b.txt"; do
    # shellcheck disable=SC2086
    "${as[@]}" "$tool" $command -q 2>err.txt && fail "$command changed a read-only pack"
    grep -q "cannot write: p.pak: Permission denied" err.txt || fail "$command: no clear message: $(cat err.txt)"
    cmp -s p.pak p.orig || fail "$command: p.pak changed"
    [[ $(stat -c %a p.pak) == 444 ]] || fail "$command: mode $(stat -c %a p.pak)"
    no_temps
  done
  chmod 644 p.pak
  "${as[@]}" "$tool" add -q p.pak b.txt || fail "add to a writable pack failed"
  ;;
early-limit)
  # A pack that cannot take the new members (each at least its 48-byte
  # entry, a non-empty one also a 16-byte block) is refused before its copy
  # is written. The pack: 2 GiB less 66 bytes of data area, sparse, so an
  # empty member fits exactly. Under a 1 MiB file size limit a run that
  # starts copying fails with "File too large" instead.
  # Version 3, DataSize 0x7FFFFFBD (2^31 - 1 - 16 - 48 - 2), FileNum 0.
  data=$(( 0x7FFFFFBD ))
  printf 'VoPack\x00\x03\xbd\xff\xff\x7f\x00\x00\x00\x00' > limit.pak
  truncate -s $((16 + data + 2)) limit.pak 2>/dev/null || { echo "no sparse files here: skipped"; exit 77; }
  : > empty1.dat; : > empty2.dat; printf x > one.txt
  while IFS='|' read -r files expected; do
    # shellcheck disable=SC2086
    (ulimit -f 1024; "$tool" add -q --crc-mode none limit.pak $files) 2>err.txt && fail "add $files succeeded"
    grep -q "$expected" err.txt || fail "add $files: expected \"$expected\": $(cat err.txt)"
    [[ $(stat -c %s limit.pak) == $((16 + data + 2)) ]] || fail "limit.pak changed"
    no_temps
  done <<'EOF_CASES'
empty1.dat|File too large
one.txt|the pack would reach 2 GiB: limit.pak
empty1.dat empty2.dat|the pack would reach 2 GiB: limit.pak
EOF_CASES
  ;;
create-link)
  # A link to an existing file counts as that file: create replaces it only
  # with --force, and then through the link, which stays (as OUTPUT of
  # compress is written). A link to nothing is refused: creating through it
  # would make a file wherever the link says, which nobody asked for.
  printf notes > notes.txt
  ln -s old.pak link.pak; ln -s notes.txt notes.pak; ln -s missing.pak dangling.pak
  for target in link.pak notes.pak; do
    "$tool" create -q "$target" small.txt 2>err.txt && fail "create over $target without --force"
    grep -q "exists (--force replaces it): $target" err.txt || fail "no clear message: $(cat err.txt)"
  done
  unchanged; [[ $(cat notes.txt) == notes ]] || fail "notes.txt changed"
  "$tool" create -q dangling.pak small.txt 2>err.txt && fail "create through a link to nothing"
  grep -q "cannot create: dangling.pak" err.txt || fail "no clear message: $(cat err.txt)"
  [[ -L dangling.pak && ! -e missing.pak ]] || fail "the link to nothing was followed or replaced"
  "$tool" create -q --force link.pak big.txt || fail "create --force through a link failed"
  [[ -L link.pak ]] || fail "the link was replaced"
  "$tool" list -q old.pak | grep -q big.txt || fail "old.pak does not hold the new pack"
  no_temps
  ;;
*) fail "unknown case $case" ;;
esac
exit 0
