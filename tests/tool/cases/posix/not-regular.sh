# Directories, devices and FIFOs as OUTPUT are never replaced, and nothing is
# left.
stream_input
mkdir dir
mkfifo fifo
targets=(dir fifo)
# A device of our own (root can make one): a faulty tool must not be able to
# replace the machine's /dev/null.
if mknod chardev c 1 3 2>/dev/null; then targets+=(chardev); fi
for target in "${targets[@]}"; do
  kind=$(stat -c %F "$target")
  expect_vopack 1 compress in.txt "$target"
  [[ $ERR == *"not a regular file"* ]] || die "no clear message for $target: $ERR"
  [[ $(stat -c %F "$target") == "$kind" ]] || die "$target was replaced"
  expect_vopack 1 decompress in.ost "$target" "$STREAM_SIZE"
done
[[ -z $(ls -A dir) ]] || die "something was written into dir"
no_temps
