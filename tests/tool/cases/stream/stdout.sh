# Output lost on standard output is a failure, and said so.
printf 123456789 >digits.txt
expect_exit 1 vopack crc digits.txt >/dev/full
expect_exit 1 vopack --help >/dev/full
