# A pack is never written to standard output (its header is complete only
# at the end): "-" as a pack that a command writes is refused with a clear
# error, nothing written to stdout, and no file named "-" made.
printf 'some text' >a.txt
vopack create -q p.pak a.txt
expect_exit 1 vopack create - a.txt
expect_exit 1 vopack create --force - a.txt
expect_exit 1 vopack add - a.txt
expect_exit 1 vopack delete - a.txt
expect_exit 1 vopack copy p.pak a.txt -
expect_missing ./-
no_temps
