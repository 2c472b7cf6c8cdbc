# A list may be a pipe, as tar takes it: -T <(find ...) or a FIFO; a folder
# or a device as the list is refused with its reason.
mkdir -p d
printf 1 >d/one.txt
printf 2 >d/two.txt
vopack create p.pak -T <(find d -name '*.txt' | sort) -q
vopack list -q p.pak | awk '{ print $5 }'
mkfifo names.fifo
printf 'd/two.txt\tsecond.txt\n' >names.fifo &
vopack create q.pak -T names.fifo -q
wait
vopack list -q q.pak | awk '{ print $5 }'
expect_exit 1 vopack create r.pak -T d
expect_exit 1 vopack create r.pak -T /dev/zero
expect_missing r.pak
