# extract, test and cat take -j N as every command does (1 to 256) and read
# on at most 32 threads of them, as on at most 32 cores: a larger N is no
# error, and the result is that of one thread.
printf alpha >a.txt
printf beta >b.txt
vopack create -q p.pak a.txt b.txt
for jobs in 33 256; do
  vopack test -q -j "$jobs" p.pak
  vopack cat -j "$jobs" p.pak b.txt a.txt
  vopack extract -q -j "$jobs" p.pak -C "out$jobs"
  expect_same "out$jobs/a.txt" a.txt
  expect_same "out$jobs/b.txt" b.txt
done
for verb in test cat extract; do
  expect_exit 2 vopack "$verb" -j 257 p.pak a.txt
done
