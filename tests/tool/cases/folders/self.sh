# The pack being written is never packed into itself, however it is named
# (create --force over it, add of its folder), nor the tool's temporary
# files; each is reported and the rest is packed.
mkdir d
printf 1 >d/one.txt
printf 2 >d/two.txt
vopack create all.pak d/one.txt -q
vopack create --force all.pak d/one.txt d/two.txt all.pak -q
names all.pak
pack_reference ref.pak new add "$(hex one.txt)" d/one.txt add "$(hex two.txt)" d/two.txt
expect_same all.pak ref.pak

mv all.pak d/
printf left >d/.vp0123456789
printf 3 >d/three.dat
cp d/all.pak ref.pak
vopack add d/all.pak d -x '*.txt' -q
pack_reference ref.pak load add "$(hex three.dat)" d/three.dat
expect_same d/all.pak ref.pak

# add makes a missing pack, as create would, and only when it can add.
vopack add new.pak d/one.txt -q
pack_reference ref-new.pak new add "$(hex one.txt)" d/one.txt
expect_same new.pak ref-new.pak
printf x >d/long.text
expect_exit 1 vopack add bad.pak d/long.text
expect_missing bad.pak
no_temps
