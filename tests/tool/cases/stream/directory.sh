# A directory as OUTPUT is refused and kept as it is; as INPUT, refused.
printf 123456789 >digits.txt
mkdir dir
expect_exit 1 vopack compress digits.txt dir
expect_exit 1 vopack decompress digits.txt dir 9
expect_exit 1 vopack compress dir out.ost
expect_exit 1 vopack crc dir
[[ -d dir && -z $(ls -A dir) ]] || die "dir replaced or written into"
expect_missing out.ost
no_temps
