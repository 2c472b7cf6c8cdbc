# copy checks the bytes it copies against the member CRC, whatever the mode,
# and names the pack they come from.
printf evil >four.bin
makepack bad.pak "$(hex DOC.TXT),four.bin,-,0,badcrc"
for mode in pack none each; do
  expect_exit 1 vopack copy --crc-mode "$mode" bad.pak DOC.TXT "dst-$mode.pak"
  expect_missing "dst-$mode.pak"
done
no_temps
