# copy with a name or pattern that matches nothing says so and makes no pack.
printf x >x.txt
vopack create -q p.pak x.txt
expect_exit 1 vopack copy p.pak nothing.txt q.pak
expect_exit 1 vopack copy p.pak 'z*' q.pak
expect_exit 1 vopack copy p.pak nothing.txt q.pak new.txt
expect_missing q.pak
no_temps
