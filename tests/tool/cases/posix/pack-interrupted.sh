# SIGTERM and SIGINT during a change: the old pack is intact, or the new one
# complete, and the temporary file goes too.
old_pack
for signal in TERM INT; do
  vopack add -q -j 1 old.pak big.txt 2>/dev/null & pid=$!
  sleep 0.1
  kill -"$signal" "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if vopack list -q old.pak | grep -q big.txt; then
    cp old.orig old.pak
  fi
  unchanged
  no_temps
done
