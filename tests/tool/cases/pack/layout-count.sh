# FileNum counts three entries where two are: damage, not "no pack".
printf evil >four.bin
repeat 512 good >other.bin
makepack count.pak --filenum=3 "$(hex a.txt),four.bin,-,0" "$(hex b.txt),other.bin,-,0"
for mode in pack none each; do
  expect_exit 1 vopack list --crc-mode "$mode" count.pak
done
expect_exit 1 vopack test count.pak
no_temps
