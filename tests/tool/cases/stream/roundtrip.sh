# compress then decompress gives back the input: text, the tool's own binary,
# an empty file; an older OUTPUT is replaced on success (--force).
repeat 2000 $'a pack holds members; each member is a stream of tokens.\n' >text.txt
cp "$VOPACK_EXE" binary.bin
: >empty.bin
printf 'an older output, replaced on success' >text.txt.out
for name in text.txt binary.bin empty.bin; do
  vopack compress "$name" "$name.ost"
  vopack decompress --force "$name.ost" "$name.out" "$(size "$name")"
  expect_same "$name" "$name.out"
done
# Large enough for two threads: the same stream on one, two and all cores.
cat text.txt text.txt text.txt text.txt >long.txt
vopack compress long.txt long.j1 -j 1
vopack compress long.txt long.j2 -j 2
vopack compress long.txt long.all
expect_same long.j1 long.j2
expect_same long.j1 long.all
[[ $(size empty.bin.ost) == 0 && $(size text.txt.ost) -le 10000 ]] ||
  die "unexpected stream sizes: empty $(size empty.bin.ost), text $(size text.txt.ost)"
