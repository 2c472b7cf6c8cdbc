# A link given as OUTPUT is written through: the file it names gets the
# result, the link stays, and the temporary file went beside the file. A link
# to nothing is refused.
stream_input
mkdir real
printf old >real/file
ln -s real/file link
expect_vopack 0 compress in.txt link
[[ -L link ]] || die "the link was replaced"
expect_same real/file in.ost
ln -s missing dangling
expect_vopack 1 compress in.txt dangling
[[ -L dangling && ! -e missing ]] || die "a dangling link was followed or replaced"
no_temps . real
