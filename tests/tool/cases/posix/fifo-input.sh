# A FIFO without a writer as INPUT is refused at once, not waited on.
stream_input
mkfifo fifo
expect_vopack 1 compress fifo out
[[ $ERR == *"not a regular file: fifo"* ]] || die "compress: $ERR"
expect_vopack 1 decompress fifo out 10
expect_vopack 1 crc in.txt fifo
[[ $(cat out.txt) == *"  in.txt" && $ERR == *"not a regular file: fifo"* ]] || die "crc: $ERR"
expect_missing out
no_temps
