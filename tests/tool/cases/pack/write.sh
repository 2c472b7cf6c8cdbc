# create, add, delete and copy write exactly the packs TVoPack writes for the
# same operations in the same order (pack_reference); -j 1 and -j 4 agree.
make_fixture
printf tiny >src/tiny.txt
cp "src/$JNAME" src/text.txt
text=$(hex text.txt) empty=$(hex empty.dat) noise=$(hex noise.bin) tiny=$(hex tiny.txt)
vopack create one.pak src/text.txt src/empty.dat src/noise.bin -j 1
vopack create four.pak src/text.txt src/empty.dat src/noise.bin -j 4
expect_same one.pak four.pak
pack_reference ref.pak new add "$text" src/text.txt add "$empty" src/empty.dat add "$noise" src/noise.bin
expect_same one.pak ref.pak

# Beyond what a thread compresses in memory (4 MiB): text, and noise that
# does not compress.
cat src/text.txt src/text.txt >src/big.txt
head -c 4718600 /dev/urandom >src/big.bin
vopack create big1.pak src/big.txt src/big.bin src/tiny.txt -j 1
vopack create big4.pak src/big.txt src/big.bin src/tiny.txt -j 4
expect_same big1.pak big4.pak
pack_reference ref-big.pak new add "$(hex big.txt)" src/big.txt add "$(hex big.bin)" src/big.bin add "$tiny" src/tiny.txt
expect_same big1.pak ref-big.pak

# A single large member is compressed on every core the pack is given.
vopack create single1.pak src/big.txt -j 1
vopack create single2.pak src/big.txt -j 2
expect_same single1.pak single2.pak
pack_reference ref-single.pak new add "$(hex big.txt)" src/big.txt
expect_same single1.pak ref-single.pak

vopack create stored.pak --store src/text.txt
pack_reference ref-stored.pak new store "$text" src/text.txt
expect_same stored.pak ref-stored.pak

vopack add one.pak src/tiny.txt
pack_reference ref.pak load add "$tiny" src/tiny.txt
expect_same one.pak ref.pak
vopack delete one.pak "NOISE.*"
pack_reference ref.pak load del "$noise"
expect_same one.pak ref.pak
vopack copy one.pak TEXT.TXT other.pak copy.txt
pack_reference ref-other.pak new copy ref.pak "$text" "$(hex copy.txt)"
expect_same other.pak ref-other.pak
vopack copy one.pak tiny.txt other.pak
pack_reference ref-other.pak load copy ref.pak "$tiny" "$tiny"
expect_same other.pak ref-other.pak

# What went in comes out: a Japanese name, an empty file, a few MiB of text.
vopack create jp.pak "src/$JNAME" src/empty.dat src/noise.bin
vopack test jp.pak
vopack extract jp.pak -C out
for name in "$JNAME" empty.dat noise.bin; do
  expect_same "src/$name" "out/$name"
done
vopack list jp.pak
no_temps
