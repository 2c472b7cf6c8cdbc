# What compact cannot do leaves the pack as it was: two members of one name
# (one would be lost), a damaged member under --crc-mode each, no pack.
printf one >a.txt
makepack twins.pak "$(hex a.txt),a.txt,-,0" ",a.txt,-,0" "$(hex a.txt),a.txt,-,0"
cp twins.pak twins.orig
expect_exit 1 vopack compact twins.pak
expect_same twins.pak twins.orig
makepack damaged.pak "$(hex a.txt),a.txt,-,0,badcrc" ",a.txt,-,0"
cp damaged.pak damaged.orig
expect_exit 1 vopack compact --crc-mode each damaged.pak
expect_same damaged.pak damaged.orig
expect_exit 1 vopack compact missing.pak
expect_missing missing.pak
expect_exit 2 vopack compact twins.pak extra
no_temps
