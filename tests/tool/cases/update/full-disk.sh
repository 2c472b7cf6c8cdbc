# A file size limit (EFBIG, as a full disk) stops update, compact and
# update --compact with the system's reason; the old pack stays as it was.
only_on posix
seq 1 200000 >small.txt
seq 1 600000 >big.txt
vopack create -q p.pak small.txt big.txt
vopack delete -q p.pak small.txt
cp p.pak orig.pak
seq 3 600000 >big.txt
limit_kb=$(($(size p.pak) / 1024 / 2))
for command in "update p.pak big.txt" "compact p.pak" "update --compact p.pak big.txt"; do
  # shellcheck disable=SC2086 # the command's words
  (ulimit -f "$limit_kb"; vopack $command -q) 2>err.txt && die "$command beyond the limit succeeded"
  grep -q "cannot write: p.pak: File too large" err.txt || die "$command: no clear message: $(cat err.txt)"
  expect_same p.pak orig.pak
  no_temps
done
