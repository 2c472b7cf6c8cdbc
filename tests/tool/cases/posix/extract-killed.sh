# SIGKILL while extract --force replaces files: each target is the old file
# or the new one, whole, and no temporary file is left (only a kill between
# the two system calls that name the new file and rename it could leave one).
mkdir src
for i in $(seq -w 1 300); do repeat 200 "new $i " >"src/m$i"; done
vopack create -q p.pak src
mkdir out
for i in $(seq -w 1 300); do printf "old $i" >"out/m$i"; done
kills=0
for round in $(seq 40); do
  vopack extract -q --force -j 2 p.pak -C out & pid=$!
  sleep "0.0$((RANDOM % 10))"
  kill -KILL "$pid" 2>/dev/null && ((kills += 1))
  wait "$pid" 2>/dev/null || true
  no_temps out
done
((kills > 0)) || die "no run was killed; make the pack larger"
for i in $(seq -w 1 300); do
  [[ $(cat "out/m$i") == "old $i" ]] || expect_same "out/m$i" <(repeat 200 "new $i ")
done
