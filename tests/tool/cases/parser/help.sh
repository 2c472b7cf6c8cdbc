# help, --help and -h print the usage on stdout; help COMMAND, COMMAND --help
# and --help COMMAND that command's page: its usage line, what it does, each
# argument of the usage line explained, its options. No line is wider than
# 80 columns.
vopack help >usage.txt
vopack --help >dash-help.txt
vopack -h >dash-h.txt
expect_same usage.txt dash-help.txt
expect_same usage.txt dash-h.txt
tr -d '\r' <usage.txt >usage-lf.txt
commands=$(sed -n '/^commands:$/,/^$/s/^  \([a-z]*\) .*/\1/p' usage-lf.txt)
[[ $(wc -w <<<"$commands") == 15 ]] || die "commands in the usage: $commands"
for command in $commands; do
  vopack help "$command" >page.txt
  vopack "$command" --help >dash-help.txt
  vopack --help "$command" >help-first.txt
  expect_same page.txt dash-help.txt
  expect_same page.txt help-first.txt
  tr -d '\r' <page.txt >lf.txt
  grep -q "^usage: vopack $command " lf.txt || die "$command: no usage line"
  for word in $(sed -n '1s/^usage: vopack [a-z]* //p' lf.txt | tr -d '[].'); do
    [[ $word == -* ]] && continue
    grep -Eq "^  $word  |^  -.* $word  " lf.txt || die "$command: $word not explained"
  done
  grep -q 'Positionals\|as in the line above' lf.txt && die "$command: the parser's own layout"
  awk -v page="$command" 'length > 80 { print page ": wider than 80: " $0; bad = 1 } END { exit bad }' lf.txt
done
awk 'length > 80 { print "usage wider than 80: " $0; bad = 1 } END { exit bad }' usage-lf.txt
cat usage.txt
vopack help copy
