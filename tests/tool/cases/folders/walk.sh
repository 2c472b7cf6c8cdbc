# A folder gives every regular file beneath it, by path in byte order
# ("d/a.txt" before "d/a/..." as "." sorts before "/"), each under its base
# name; -x leaves out base names that match; the pack is byte for byte what
# TVoPack writes for the same files in that order.
mkdir -p d/a/deep d/b d/z
repeat 2000 $'every file beneath the folder\n' >d/a/deep/text.txt
head -c 70000 /dev/urandom >d/b/noise.bin
: >d/z/empty.dat
printf one >d/a.txt
printf two >d/B.log
printf 日本 >"d/a/日本語.txt"
printf skip >d/a/skip.tmp
printf also >d/z/also.TMP
vopack create p.pak d -x '*.tmp' -q
names p.pak
# pack_reference takes paths through the ANSI code page under Wine.
cp -p "d/a/日本語.txt" jp.txt
pack_reference ref.pak new add "$(hex B.log)" d/B.log add "$(hex a.txt)" d/a.txt \
  add "$(hex text.txt)" d/a/deep/text.txt add 93fa967b8cea2e747874 jp.txt \
  add "$(hex noise.bin)" d/b/noise.bin add "$(hex empty.dat)" d/z/empty.dat
expect_same p.pak ref.pak

# Folders and files mix, in the order given; a trailing separator changes
# nothing; -x is repeatable and also leaves out a file named as such.
vopack create q.pak d/b/ d/a.txt d/z -x 'also.*' -x a.txt -q
names q.pak
vopack add q.pak d/a -x '[r-s]*' -q
names q.pak
vopack extract q.pak -C out -q
expect_same d/b/noise.bin out/noise.bin
expect_same d/a/deep/text.txt out/text.txt
expect_same d/z/empty.dat out/empty.dat

# An empty folder gives nothing to pack: refused (folders/nothing.sh).
mkdir none
vopack create e.pak none -q 2>/dev/null && die "an empty folder made a pack"
expect_missing e.pak
no_temps
