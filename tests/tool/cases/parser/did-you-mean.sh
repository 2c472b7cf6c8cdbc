# A mistyped command or long option is refused with the nearest known one,
# when one is clearly nearest; nothing is run.
printf alpha >a.txt
vopack create -q p.pak a.txt
expect_exit 2 vopack lst p.pak
expect_exit 2 vopack extarct p.pak
expect_exit 2 vopack l p.pak
expect_exit 2 vopack frobnicate p.pak
expect_exit 2 vopack extract p.pak --forse
expect_exit 2 vopack --forse extract p.pak
expect_exit 2 vopack list p.pak --al
expect_exit 2 vopack create q.pak a.txt --nmae x.txt
expect_exit 2 vopack help lst
expect_exit 2 vopack help nosuch
expect_exit 2 vopack --verison
expect_missing a/ q.pak
