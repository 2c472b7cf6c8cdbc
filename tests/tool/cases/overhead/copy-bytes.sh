# compact and copy move stored bytes without reading them through the tool
# where the system can: the packs they give are byte for byte those TVoPack's
# own block-by-block copy gives (pack_reference), for members around the
# padding and the copy block, stored and compressed, into a new pack and into
# one that already holds members; and a damaged member is still refused.
for n in 0 1 15 16 17 32767 32768 32769 200000; do head -c "$n" /dev/urandom >"r$n.bin"; done
seq 1 90000 >seq.txt
names=(r*.bin seq.txt)
vopack create -q -j 1 p.pak "${names[@]}"
vopack delete -q p.pak r16.bin
cp p.pak p.orig

# compact: the live members into a new pack of the same name.
vopack compact -q p.pak
pack_reference ref-compact.pak new live p.orig
expect_same p.pak ref-compact.pak

# copy into a new pack and into a pack with members already.
vopack copy -q p.orig '*' new.pak
steps=(new)
for name in "${names[@]}"; do
  [[ $name == r16.bin ]] && continue
  steps+=(copy p.orig "$(hex "$name")" "$(hex "$name")")
done
pack_reference ref-new.pak "${steps[@]}"
expect_same new.pak ref-new.pak
printf 'already here\n' >first.txt
vopack create -q old.pak first.txt
cp old.pak ref-old.pak
vopack copy -q p.orig 'r3*' old.pak
pack_reference ref-old.pak load copy p.orig "$(hex r32767.bin)" "$(hex r32767.bin)" \
  copy p.orig "$(hex r32768.bin)" "$(hex r32768.bin)" copy p.orig "$(hex r32769.bin)" "$(hex r32769.bin)"
expect_same old.pak ref-old.pak
vopack test -q old.pak

# A member whose bytes no longer match its CRC is not copied with a new one.
makepack damaged.pak "$(hex r200000.bin),r200000.bin,-,0,badcrc"
expect_exit 1 vopack copy -q damaged.pak '*' out.pak
expect_missing out.pak
no_temps
