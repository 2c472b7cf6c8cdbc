# A replaced file keeps its permission bits; a new one follows the umask; a
# file compressed onto itself is read whole first.
stream_input
printf secret >s
chmod 600 s
cp s s.orig
expect_vopack 0 compress --force s s
[[ $(stat -c %a s) == 600 ]] || die "in place: mode $(stat -c %a s)"
expect_vopack 0 decompress --force s s "$(size s.orig)"
expect_same s s.orig
[[ $(stat -c %a s) == 600 ]] || die "in place decompress: mode $(stat -c %a s)"
printf old >kept
chmod 640 kept
expect_vopack 0 compress --force in.txt kept
[[ $(stat -c %a kept) == 640 ]] || die "replaced file: mode $(stat -c %a kept)"
(umask 027 && vopack compress in.txt new027) || die "compress under umask 027"
[[ $(stat -c %a new027) == 640 ]] || die "new file under umask 027: mode $(stat -c %a new027)"
no_temps
