# update writes what DelFile and then AddFile write for a member the pack
# holds (a to z case-blind), and AddFile for a new one; a missing pack is
# made. --compact then drops the replaced bytes.
mkdir v1 v2
printf 'first' >v1/a.txt
seq 1 20000 >v1/b.txt
printf 'second, longer' >v2/A.TXT
seq 3 30000 >v2/b.txt
head -c 3000 /dev/urandom >v2/c.bin
: >v2/empty.dat
a=$(hex a.txt) b=$(hex b.txt)
vopack update p.pak v1/a.txt v1/b.txt
pack_reference ref.pak new add "$a" v1/a.txt add "$b" v1/b.txt
expect_same p.pak ref.pak
cp p.pak old.pak
vopack update p.pak v2/A.TXT v2/c.bin v2/b.txt v2/empty.dat -j 2
pack_reference ref.pak load del "$a" add "$(hex A.TXT)" v2/A.TXT add "$(hex c.bin)" v2/c.bin \
  del "$b" add "$b" v2/b.txt add "$(hex empty.dat)" v2/empty.dat
expect_same p.pak ref.pak
vopack cat p.pak a.txt
echo
vopack list p.pak

# --compact: the same change, then the live members only, in one rename.
cp old.pak q.pak
vopack update --compact q.pak v2/A.TXT v2/c.bin v2/b.txt v2/empty.dat
pack_reference ref-q.pak new live ref.pak
expect_same q.pak ref-q.pak
(($(size q.pak) < $(size p.pak))) || die "update --compact reclaimed nothing"
vopack test -q q.pak
no_temps
