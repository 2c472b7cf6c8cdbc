# create, add and update at --fast and --best: what went in comes out, a file
# that does not compress is stored plain, and the pack is byte for byte the
# same on one thread and on four.
make_files
names=(text.txt big.txt noise.bin empty.dat tiny.txt)
mkdir more
printf 'one more member\n%.0s' $(seq 1 500) >more/more.txt
for level in --fast --best; do
  rm -f ./*.pak
  vopack create -q "$level" -j 1 one.pak "${names[@]/#/src/}"
  vopack create -q "$level" -j 4 four.pak "${names[@]/#/src/}"
  expect_same one.pak four.pak
  vopack test -q one.pak
  rm -rf out && vopack extract -q one.pak -C out
  same_files out "${names[@]}"
  vopack list one.pak

  for jobs in 1 4; do
    cp one.pak "add$jobs.pak"
    vopack add -q "$level" -j "$jobs" "add$jobs.pak" more/more.txt
    cp one.pak "update$jobs.pak"
    vopack update -q "$level" -j "$jobs" "update$jobs.pak" src/tiny.txt more/more.txt src/text.txt
  done
  expect_same add1.pak add4.pak
  expect_same update1.pak update4.pak
  rm -rf out && vopack extract -q update1.pak -C out
  same_files out "${names[@]}"
  expect_same more/more.txt out/more.txt
  vopack list update1.pak | tail -n 4
done
no_temps
