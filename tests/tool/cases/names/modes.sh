# --names: strict (the default) refuses every name the pack cannot hold and
# writes nothing; skip leaves those files out, names them, packs the rest
# and exits 1; short gives each a name that fits, printed "PATH -> NAME"
# and kept in the pack. Names that fit keep them; a clash gets ~1, ~2, ...
mkdir -p src/x src/y other
printf rc >src/.bashrc
repeat 300 'compressible ' >src/README.Debian.gz
head -c 5000 /dev/urandom >src/abcdefghijklmnopqrstuvwxyZ.c
: >src/abcdefghijklmnopqrstuvwxyz.c
printf tex >src/b.tex
printf text >src/b.text
printf café >src/café.txt
printf x >src/x/a.txt
printf y >src/y/A.TXT
printf 日本 >"src/日本語の長いファイル名です.テキスト"

for mode in strict skip; do
  expect_exit 1 vopack create "$mode.pak" --names "$mode" src -q
done
expect_missing strict.pak
names skip.pak
pack_reference ref-skip.pak new add "$(hex b.tex)" src/b.tex add "$(hex a.txt)" src/x/a.txt
expect_same skip.pak ref-skip.pak

vopack create short.pak --names short src -q
# pack_reference takes its paths through the ANSI code page under Wine:
# copies under plain names.
cp -p src/café.txt cafe.txt
cp -p "src/日本語の長いファイル名です.テキスト" japanese.txt
names short.pak
pack_reference ref.pak new add "$(hex bashrc)" src/.bashrc add "$(hex README_Debian.gz)" src/README.Debian.gz \
  add "$(hex abcdefghijklmnopqrstu.c)" src/abcdefghijklmnopqrstuvwxyZ.c \
  add "$(hex 'abcdefghijklmnopqrs~1.c')" src/abcdefghijklmnopqrstuvwxyz.c \
  add "$(hex b.tex)" src/b.tex add "$(hex 'b~1.tex')" src/b.text add "$(hex caf_.txt)" cafe.txt \
  add "$(hex a.txt)" src/x/a.txt add "$(hex 'A~1.TXT')" src/y/A.TXT \
  add 93fa967b8cea82cc92b782a2837483408343838b2e8365 japanese.txt
expect_same short.pak ref.pak

# Added to a pack, a short name also steers clear of the members; a name
# that fits but is taken is shortened too.
printf new >other/README.Debian.gz
printf new >other/a.txt
vopack add short.pak --names short other/README.Debian.gz other/a.txt -q
pack_reference ref.pak load add "$(hex 'README_Debian~1.gz')" other/README.Debian.gz add "$(hex 'a~2.txt')" other/a.txt
expect_same short.pak ref.pak
vopack list short.pak --json | tail -n 2 | cut -d, -f2
no_temps
