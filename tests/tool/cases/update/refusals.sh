# Names are checked before anything is written: a name the pack cannot
# hold, two files of one name, a missing file; the pack stays as it was.
mkdir d1 d2
printf a >d1/a.txt
printf b >d2/a.txt
printf c >d1/long.text
vopack create p.pak d1/a.txt
cp p.pak p.orig
expect_exit 1 vopack update p.pak d1/a.txt d2/a.txt
expect_exit 1 vopack update p.pak d1/long.text
expect_exit 1 vopack update p.pak d1/missing.txt
expect_same p.pak p.orig
expect_exit 2 vopack update p.pak
no_temps
