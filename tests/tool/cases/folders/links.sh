# Beneath a folder, a symbolic link to a regular file is followed (the
# member holds the file's bytes); a link to a folder, a link to nothing and
# a FIFO are reported and left out, and the rest is packed.
only_on posix
mkdir -p d/sub
printf target >d/sub/file.txt
ln -s sub/file.txt d/link.txt
ln -s sub d/folder-link
ln -s nowhere d/dangling
mkfifo d/fifo
vopack create p.pak d -q
names p.pak
vopack extract p.pak -C out -q
expect_content out/link.txt target
expect_content out/file.txt target
