# cat on one thread and on several: the same bytes in catalogue order (a
# damaged member's up to the damage, as streamed) and the same messages.
make_mix
SUM_STDOUT=1
same_on_every_core fixture cat mix.pak '*'
same_on_every_core fixture cat --crc-mode each mix.pak '*'
same_on_every_core fixture cat mix.pak 'c0[1-3]*' broken.txt 'a*'
