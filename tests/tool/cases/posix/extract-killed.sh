# SIGKILL while extract --force replaces files: each target is the old file
# or the new one, whole. The new file has a temporary name only between the
# two calls that give it and rename it: the shim kills the run at any other
# call it makes while it holds one, and then the temporary file would stay.
[[ -n $KILLED_AFTER_NAMING_SHIM ]] || die "no shim given"
# The shim is preloaded before the sanitizer's runtime, which then must not object.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
mkdir src out
(cd src && for i in $(seq -w 1 500); do printf "new %s" "$i" >"m$i"; done)
vopack create -q p.pak src
(cd src && for f in m*; do printf old >"../out/$f"; done)
for jobs in 1 4; do
  LD_PRELOAD=$KILLED_AFTER_NAMING_SHIM expect_vopack 0 extract -q --force -j "$jobs" p.pak -C out
  no_temps out
done
# Real kills, at any moment: every file is whole, old or new.
(cd src && for f in m*; do printf old >"../out/$f"; done)
for _ in $(seq 10); do
  vopack extract -q --force -j 4 p.pak -C out & pid=$!
  sleep "0.$((RANDOM % 3 + 1))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
for f in out/m*; do
  read -r held <"$f" || true
  [[ $held == old || $held == "new ${f#out/m}" ]] || die "$f holds '$held'"
done
