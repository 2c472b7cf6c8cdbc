# Options may come before the command's name, read as if they followed it:
# -q, -v and -h, and any option of the command, with its value ("-C out").
# One the command does not take is refused as it is after the name.
printf alpha >a.txt
printf beta >b.txt
vopack create -q p.pak a.txt b.txt
vopack -q cat p.pak a.txt
echo
vopack --quiet test p.pak
vopack -q -C out extract p.pak
expect_content out/a.txt alpha
expect_content out/b.txt beta
vopack -C first -C second extract p.pak  # given twice, the last one counts
expect_content second/b.txt beta
expect_missing first
vopack -- cat p.pak b.txt
echo
expect_exit 2 vopack --store list p.pak
expect_exit 2 vopack -C out crc a.txt
expect_exit 2 vopack -q -v test p.pak
expect_exit 2 vopack -q
expect_exit 2 vopack --bogus
no_temps . out second
