# Members too large to hold whole are streamed in their turn among the
# others expanded on the threads: the same files, bytes and messages.
mkdir -p fixture/src
repeat 180000 $'A member larger than the whole-member limit.\n' >fixture/src/big.txt
printf 'small' >fixture/src/small.txt
vopack compress fixture/src/big.txt big.ost
vopack compress fixture/src/small.txt small.ost
big="big.ost,$(size fixture/src/big.txt),1"
small="small.ost,5,1"
makepack fixture/big.pak "$(hex s1.txt),$small" "$(hex big.txt),$big" "$(hex s2.txt),$small" \
  "$(hex s3.txt),$small" "$(hex bad.txt),$big,badcrc" \
  "$(hex s4.txt),$small" "$(hex short.txt),big.ost,$(($(size fixture/src/big.txt) - 1)),1" "$(hex s5.txt),$small"
same_on_every_core fixture extract -v --crc-mode each big.pak -C out
same_on_every_core fixture test --json big.pak
SUM_STDOUT=1
same_on_every_core fixture cat big.pak '*'
