# Several members and packs at once: cat writes every member the patterns
# choose, once each, in catalogue order; list takes patterns; copy copies
# every member a pattern chooses; delete deletes what matches and reports
# the rest; test tests every pack and names the damaged ones.
mkdir src
printf 'one\n' >src/a1.txt
printf 'two\n' >src/a2.txt
repeat 3000 'compressible text ' >src/big.txt
printf 'other\n' >src/b.dat
(cd src && vopack create -q ../p.pak a1.txt a2.txt big.txt b.dat)
cp p.pak p.orig

# cat: catalogue order whatever the order of the patterns; a member two
# patterns choose comes once; a pattern that matches nothing fails the run
# after the others are written.
vopack cat p.pak 'B*.DAT' 'a?.TXT' 'a1*' >cat.out
cat src/a1.txt src/a2.txt src/b.dat | cmp -s - cat.out || die "cat of several members"
expect_exit 1 vopack cat p.pak 'a[2-9].txt' 'z*' >cat.out
expect_same src/a2.txt cat.out

# list with patterns: only those members, and their totals.
vopack list p.pak 'a[12].txt' '*.dat' | sed 's/  [0-9-]*T[0-9:]*Z  /  TIME  /'
expect_exit 1 vopack list -q p.pak 'a*' nothing.txt | sed 's/  [0-9-]*T[0-9:]*Z  /  TIME  /'

# copy with a pattern: the bytes TVoPack's AddPack copies, member by member.
vopack copy p.pak 'a[0-9].txt' q.pak
pack_reference ref.pak new copy p.pak "$(hex a1.txt)" "$(hex a1.txt)" copy p.pak "$(hex a2.txt)" "$(hex a2.txt)"
expect_same q.pak ref.pak
# Into a pack that has one of the names already: nothing copied.
cp q.pak q.orig
expect_exit 1 vopack copy p.pak '[ab]*' q.pak
expect_same q.pak q.orig
expect_exit 1 vopack copy p.pak 'x*' q.pak
expect_same q.pak q.orig

# delete: what matches goes, each name that matches nothing is reported.
expect_exit 1 vopack delete p.pak a1.txt nothing.txt 'b*.dat' 'z[0-9]'
cp p.orig r.pak
pack_reference r.pak load del "$(hex a1.txt)" del "$(hex b.dat)"
expect_same p.pak r.pak
# Nothing matches: the pack is left as it was.
cp p.pak p.before
expect_exit 1 vopack delete p.pak nothing.txt
expect_same p.pak p.before

# test: every pack, the damaged one named, exit 1.
head -c -20 q.pak >cut.pak
expect_exit 1 vopack test p.orig cut.pak q.pak
vopack test -q p.orig q.pak
no_temps
