# SIGKILL at some point of update or compact: the pack is the old one or
# the complete new one (only a temporary file beside it may remain).
only_on posix
seq 1 200000 >small.txt
seq 1 3000000 >big.txt
vopack create -q orig.pak small.txt big.txt
vopack delete -q orig.pak small.txt
seq 2 3000000 >big.txt
cp orig.pak updated.pak
vopack update -q -j 1 updated.pak big.txt
cp orig.pak compacted.pak
vopack compact -q compacted.pak
cp updated.pak both.pak
vopack compact -q both.pak
for command in "update -j 1 p.pak big.txt" "compact p.pak" "update --compact -j 1 p.pak big.txt"; do
  for delay in 0.05 0.2 0.5; do
    cp orig.pak p.pak
    # shellcheck disable=SC2086 # the command's words
    vopack $command -q 2>/dev/null & pid=$!
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f .vp*
    cmp -s p.pak orig.pak && continue
    case $command in
      update\ -j*) expect_same p.pak updated.pak ;;
      compact*) expect_same p.pak compacted.pak ;;
      *) expect_same p.pak both.pak ;;
    esac
  done
done
