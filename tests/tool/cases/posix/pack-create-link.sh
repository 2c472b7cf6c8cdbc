# A link to an existing file counts as that file: create replaces it only
# with --force, and then through the link, which stays (as OUTPUT of compress
# is written). A link to nothing is refused: creating through it would make a
# file wherever the link says, which nobody asked for.
old_pack
printf notes >notes.txt
ln -s old.pak link.pak
ln -s notes.txt notes.pak
ln -s missing.pak dangling.pak
for target in link.pak notes.pak; do
  vopack create -q "$target" small.txt 2>err.txt && die "create over $target without --force"
  grep -q "exists (--force replaces it): $target" err.txt || die "no clear message: $(cat err.txt)"
done
unchanged
expect_content notes.txt notes
vopack create -q dangling.pak small.txt 2>err.txt && die "create through a link to nothing"
grep -q "cannot create: dangling.pak" err.txt || die "no clear message: $(cat err.txt)"
[[ -L dangling.pak && ! -e missing.pak ]] || die "the link to nothing was followed or replaced"
vopack create -q --force link.pak big.txt || die "create --force through a link failed"
[[ -L link.pak ]] || die "the link was replaced"
vopack list -q old.pak | grep -q big.txt || die "old.pak does not hold the new pack"
no_temps
