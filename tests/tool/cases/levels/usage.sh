# --fast and --best are options of create, add and update, shown in their
# help; asked together they are bad usage, and nothing is written.
printf a >a.txt
for command in create add update; do
  vopack help "$command" >page.txt
  grep -q -- '--fast' page.txt || die "$command: no --fast in its help"
  grep -q -- '--best' page.txt || die "$command: no --best in its help"
  expect_exit 2 vopack "$command" p.pak a.txt --fast --best
done
expect_missing p.pak
no_temps
