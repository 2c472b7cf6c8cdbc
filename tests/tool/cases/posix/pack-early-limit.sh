# A pack that cannot take the new members (each at least its 48-byte entry, a
# non-empty one also a 16-byte block) is refused before its copy is written.
# The pack: 2 GiB less 66 bytes of data area, sparse, so an empty member fits
# exactly. Under a 1 MiB file size limit a run that starts copying fails
# with "File too large" instead.
# Version 3, DataSize 0x7FFFFFBD (2^31 - 1 - 16 - 48 - 2), FileNum 0.
data=$((0x7FFFFFBD))
printf 'VoPack\x00\x03\xbd\xff\xff\x7f\x00\x00\x00\x00' >limit.pak
truncate -s $((16 + data + 2)) limit.pak 2>/dev/null || { echo "no sparse files here"; exit 77; }
: >empty1.dat
: >empty2.dat
printf x >one.txt
while IFS='|' read -r files expected; do
  # shellcheck disable=SC2086 # one argument list per word list
  (ulimit -f 1024; vopack add -q --crc-mode none limit.pak $files) 2>err.txt && die "add $files succeeded"
  grep -q "$expected" err.txt || die "add $files: expected \"$expected\": $(cat err.txt)"
  [[ $(size limit.pak) == $((16 + data + 2)) ]] || die "limit.pak changed"
  no_temps
done <<'EOF_CASES'
empty1.dat|File too large
one.txt|the pack would reach 2 GiB: limit.pak
empty1.dat empty2.dat|the pack would reach 2 GiB: limit.pak
EOF_CASES
