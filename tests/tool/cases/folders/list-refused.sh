# A list read from standard input leaves nothing of it to be a file: "-" in
# such a list is refused (in a list file it is standard input, named by its
# TAB name). A line holding a NUL byte names no file (the name would end
# there): refused, with its number. Nothing is written.
printf a >a.txt
printf -- '-\tx.txt\n' | expect_exit 1 vopack create p.pak -T -
printf 'a.txt\nb.txt\0evil.txt\n' >zero.lst
expect_exit 1 vopack create p.pak -T zero.lst
printf 'a.txt\0\n' | expect_exit 1 vopack create p.pak -T -
expect_missing p.pak
printf -- 'a.txt\n-\tin.txt\n' >dash.lst
printf 'from standard input' | vopack create q.pak -T dash.lst -q
names q.pak
vopack cat q.pak in.txt
echo
no_temps
