# Bad usage in our own words, lower case after "vopack: COMMAND: ", with the
# command's usage line, exit 2 and nothing written: wrong options and their
# values, and too few or too many arguments (named).
printf alpha >a.txt
vopack create -q p.pak a.txt
cp p.pak before.pak
expect_exit 2 vopack list p.pak --bogus
expect_exit 2 vopack list p.pak -Z
expect_exit 2 vopack extract p.pak -C
expect_exit 2 vopack list p.pak --crc-mode
expect_exit 2 vopack extract p.pak --force=yes
expect_exit 2 vopack list p.pak --crc-mode sometimes
expect_exit 2 vopack create q.pak a.txt --names loose
for jobs in 0 257 x 4x; do
  expect_exit 2 vopack create q.pak a.txt -j "$jobs"
done
expect_exit 2 vopack extract p.pak --force --skip
expect_exit 2 vopack list
expect_exit 2 vopack cat p.pak
expect_exit 2 vopack copy p.pak a.txt
expect_exit 2 vopack rename p.pak a.txt
expect_exit 2 vopack decompress a.ost out.bin
expect_exit 2 vopack create q.pak
expect_exit 2 vopack compact p.pak q.pak
expect_exit 2 vopack compress a.txt a.ost extra
expect_exit 2 vopack help list cat
expect_same p.pak before.pak
expect_missing q.pak out.bin a.ost
no_temps
