# OUTPUT names up to the longest a folder allows (255 bytes here).
printf 123456789 >digits.txt
vopack compress digits.txt digits.ost
for length in 244 255; do
  name=$(repeat "$length" n)
  vopack decompress digits.ost "$name" 9
  expect_same digits.txt "$name"
  # Replacing a file of that name, which is also the input.
  vopack compress --force "$name" "$name"
  expect_same digits.ost "$name"
  rm "$name"
done
no_temps
