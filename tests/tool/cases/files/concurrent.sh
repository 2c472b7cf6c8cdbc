# Two runs add to one pack at once, again and again: the later waits for the
# earlier and starts from its pack, so no member is ever lost (a run that
# fails must say so). Two runs create one new pack at once, neither with
# --force: one makes it, the other refuses; neither replaces the other's.
repeat 30000 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+/ >big.txt
printf one >one.txt
printf two >two.txt
vopack create -q --store base.pak big.txt
# together COMMAND: the tool twice at once, COMMAND one.txt and COMMAND
# two.txt; their exit statuses in codes, their stderr in err.
together() {
  local first second
  vopack "$@" one.txt 2>err1 & first=$!
  vopack "$@" two.txt 2>err2 & second=$!
  codes=(0 0)
  wait "$first" || codes[0]=$?
  wait "$second" || codes[1]=$?
  err=$(cat err1 err2)
}
for round in $(seq 30); do
  cp base.pak q.pak
  together add -q q.pak
  members=$(vopack list -q q.pak)
  [[ ${codes[*]} != "1 1" ]] || die "round $round: both runs failed: $err"
  names=(one.txt two.txt)
  for run in 0 1; do
    name=${names[run]}
    if [[ ${codes[run]} == 0 && $members != *"  $name"* ]]; then
      die "round $round: the run adding $name succeeded, $name is lost: $members $err"
    elif [[ ${codes[run]} != 0 && $err != *"vopack: "* ]]; then
      die "round $round: the run adding $name failed (${codes[run]}) and said nothing"
    fi
  done

  rm -f n.pak
  together create -q n.pak
  members=$(vopack list -q n.pak)
  [[ ${codes[*]} == "0 1" && $members == *"  one.txt"* ]] || [[ ${codes[*]} == "1 0" && $members == *"  two.txt"* ]] ||
    die "round $round: two creates of one new pack gave ${codes[*]}: $members $err"
  [[ $err == *exists* ]] || die "round $round: no message: $err"
  no_temps
done
