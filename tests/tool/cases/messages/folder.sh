# extract -C names a file, or a folder under a file: said with the reason.
printf x >x.txt
vopack create -q p.pak x.txt
expect_exit 1 vopack extract p.pak -C x.txt
expect_exit 1 vopack extract p.pak -C x.txt/sub
expect_same x.txt <(printf x)
