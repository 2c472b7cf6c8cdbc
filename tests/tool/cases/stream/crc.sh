# CRC-16 of a file: four hex digits, two spaces, the name.
printf 123456789 >digits.txt
vopack crc digits.txt
