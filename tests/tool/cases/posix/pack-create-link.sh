# A link in the way of a new pack (to a file or to nothing) exists: create
# replaces it only with --force, and then the link itself goes, never written
# through: the file it names stays as it was, and a link to nothing makes no
# file wherever it points.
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
grep -q "exists (--force replaces it): dangling.pak" err.txt || die "no clear message: $(cat err.txt)"
[[ -L dangling.pak && ! -e missing.pak ]] || die "the link to nothing was followed or replaced"
vopack create -q --force link.pak big.txt || die "create --force over a link failed"
[[ ! -L link.pak ]] || die "the link stayed"
vopack list -q link.pak | grep -q big.txt || die "link.pak does not hold the new pack"
unchanged
vopack create -q --force dangling.pak small.txt || die "create --force over a link to nothing failed"
[[ ! -L dangling.pak && ! -e missing.pak ]] || die "the link to nothing was followed or kept"
no_temps
