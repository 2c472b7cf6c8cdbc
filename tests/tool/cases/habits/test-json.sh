# test --json: JSON Lines on stdout, each fault of a pack and then the pack
# itself ({"pack", "status": ok, damaged or unreadable, "members",
# "damaged"}); the messages on stderr stay as they are.
printf 'first member' >a.txt
printf 'second member' >b.txt
vopack create -q --store sound.pak a.txt b.txt
cp sound.pak hurt.pak
# The first member's stored bytes start right after the 16-byte header.
printf X | dd of=hurt.pak bs=1 seek=16 conv=notrunc status=none
printf 'no pack at all' >junk.pak
expect_exit 1 vopack test --json sound.pak hurt.pak junk.pak
vopack test -q --json sound.pak
