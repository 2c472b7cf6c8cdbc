# Four entries over one stream (and one on its own): a few bytes of pack must
# not become many times as many bytes of files.
printf evil >four.bin
repeat 512 good >other.bin
makepack shared.pak "$(hex a.txt),four.bin,-,0" "$(hex b.txt),four.bin,-,0,offset=0" \
  "$(hex c.txt),four.bin,-,0,offset=0" "$(hex d.txt),four.bin,-,0,offset=0" "$(hex ok.txt),other.bin,-,0"
expect_exit 1 vopack test shared.pak
expect_exit 1 vopack extract shared.pak -C shared
files shared
expect_exit 1 vopack cat shared.pak b.txt
# Two entries over one stream after the pack CRC (16 + 0 + 2 * 48 + 2 = 98
# bytes in): outside the data area and shared, so neither is extracted.
makepack sharedout.pak "$(hex a.txt),four.bin,-,0,trailer" "$(hex b.txt),four.bin,-,0,offset=98"
expect_exit 1 vopack extract sharedout.pak -C sharedout
[[ ! -d sharedout ]] || files sharedout
no_temps
