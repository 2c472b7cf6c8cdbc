# Two entries named A.TXT: lookups find the first; --force never puts the
# hidden one's bytes in its place.
printf evil >four.bin
repeat 512 good >other.bin
makepack dup.pak "$(hex A.TXT),four.bin,-,0" "$(hex A.TXT),other.bin,-,0"
for _ in 1 2; do
  expect_exit 1 vopack extract --force dup.pak -C dup
  expect_content dup/A.TXT evil
done
no_temps . dup
