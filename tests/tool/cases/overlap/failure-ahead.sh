# A member that cannot be read, met while the members after it are already
# compressed: the run fails at it with the same message and status on one
# thread and on four, and writes nothing.
only_on posix
mkdir src
for i in $(seq 1 40); do seq "$i" 3 20000 >"src/f$i.txt"; done
seq 1 300000 >src/big.txt
printf 'src/big.txt\n' >list
for i in $(seq 1 30); do printf 'src/f%d.txt\n' "$i" >>list; done
printf -- '-\tin.txt\n' >>list
for i in $(seq 31 40); do printf 'src/f%d.txt\n' "$i" >>list; done
for jobs in 1 4; do
  expect_exit 1 vopack create -j "$jobs" p.pak -T list <&-
  expect_missing p.pak
  vopack create -q p.pak list
  cp p.pak p.orig
  expect_exit 1 vopack add -j "$jobs" p.pak -T list <&-
  expect_same p.pak p.orig
  rm p.pak p.orig
done
no_temps
