# -v names each member on stdout as it is handled, one line each, and ends
# with one line of totals on stderr; -q says nothing; without either, output
# that is no terminal gets neither.
repeat 200 'compressible text ' >a.txt
printf b >b.txt
: >e.txt
vopack create -v p.pak a.txt b.txt
vopack add -v p.pak e.txt
vopack update -v p.pak b.txt
vopack rename -v p.pak e.txt f.txt
vopack delete -v p.pak f.txt
vopack compact -v p.pak
vopack copy -v p.pak 'a*' q.pak
mkdir out
cd out
vopack extract -v ../p.pak
cd ..
# Quiet, or not on a terminal: nothing but errors.
vopack add p.pak e.txt
vopack delete -q p.pak e.txt
expect_exit 2 vopack extract -q -v p.pak
no_temps
