# A new name that the pack cannot hold as given, one another member has,
# or an old name no member has: refused, the pack untouched.
printf one >a.txt
printf two >b.txt
vopack create p.pak a.txt b.txt
cp p.pak p.orig
for names in "a.txt B.TXT" "a.txt a.text" "a.txt abcdefghijklmnopqrstuv.c" "a.txt .txt" "a.txt sub/c.txt" \
  "a.txt café.txt" "missing.txt c.txt" "a.txt ''"; do
  eval "expect_exit 1 vopack rename p.pak $names"
  expect_same p.pak p.orig
done
expect_exit 2 vopack rename p.pak a.txt
no_temps
