# Missing files and bad arguments: exit 1 for what failed, 2 for bad usage,
# and no output file in either case.
printf 123456789 >digits.txt
expect_exit 1 vopack crc digits.txt no-such-file
expect_exit 1 vopack compress no-such-file out.ost
expect_exit 1 vopack decompress no-such-file out.bin 10
for size in -1 12x 2147483648 ""; do
  expect_exit 2 vopack decompress digits.txt out.bin "$size"
done
expect_exit 2 vopack compress digits.txt
expect_exit 2 vopack crc
expect_exit 2 vopack frobnicate
expect_exit 2 vopack
expect_missing out*
