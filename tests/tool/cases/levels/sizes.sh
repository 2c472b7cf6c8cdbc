# The level reaches every member, on one thread as on several: --best makes
# the pack smaller than the default (exact) stream and --fast a different
# one no smaller than --best's, while the default pack stays the one
# TVoPack itself writes.
make_files
for jobs in 1 4; do
  vopack create -q -j "$jobs" "exact$jobs.pak" src/text.txt src/big.txt
  vopack create -q --fast -j "$jobs" "fast$jobs.pak" src/text.txt src/big.txt
  vopack create -q --best -j "$jobs" "best$jobs.pak" src/text.txt src/big.txt
  exact=$(size "exact$jobs.pak") fast=$(size "fast$jobs.pak") best=$(size "best$jobs.pak")
  ((best < exact)) || die "-j $jobs: --best gave $best bytes, the default $exact"
  ((best <= fast)) || die "-j $jobs: --best gave $best bytes, --fast $fast"
  cmp -s "fast$jobs.pak" "exact$jobs.pak" && die "-j $jobs: --fast wrote the default stream"
done
pack_reference ref.pak new add "$(hex text.txt)" src/text.txt add "$(hex big.txt)" src/big.txt
expect_same exact1.pak ref.pak
expect_same exact4.pak ref.pak
no_temps
