# compress and decompress through pipes ("-" as INPUT and OUTPUT), the same
# stream as from and to files; a damaged stream on standard input fails.
repeat 30000 'through a pipe and back ' >text.txt
vopack compress text.txt file.ost
vopack compress - pipe.ost <text.txt
expect_same file.ost pipe.ost
vopack compress text.txt - >out.ost
expect_same file.ost out.ost
# -j threads read standard input too; the stream is the same.
# shellcheck disable=SC2002 # a pipe, not a file, on standard input
cat text.txt | vopack compress -j 4 - - | cmp -s - file.ost || die "compress - - differs"
size=$(size text.txt)
# shellcheck disable=SC2002 # a pipe, not a file, on standard input
cat file.ost | vopack decompress - - "$size" | cmp -s - text.txt || die "decompress - - differs"
vopack decompress - back.txt "$size" <file.ost
expect_same text.txt back.txt
# Empty in, empty out.
: | vopack compress - - | cmp -s - /dev/null || die "empty stream"
# A damaged stream: exit 1, named as standard input.
head -c 100 file.ost >cut.ost
expect_exit 1 vopack decompress - back2.txt "$size" <cut.ost
expect_missing back2.txt
expect_exit 1 vopack decompress - - "$size" <cut.ost >/dev/null
# A pack and a CRC read from standard input.
vopack create -q p.pak text.txt
vopack list -q - <p.pak | sed 's/  [0-9-]*T[0-9:]*Z  /  TIME  /'
vopack crc - <text.txt
no_temps
