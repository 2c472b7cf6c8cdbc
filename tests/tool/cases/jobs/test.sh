# test on one thread and on several: each fault named in turn, each pack's
# verdict after its faults, the same with --json.
make_mix
printf 'no pack at all' >fixture/junk.pak
makepack fixture/crc.pak --bad-pack-crc "$(hex a.txt),t.ost,$(size fixture/src/text.txt),1"
same_on_every_core fixture test mix.pak
same_on_every_core fixture test good.pak crc.pak mix.pak junk.pak good.pak
same_on_every_core fixture test --json good.pak crc.pak mix.pak junk.pak
