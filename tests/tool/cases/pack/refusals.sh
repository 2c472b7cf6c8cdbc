# Names the pack would not keep as given are refused before anything is
# written: the pack stays byte for byte what it was.
mkdir src src2
printf a >src/a.txt
printf b >src/b.txt
printf A >src2/A.TXT
printf b >src2/b.txt
printf b >src/b.text
printf 22 >src/abcdefghijklmnopqrstuv.c
: >src/café.txt
vopack create p.pak src/a.txt
cp p.pak p.orig
for arguments in src2/A.TXT "src/b.txt src2/b.txt" src/b.text src/abcdefghijklmnopqrstuv.c \
  "src/b.txt --name x.txt src/a.txt" src/missing.txt src/café.txt; do
  # shellcheck disable=SC2086 # one argument list per word list
  expect_exit 1 vopack add p.pak $arguments
  expect_same p.pak p.orig
done
expect_exit 1 vopack create p.pak src/b.txt
expect_exit 1 vopack delete p.pak nothing.txt
expect_same p.pak p.orig
expect_exit 1 vopack copy p.pak a.txt p.pak
expect_exit 1 vopack create q.pak src/a.txt src2/A.TXT
printf 'no pack' >junk
expect_exit 1 vopack add junk src/b.txt
expect_missing q.pak
no_temps
