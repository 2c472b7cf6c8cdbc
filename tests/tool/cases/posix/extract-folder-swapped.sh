# DIR renamed away while extract runs, and a link to another folder put in
# its place: every member still goes into the folder the run opened, as tar
# (which changes into it once) writes them, and none through the link.
mkdir src elsewhere
(cd src && touch m{0001..2000})
vopack create -q p.pak src
rm -r src
for jobs in 1 4; do
  rm -rf out moved elsewhere/*
  mkdir out
  vopack extract -q -j "$jobs" p.pak -C out & pid=$!
  for _ in $(seq 20000); do
    compgen -G 'out/m*' >/dev/null && break
    sleep 0.001
  done
  mv out moved
  ln -s elsewhere out
  kill -0 "$pid" 2>/dev/null || die "-j $jobs: the run ended before DIR was swapped; make the pack larger"
  wait "$pid" || die "-j $jobs: extract failed"
  through=$(find elsewhere -type f | wc -l)
  ((through == 0)) || die "-j $jobs: $through members written through the link in DIR's place"
  [[ $(find moved -type f | wc -l) == 2000 ]] || die "-j $jobs: not every member in the folder opened"
  rm out
done
