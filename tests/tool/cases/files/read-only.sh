# A pack with the read-only attribute is not changed by any command, though
# its folder would let the rename replace it (Windows; on POSIX systems the
# permission bits, as an unprivileged user: posix/pack-read-only).
only_on windows
printf a >a.txt
printf b >b.txt
vopack create -q p.pak a.txt
vopack create -q other.pak b.txt
cp p.pak p.orig
chmod 444 p.pak
expect_exit 1 vopack add p.pak b.txt -q
expect_same p.pak p.orig
expect_exit 1 vopack delete p.pak a.txt -q
expect_same p.pak p.orig
expect_exit 1 vopack copy other.pak b.txt p.pak -q
expect_same p.pak p.orig
expect_exit 1 vopack create --force p.pak b.txt -q
expect_same p.pak p.orig
no_temps
chmod 644 p.pak
vopack add -q p.pak b.txt
