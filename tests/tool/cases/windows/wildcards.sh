# On Windows no shell expands wildcards (cmd.exe passes "*.txt" as typed):
# create, add and update expand * ? and [...] in their FILE arguments
# themselves, case-blind as Windows names are, in name order; a pattern
# that matches nothing is refused before anything is written; a file of the
# very name the pattern spells is taken as it is.
only_on windows
mkdir sub
printf a >a.txt
printf b >B.TXT
printf c >c.dat
printf d >sub/d.txt
printf 1 >'[1].txt'
printf one >1.txt

vopack create g.pak '*.txt' -q
vopack add g.pak 'sub\*.TXT' -q
printf A >a.txt
vopack update g.pak '?.TXT' -q
# The files update replaced come last, in case-blind order (1, a, B).
vopack list g.pak --json | grep -o '"name":"[^"]*"'
vopack extract g.pak -C out -q
expect_content out/a.txt A
expect_content 'out/[1].txt' 1

vopack create literal.pak '[1].txt' -q
vopack list literal.pak --json | grep -o '"name":"[^"]*"'
vopack create one.pak --name renamed.dat '*.dat' -q
vopack list one.pak --json | grep -o '"name":"[^"]*"'

expect_exit 1 vopack create two.pak --name x.txt '*.txt'
expect_exit 1 vopack create none.pak a.txt '*.zip'
expect_exit 1 vopack add g.pak 'nosuch\*.txt'
expect_missing two.pak none.pak
no_temps
