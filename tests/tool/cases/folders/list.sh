# -T LIST: one path per line (a folder is walked), optionally a TAB and the
# member name to give it; "-" reads the list from standard input; CR LF line
# ends and empty lines are taken; the FILE arguments come first.
mkdir -p d/sub
printf 1 >d/one.txt
printf 2 >d/sub/two.txt
printf 3 >three.txt
printf 'three.txt\r\n\nd/one.txt\t日本語.txt\r\nd/sub\n' >files.lst
vopack create p.pak -T files.lst -q
names p.pak
printf 'd/one.txt\tfirst.txt\nd/sub/two.txt\n' | vopack create q.pak three.txt -T - -q
names q.pak
pack_reference ref.pak new add "$(hex three.txt)" three.txt add "$(hex first.txt)" d/one.txt \
  add "$(hex two.txt)" d/sub/two.txt
expect_same q.pak ref.pak

# A TAB name for a folder, a missing list, and no FILE at all are refused.
printf 'd\tx.txt\n' | expect_exit 1 vopack create r.pak -T -
expect_exit 1 vopack create r.pak -T missing.lst
expect_exit 2 vopack create r.pak
expect_missing r.pak
no_temps
