# Two runs writing one OUTPUT at once (--force): both succeed and OUTPUT is whole, one
# of the two results.
head -c 786432 /dev/urandom | base64 -w 0 >block
for _ in 1 2 3 4 5; do cat block; done >small.bin
cat small.bin block block block >big.bin
vopack compress big.bin big.ost
vopack compress small.bin small.ost
for trial in 1 2 3; do
  vopack compress --force big.bin out.ost & big=$!
  vopack compress --force small.bin out.ost & small=$!
  wait "$big" || die "trial $trial: compressing big.bin failed"
  wait "$small" || die "trial $trial: compressing small.bin failed"
  cmp -s out.ost big.ost || cmp -s out.ost small.ost || die "trial $trial: out.ost is neither result"
  no_temps
done
