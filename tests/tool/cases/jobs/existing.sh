# Files already there: counted in one line, named in turn with -v, kept with
# --skip, replaced with --force, on one thread as on several. A folder in the
# way is refused where the file is written (on a worker), said in its turn.
make_mix
mkdir fixture/out fixture/out/b05.txt
for name in a02.txt b03.txt b07.txt c06.txt; do printf 'already here' >"fixture/out/$name"; done
same_on_every_core fixture extract mix.pak -C out
same_on_every_core fixture extract mix.pak -C out 'b0[3-5]*'
same_on_every_core fixture extract -v mix.pak -C out
same_on_every_core fixture extract --skip mix.pak -C out
same_on_every_core fixture extract --force -v mix.pak -C out
