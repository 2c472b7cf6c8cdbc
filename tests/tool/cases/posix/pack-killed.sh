# SIGKILL at some point of the change: the old pack is intact, or the new one
# complete (only the temporary file beside it may remain; the tool never saw
# the signal).
old_pack
for delay in 0.05 0.2 0.5; do
  vopack add -q -j 1 old.pak big.txt 2>/dev/null & pid=$!
  sleep "$delay"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if vopack list -q old.pak | grep -q big.txt; then
    vopack test -q old.pak || die "the new pack is not complete"
    cp old.orig old.pak
  else
    unchanged
  fi
done
