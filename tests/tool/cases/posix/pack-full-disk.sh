# A file size limit below the new pack's size: the write fails with the
# system's reason (EFBIG), as on a full disk, and the old pack stays.
old_pack
limit_kb=$(($(size old.pak) / 1024 + 200))
(ulimit -f "$limit_kb"; vopack add -q old.pak big.txt) 2>err.txt && die "add beyond the limit succeeded"
grep -q "cannot write: old.pak: File too large" err.txt || die "no clear message: $(cat err.txt)"
unchanged
no_temps
(ulimit -f "$limit_kb"; vopack create -q new.pak big.txt) 2>/dev/null && die "create beyond the limit succeeded"
expect_missing new.pak
no_temps
