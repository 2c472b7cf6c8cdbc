# Many small members ready ahead of a large one (compressed into a scratch
# file) or a middling one still being compressed: create, add and update
# give on four threads the pack one thread gives, byte for byte, and what
# went in comes out.
mkdir src
seq 1 620000 >src/0000-big.txt
for i in $(seq 1 120); do
  seq "$i" 7 $((i * 40)) >"src/$(printf '%04d' "$i").txt"
done
seq 5 200000 >src/0060-mid.txt
head -c 300000 /dev/urandom >src/0090-noise.bin
vopack create -q -j 1 one.pak src
vopack create -q -j 4 four.pak src
expect_same one.pak four.pak
mkdir more
for i in $(seq 1 30); do seq 3 "$i" 9000 >"more/m$i.txt"; done
seq 7 100000 >more/m20-mid.txt
for jobs in 1 4; do
  cp one.pak "add$jobs.pak"
  vopack add -q -j "$jobs" "add$jobs.pak" more
  cp one.pak "update$jobs.pak"
  vopack update -q -j "$jobs" "update$jobs.pak" more src/0001.txt src/0060-mid.txt
done
expect_same add1.pak add4.pak
expect_same update1.pak update4.pak
vopack extract -q update4.pak -C out
for file in src/* more/*; do
  expect_same "$file" "out/${file#*/}"
done
no_temps
