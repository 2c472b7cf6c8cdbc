# list, test, extract and cat on a pack written field by field.
make_fixture
vopack list good.pak
vopack list --all --json good.pak
vopack test good.pak

vopack extract good.pak -C out
for name in "$JNAME" empty.dat noise.bin; do
  expect_same "src/$name" "out/$name"
  [[ $(mtime "out/$name") == 2020-01-02T03:04:05Z ]] || die "$name: time $(mtime "out/$name")"
done
# Existing files: kept and reported, kept quietly, or replaced.
printf mine >out/noise.bin
expect_exit 1 vopack extract good.pak -C out
vopack extract good.pak --skip -C out
expect_content out/noise.bin mine
vopack extract good.pak --force -C out
expect_same src/noise.bin out/noise.bin

# Patterns, case-blind; one that matches nothing is an error.
vopack extract good.pak "*.TXT" -C some
files some
expect_exit 1 vopack extract good.pak "?oise.bin" nothing.here -C some
expect_same src/noise.bin some/noise.bin

vopack cat good.pak "日本語テキスト.TXT" >cat.out
expect_same "src/$JNAME" cat.out
expect_exit 1 vopack cat good.pak missing.txt
