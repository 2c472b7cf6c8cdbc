# rename changes the catalogue entry only, as RenameFile does: the member's
# bytes and every other field stay. A change of case is a rename too.
JNAME=日本語の名前.txt
seq 1 20000 >a.txt
printf two >b.txt
vopack create p.pak a.txt b.txt
cp p.pak ref.pak
vopack rename p.pak A.TXT "$JNAME"
pack_reference ref.pak load rename "$(hex a.txt)" 93fa967b8cea82cc96bc914f2e747874
expect_same p.pak ref.pak
vopack rename p.pak b.txt B.TXT
pack_reference ref.pak load rename "$(hex b.txt)" "$(hex B.TXT)"
expect_same p.pak ref.pak
# Only the entries' names differ from the pack before.
(($(size p.pak) == $(size ref.pak))) || die "the pack changed size"
vopack test -q p.pak
vopack cat p.pak "$JNAME" | cmp - a.txt
vopack list p.pak
no_temps
