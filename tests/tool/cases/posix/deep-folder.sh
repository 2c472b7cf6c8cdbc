# A folder deeper than one path can name (PATH_MAX) is walked all the same,
# each folder read through its open descriptor, as tar walks: every file
# beneath it is packed (not "left out: ...: not a regular file"), and add
# and update open them there too.
long=$(printf 'f%.0s' {1..200})
mkdir d
(
  cd d
  for _ in $(seq 1 25); do
    mkdir "$long"
    cd "$long"
  done
  printf 'deep down' >deep.txt
  printf 'deeper still' >later.txt
  mkfifo pipe
)
printf near >d/near.txt
vopack create p.pak d -x later.txt -x pipe -q
vopack list -q p.pak | awk '{ print $5 }'
vopack update p.pak d -x near.txt -x pipe -q
vopack list -q p.pak | awk '{ print $5 }'
vopack extract p.pak -C out -q
expect_content out/deep.txt 'deep down'
expect_content out/later.txt 'deeper still'
expect_content out/near.txt near
# What cannot be packed down there is still reported, by its whole path.
vopack create q.pak d -x '*.txt' -q 2>&1 | sed "s/$long/LONG/g"
