# One overwrite rule for every command that writes a file: an existing one is
# kept unless --force. compress and decompress refuse their OUTPUT as gzip
# and zstd do; extract names one file in the way, counts several (-v names
# each), and --skip keeps them quietly.
printf 'old output' >kept
repeat 500 'the same line again and again ' >in.txt
vopack compress in.txt in.ost
expect_exit 1 vopack compress in.txt kept
expect_exit 1 vopack decompress in.ost kept "$(size in.txt)"
expect_content kept 'old output'
vopack compress --force in.txt kept
expect_same in.ost kept
vopack decompress -f in.ost kept "$(size in.txt)"
expect_same in.txt kept
# The input as its own OUTPUT is replaced only when forced, and read whole first.
cp in.txt self
expect_exit 1 vopack compress self self
expect_same in.txt self
vopack compress --force self self
expect_same in.ost self

printf a >a.txt
printf b >b.txt
printf c >c.txt
vopack create -q p.pak a.txt b.txt c.txt
expect_exit 1 vopack extract p.pak
expect_exit 1 vopack extract p.pak b.txt
expect_exit 1 vopack extract -v p.pak
vopack extract --skip p.pak
printf changed >b.txt
vopack extract --force p.pak b.txt
expect_content b.txt b
no_temps
