# Two runs change one pack that does not exist yet, at once: add, update and
# copy each make a missing pack, so one run makes it and the other waits,
# then changes the pack the first made. Both succeed, neither change is
# lost, and the only thing said is that one waited.
repeat 30000 0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ+/ >one.txt
repeat 30000 ZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvutsrqponmlkjihgfedcba9876543210-_ >two.txt
vopack create -q --store source.pak one.txt two.txt
# together ARGUMENT...: the tool twice at once, with the argument @ as
# one.txt and as two.txt; both must succeed and say no more than that they
# waited.
together() {
  local first second codes=(0 0)
  vopack "${@/#@/one.txt}" 2>err1 & first=$!
  vopack "${@/#@/two.txt}" 2>err2 & second=$!
  wait "$first" || codes[0]=$?
  wait "$second" || codes[1]=$?
  local err line
  err=$(cat err1 err2 | tr -d '\r')
  [[ ${codes[*]} == "0 0" ]] || die "round $round, $1: exit statuses ${codes[*]}: $err"
  while IFS= read -r line; do
    [[ -z $line || $line == "vopack: waiting for another run to finish changing: new.pak" ]] ||
      die "round $round, $1: $err"
  done <<<"$err"
}
for round in $(seq 8); do
  for command in "add -q new.pak @" "update -q new.pak @" "copy -q source.pak @ new.pak"; do
    rm -f new.pak
    # shellcheck disable=SC2086  # the words of the command
    together $command
    members=$(vopack list -q new.pak)
    [[ $members == *"  one.txt"* && $members == *"  two.txt"* ]] || die "round $round, $command: a change is lost: $members"
    vopack test -q new.pak
  done
  no_temps
done
