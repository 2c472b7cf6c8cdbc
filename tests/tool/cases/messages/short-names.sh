# --names short gives files whose names no extraction could write back a
# name that every system can (Linux only: Windows has no such files). A
# device name's "_" keeps its base within 21 bytes (NUL and 17 spaces).
only_on posix
mkdir src
for name in a:b.txt 'q?.txt' CON.txt nul 'end ' "$(printf 'tab\tx.txt')" "NUL$(repeat 20 ' ')x.txt"; do
  printf x >"src/$name"
done
vopack create -q p.pak --names short src
vopack extract -q p.pak -C out
files out
