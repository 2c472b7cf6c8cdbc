# compact writes what NewPack and one AddPack per live member write (stored
# bytes copied, never recompressed), and gives back exactly the bytes list
# says the deleted entries hold; delete --compact does both in one change.
JNAME=日本語の名前.txt
seq 1 20000 >a.txt
seq 5 30000 >"$JNAME"
head -c 5000 /dev/urandom >noise.bin
: >empty.dat
seq 7 9000 >b.txt
vopack create p.pak a.txt "$JNAME" noise.bin empty.dat b.txt
vopack delete p.pak "$JNAME" b.txt
cp p.pak old.pak
held=$(vopack list p.pak | sed -n 's/^ *\([0-9]*\)  in 2 deleted entries (vopack compact reclaims them)$/\1/p')
[[ -n $held ]] || die "list does not say what the deleted entries hold"
vopack compact p.pak
pack_reference ref.pak new live old.pak
expect_same p.pak ref.pak
(($(size old.pak) - $(size p.pak) == held)) || die "compact reclaimed $(($(size old.pak) - $(size p.pak))), list said $held"
vopack test -q p.pak
vopack list --all p.pak | grep -q deleted && die "deleted entries left"
# Nothing left to reclaim: compact again gives the same bytes.
vopack compact p.pak
expect_same p.pak ref.pak

# delete --compact: the change and the compaction, one rename.
cp old.pak d.pak
vopack delete --compact d.pak noise.bin
cp old.pak mid.pak
pack_reference mid.pak load del "$(hex noise.bin)"
pack_reference ref-d.pak new live mid.pak
expect_same d.pak ref-d.pak
(($(size d.pak) < $(size old.pak))) || die "delete --compact reclaimed nothing"
vopack list d.pak
no_temps
