# Member patterns: "*", "?", and "[...]" sets with ranges and negation, a to
# z case-blind, double-byte characters whole; a pattern that matches nothing
# names the member of exactly its name ("a[1].txt"), as a shell passes it on.
mkdir src
for name in alpha.txt Beta.txt gamma.dat d1.txt d7.txt 'a[1].txt' a1.txt 日本.txt ソ.txt x-y.bin; do
  printf '%s' "$name" >"src/$name"
done
(cd src && vopack create -q ../p.pak --store alpha.txt Beta.txt gamma.dat d1.txt d7.txt 'a[1].txt' a1.txt 日本.txt ソ.txt x-y.bin)

# pattern | the members list shows for it
while IFS='|' read -r pattern expected; do
  got=$(names p.pak "$pattern")
  [[ $got == "$expected" ]] || die "pattern '$pattern': '$got', expected '$expected'"
done <<'TABLE'
[ab]*|alpha.txt Beta.txt a[1].txt a1.txt
[A-C]*.txt|alpha.txt Beta.txt a[1].txt a1.txt
[!ab]*|gamma.dat d1.txt d7.txt 日本.txt ソ.txt x-y.bin
[^a-z]*|日本.txt ソ.txt
d[0-5].txt|d1.txt
d[!0-5].txt|d7.txt
d[15-9].TXT|d1.txt d7.txt
a[1].txt|a1.txt
a[[]1].txt|a[1].txt
[]x]-y.bin|x-y.bin
x[-]y.bin|x-y.bin
x[a-]y.bin|x-y.bin
[日ソ]*|日本.txt ソ.txt
[ア-ン].txt|ソ.txt
?.txt|ソ.txt
*[t]|alpha.txt Beta.txt gamma.dat d1.txt d7.txt a[1].txt a1.txt 日本.txt ソ.txt
TABLE

# Unmatched, "a[1].txt" would name a1.txt; without a1.txt it names itself.
vopack delete -q p.pak a1.txt
[[ $(names p.pak 'a[1].txt') == 'a[1].txt' ]] || die "a[1].txt does not name itself"
# An unclosed "[" is a plain "[".
[[ $(names p.pak 'a[1*') == 'a[1].txt' ]] || die "a[1* does not match a[1].txt"
expect_exit 1 vopack list --json p.pak '[z-z]*' 'd[!0-9].txt'
