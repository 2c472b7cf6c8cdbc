# Standard output and standard error end their lines alike, with "\n" on
# every system: on Windows both are written in binary mode (standard output
# must be, for cat), so neither gains a "\r".
printf x >a.txt
vopack create p.pak a.txt -q
status=0
vopack list p.pak >list.out
vopack --help >help.out
vopack 2>usage.err || status=$?
[[ $status == 2 ]] || die "usage: exit $status"
vopack list none.pak 2>error.err || status=$?
[[ $status == 1 ]] || die "list none.pak: exit $status"
for output in list.out help.out usage.err error.err; do
  [[ -s $output ]] || die "$output is empty"
  ! grep -q $'\r' "$output" || die "$output holds a carriage return"
  [[ $(tail -c 1 "$output" | od -An -tx1) == " 0a" ]] || die "$output does not end in a line feed"
done
