# A member whose stored bytes lie after the pack CRC, outside the data area
# (every CRC right): it reads, but test reports it and a change, which would
# write over it, is refused with the pack left as it was.
printf evil >four.bin
printf 'a new member' >new.txt
makepack outside.pak "$(hex old.txt),four.bin,-,0,trailer"
cp outside.pak outside.orig
expect_exit 1 vopack test outside.pak
vopack cat outside.pak old.txt >cat.out
expect_content cat.out evil
expect_exit 1 vopack add outside.pak new.txt
expect_same outside.pak outside.orig
expect_exit 1 vopack delete outside.pak old.txt
expect_same outside.pak outside.orig
makepack four.pak "$(hex x.txt),four.bin,-,0"
expect_exit 1 vopack copy four.pak x.txt outside.pak
expect_same outside.pak outside.orig
no_temps
