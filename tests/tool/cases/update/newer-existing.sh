# --newer replaces a member only with a file written after it; --existing
# only replaces, never adds (nor makes a pack). An update that changes
# nothing leaves the pack as it was.
printf old >a.txt
printf old >b.txt
touch -d '2020-01-01 00:00:00 UTC' a.txt b.txt
vopack create p.pak a.txt b.txt
cp p.pak old.pak
printf new >a.txt
printf new >b.txt
printf new >c.txt
touch -d '2019-06-01 00:00:00 UTC' a.txt
touch -d '2021-06-01 00:00:00 UTC' b.txt
# a.txt is older than its member, b.txt newer, c.txt not in the pack.
vopack update --newer p.pak a.txt b.txt c.txt
cp old.pak ref.pak
pack_reference ref.pak load del "$(hex b.txt)" add "$(hex b.txt)" b.txt add "$(hex c.txt)" c.txt
expect_same p.pak ref.pak
# The same times again: nothing is newer, the pack is untouched.
cp p.pak mid.pak
vopack update --newer p.pak a.txt b.txt c.txt
expect_same p.pak mid.pak

cp old.pak e.pak
vopack update --existing e.pak a.txt c.txt
cp old.pak ref-e.pak
pack_reference ref-e.pak load del "$(hex a.txt)" add "$(hex a.txt)" a.txt
expect_same e.pak ref-e.pak
cp old.pak f.pak
vopack update --existing f.pak c.txt
expect_same f.pak old.pak
expect_exit 1 vopack update --existing missing.pak a.txt
expect_missing missing.pak
# Both: only a member older than its file.
cp old.pak g.pak
vopack update --newer --existing g.pak a.txt b.txt c.txt
cp old.pak ref-g.pak
pack_reference ref-g.pak load del "$(hex b.txt)" add "$(hex b.txt)" b.txt
expect_same g.pak ref-g.pak
vopack list g.pak
no_temps
