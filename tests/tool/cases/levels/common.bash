# What the levels cases share (run-case.sh sources it after ../common.bash).

# The files: text past the size one thread encodes alone and across several
# of the levels' blocks, text past what a worker compresses in memory (a
# scratch file), bytes that do not compress (stored plain), an empty file
# and a tiny one.
make_files() {
  mkdir -p src
  for i in $(seq 1 3500); do
    printf 'Line %d: every member of a pack is found by its name, case-blind from a to z (%d).\n' "$i" $((i * i % 977))
  done >src/text.txt
  seq 1 620000 >src/big.txt
  head -c 65536 /dev/urandom >src/noise.bin
  : >src/empty.dat
  printf tiny >src/tiny.txt
}

# same_files DIR NAME...: each NAME in DIR is src/NAME byte for byte.
same_files() {
  local dir=$1 name
  shift
  for name; do
    expect_same "src/$name" "$dir/$name"
  done
}
