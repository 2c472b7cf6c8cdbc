# A link in the way of OUTPUT exists: kept without --force (a link to nothing
# too); --force replaces the link itself by the result, never writing through
# it, as gzip -f and zstd -f do.
stream_input
mkdir real
printf old >real/file
ln -s real/file link
expect_vopack 1 compress in.txt link
[[ $ERR == *"exists (--force replaces it): link"* ]] || die "no clear message: $ERR"
[[ -L link ]] || die "the link was replaced without --force"
expect_vopack 0 compress --force in.txt link
[[ ! -L link ]] || die "the link stayed"
expect_same link in.ost
expect_content real/file old
ln -s missing dangling
expect_vopack 1 decompress in.ost dangling "$STREAM_SIZE"
[[ -L dangling && ! -e missing ]] || die "a dangling link was followed or replaced"
expect_vopack 0 decompress --force in.ost dangling "$STREAM_SIZE"
[[ ! -L dangling && ! -e missing ]] || die "a dangling link was followed or kept"
expect_same dangling in.txt
no_temps . real
