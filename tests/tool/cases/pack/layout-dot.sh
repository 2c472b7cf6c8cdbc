# A name that starts with ".": stored with an empty base, read back as ".hid".
printf evil >four.bin
makepack dot.pak "$(hex .hid),four.bin,-,0"
vopack list dot.pak
vopack extract dot.pak -C dot
expect_content dot/.hid evil
no_temps
