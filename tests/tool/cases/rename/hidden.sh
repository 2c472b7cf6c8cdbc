# A pack from elsewhere holds a.txt and, after it, A.TXT, which a.txt hides.
# Renaming a.txt, or replacing it by update, would make the stale A.TXT the
# member of that name: refused, naming it, the pack untouched. A change of
# case keeps it hidden and is made; delete deletes both.
printf current >current.txt
printf stale >stale.txt
makepack p.pak "$(hex a.txt),current.txt,-,0" "$(hex A.TXT),stale.txt,-,0"
cp p.pak p.orig
printf newer >a.txt
expect_exit 1 vopack rename p.pak a.txt b.txt
expect_same p.pak p.orig
expect_exit 1 vopack update p.pak a.txt
expect_same p.pak p.orig
touch -d 2019-01-01T00:00:00Z a.txt
vopack update --newer p.pak a.txt  # older than the member: nothing to replace
expect_same p.pak p.orig
vopack rename p.pak a.txt A.txt
vopack cat p.pak a.txt
echo
vopack list -q p.pak
vopack delete p.pak a.txt
expect_exit 1 vopack cat p.pak a.txt
no_temps
