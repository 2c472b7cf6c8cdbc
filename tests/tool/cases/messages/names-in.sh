# Names that some system's extraction could not write back under the same
# name are refused wherever a name enters a pack (create, add, update,
# rename NEW, copy NEW_NAME), each with its own reason, before anything is
# written. --name gives them, so the case runs alike on every system.
printf x >x.txt
vopack create -q p.pak x.txt
cp p.pak p.orig
tab=$(printf 'tab\tx.txt')
for name in a:b.txt "$tab" CON.txt nul Com3 'q?.txt' 'a*b.txt' 'a<b' 'a"b' 'a|b' a.b. 'sp ' 'a\b' \
  1234567890123456789012 123456789012345678901234567 1234567890123456789012.txt; do
  expect_exit 1 vopack create n.pak x.txt --name "$name"
done
expect_missing n.pak
expect_exit 1 vopack add p.pak x.txt --name AUX.log
expect_exit 1 vopack update p.pak x.txt --name 'lpt1'
expect_exit 1 vopack rename p.pak x.txt 'x?.txt'
expect_exit 1 vopack copy p.pak x.txt q.pak 'a:b'
expect_exit 1 vopack copy p.pak x.txt p.pak 'prn.txt'
expect_same p.pak p.orig
expect_missing q.pak
no_temps
# What stays accepted: the device name inside a longer one, a space inside,
# 21 bytes without a dot, ソ (0x5C as its trail byte) and － ("|" as its
# trail byte), and names already in a pack looked up to be renamed away.
vopack create -q ok.pak x.txt --name console
vopack add -q ok.pak x.txt --name 'a b.txt'
vopack add -q ok.pak x.txt --name 123456789012345678901
vopack add -q ok.pak x.txt --name ソ.txt
vopack add -q ok.pak x.txt --name －.txt
vopack list -q ok.pak
