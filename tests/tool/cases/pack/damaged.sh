# Damage the pack CRC, member CRCs and compressed streams show; not packs and
# cut packs.
make_fixture
printf evil >four.bin
makepack crc.pak --bad-pack-crc "$(hex ok.txt),four.bin,-,0,badcrc" \
  "$(hex z.txt),text.ost,$(($(size "src/$JNAME") - 1)),1" "$(hex no.crc),four.bin,-,0,nocrc"
# Only the pack CRC stops nothing from being listed: a warning, exit status 1.
expect_exit 1 vopack list crc.pak
vopack list --crc-mode none crc.pak
# A member without a CRC is not reported.
expect_exit 1 vopack test crc.pak
# Member checks: the damaged members leave no file, the other comes out.
expect_exit 1 vopack extract --crc-mode each crc.pak -C out
files out

printf 'this is no pack at all' >junk
expect_exit 1 vopack list junk
head -c -30 good.pak >cut.pak
expect_exit 1 vopack list cut.pak
expect_exit 1 vopack list --crc-mode none cut.pak
expect_exit 1 vopack list no-such.pak
