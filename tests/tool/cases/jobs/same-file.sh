# Two members that name one file on a case-blind file system (full-width
# letters, which the pack tells apart): the later one meets the earlier's
# file as one thread would, never written beside it.
mkdir -p fixture
printf first >first.txt
printf second >second.txt
makepack fixture/p.pak "$(printf '\x82\x60.txt' | od -An -tx1 -v | tr -d ' \n'),first.txt,-,0" \
  "$(hex x.txt),first.txt,-,0" "$(printf '\x82\x81.txt' | od -An -tx1 -v | tr -d ' \n'),second.txt,-,0"
same_on_every_core fixture extract -v p.pak -C out
same_on_every_core fixture extract --force p.pak -C out
