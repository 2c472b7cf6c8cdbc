# "123456789" read as a stream: two literals, then a match 8 bytes back.
printf 123456789 >digits.ost
expect_exit 1 vopack decompress digits.ost digits.out 100
# A sound stream with the wrong size, over an existing output file (--force):
# refused, and the file kept.
repeat 300 0123456789 >text.txt
printf keep >text.out
vopack compress text.txt text.ost
expect_exit 1 vopack decompress --force text.ost text.out 4000
expect_exit 1 vopack decompress --force text.ost text.out 2999
expect_content text.out keep
# and no other output, whole or in part
files
