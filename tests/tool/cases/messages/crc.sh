# A pack whose only damage is its pack CRC is listed, with a warning and
# exit status 1; every CRC failure names the way on, in one wording.
printf evil >four.bin
printf good >good.bin
makepack crc.pak --bad-pack-crc "$(hex a.txt),good.bin,-,0" "$(hex b.txt),four.bin,-,0,badcrc"
cp crc.pak crc.orig
expect_exit 1 vopack list crc.pak
vopack list -q --crc-mode none crc.pak
expect_exit 1 vopack extract -q crc.pak -C out
expect_missing out
expect_exit 1 vopack add -q crc.pak four.bin
expect_exit 1 vopack cat --crc-mode each crc.pak b.txt >cat.out
expect_exit 1 vopack extract -q --crc-mode each crc.pak -C out
files out
expect_exit 1 vopack copy --crc-mode none crc.pak b.txt new.pak
expect_missing new.pak
# test goes on by itself: no way on there.
expect_exit 1 vopack test crc.pak
expect_same crc.pak crc.orig
