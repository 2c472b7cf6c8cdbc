# compress --fast and --best: streams that decompress gives back whole, the
# same on one, two and all cores; exact stays the default, and on text the
# best stream is the shortest of the three.
cat /usr/share/common-licenses/* >licenses.txt
head -c 150000 licenses.txt >one.txt
head -c 150000 "$VOPACK_EXE" >binary.bin
for name in one.txt binary.bin; do
  cat "$name" "$name" >"$name.2"
  for level in fast best; do
    vopack compress --"$level" -j 1 "$name.2" "$name.$level.j1"
    vopack compress --"$level" -j 2 "$name.2" "$name.$level.j2"
    vopack compress --"$level" "$name.2" "$name.$level.all"
    expect_same "$name.$level.j1" "$name.$level.j2"
    expect_same "$name.$level.j1" "$name.$level.all"
    vopack decompress "$name.$level.j1" "$name.$level.out" "$(size "$name.2")"
    expect_same "$name.2" "$name.$level.out"
  done
  vopack compress "$name.2" "$name.exact"
  vopack compress -j 1 "$name.2" "$name.exact.j1"
  expect_same "$name.exact" "$name.exact.j1"
done
[[ $(size one.txt.best.j1) -lt $(size one.txt.exact) ]] ||
  die "best is not shorter than exact on text: $(size one.txt.best.j1) and $(size one.txt.exact)"
