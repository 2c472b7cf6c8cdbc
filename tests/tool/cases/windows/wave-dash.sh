# Names typed or converted elsewhere may hold characters that other
# converters write for a cp932 code whose own reading differs: WAVE DASH
# (U+301C) for 81 60, which cp932 reads as FULLWIDTH TILDE (U+FF5E), MINUS
# SIGN (U+2212) for 81 7C, CENT SIGN (U+00A2) for 81 91. They are packed
# under those codes and come out as cp932 reads them.
printf wave >'a〜b.txt'
printf minus >'c−d.txt'
printf cent >'¢.txt'
vopack create w.pak 'a〜b.txt' 'c−d.txt' '¢.txt' -q
vopack list w.pak --json | grep -o '"name":"[^"]*","name_cp932":"[^"]*"'
vopack extract w.pak -C out -q
files out
expect_content 'out/a～b.txt' wave
expect_content 'out/c－d.txt' minus
expect_content 'out/￠.txt' cent
