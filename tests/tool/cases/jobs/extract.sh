# extract on one thread and on several: the same files and the same messages
# in the same order, whatever becomes of each member.
make_mix
same_on_every_core fixture extract mix.pak -C out
same_on_every_core fixture extract --crc-mode each mix.pak -C out
same_on_every_core fixture extract -v mix.pak -C out 'a*' 'b0[1-4]*' '*.ost' 'shared.txt' 'outside.txt'
