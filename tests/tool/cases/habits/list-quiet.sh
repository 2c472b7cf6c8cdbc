# list -q gives the member lines alone, for scripts; an empty pack shows no
# ratio (nothing stored of nothing); --json is JSON Lines, one object a line.
printf 'abc' >a.txt
: >e.txt
vopack create -q p.pak a.txt e.txt
vopack list -q p.pak | sed 's/  [0-9-]*T[0-9:]*Z  /  TIME  /'
pack_reference empty.pak new
vopack list empty.pak
vopack list -q empty.pak
vopack list --json p.pak | sed 's/"time":"[^"]*"/"time":"TIME"/'
