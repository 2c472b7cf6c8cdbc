# A member time beyond what a file time can be (2^63 and up: Windows refuses
# them) is taken as the latest, never wrapped round into the past;
# 1601-01-01 (0, which Windows would take as "leave the time") stays the
# earliest. The file system then holds each to its own range (ext4: 1901 to
# 2446).
members=()
for member in top.txt=0x8000000000000000 all.txt=0xFFFFFFFFFFFFFFFF zero.txt=0 ok.txt=132224078450000000; do
  name=${member%%=*}
  printf %s "$name" >"$name"
  members+=("$(hex "$name"),$name,-,0,time=${member#*=}")
done
makepack times.pak "${members[@]}"
vopack extract -q times.pak -C out
for name in top.txt all.txt; do
  year=$(date -u -r "out/$name" +%Y)
  ((year >= 2100)) || die "$name: the latest time came out as the year $year"
done
year=$(date -u -r out/zero.txt +%Y)
((year <= 1970)) || die "zero.txt: 1601-01-01 came out as the year $year"
[[ $(mtime out/ok.txt) == 2020-01-02T03:04:05Z ]] || die "ok.txt: $(mtime out/ok.txt)"
expect_same out/ok.txt ok.txt
no_temps out
