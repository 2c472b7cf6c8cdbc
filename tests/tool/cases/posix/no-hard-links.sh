# Without --force a file is committed so that nothing existing is replaced:
# link(2) where there are hard links; on FAT and exFAT, where link fails with
# EPERM, renameat2(RENAME_NOREPLACE); where that fails too (FUSE), an
# exclusive claim of the name. The shim (NoHardLinks.cpp) takes link (and
# renameat2) away, and with "plant" puts a file under the name just before
# the commit.
stream_input
[[ -n $NO_HARD_LINKS_SHIM ]] || die "no shim given"
# The shim is preloaded before the sanitizer's runtime, which then must not object.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
printf member >m.txt
vopack create -q p.pak m.txt
for modes in none rename2; do
  rm -rf out
  NO_HARD_LINKS=$modes LD_PRELOAD=$NO_HARD_LINKS_SHIM expect_vopack 0 extract p.pak -C out
  expect_content out/m.txt member
  rm out/m.txt
  NO_HARD_LINKS=$modes,plant LD_PRELOAD=$NO_HARD_LINKS_SHIM expect_vopack 1 extract p.pak -C out
  [[ $ERR == *"exists"* && $(cat out/m.txt) == planted ]] || die "$modes: a file that appeared was replaced: $ERR"
  NO_HARD_LINKS=$modes LD_PRELOAD=$NO_HARD_LINKS_SHIM expect_vopack 0 extract --force p.pak -C out
  expect_content out/m.txt member
  no_temps out
done
