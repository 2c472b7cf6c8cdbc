# extract -C DIR makes DIR and every missing folder above it, as unzip -d and
# 7z x -o do; a folder that exists is used as it is.
printf x >x.txt
vopack create -q p.pak x.txt
vopack extract -q p.pak -C a/b/c
mkdir d
vopack extract -q p.pak -C d/e/f/
vopack extract -q p.pak -C d/e
rm x.txt p.pak
files
if [[ $VOPACK_PLATFORM == posix ]]; then
  printf x >x.txt
  vopack create -q p.pak x.txt
  vopack extract -q p.pak -C "$PWD/g/h"
  expect_content g/h/x.txt x
fi
