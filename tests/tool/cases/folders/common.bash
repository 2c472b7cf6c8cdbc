# What the folder cases share (run-case.sh sources it after ../common.bash).

# names PACK: the member names, one a line, in catalogue order.
names() {
  vopack list "$1" | awk 'NR > 1 && ($3 == "stored" || $3 == "compressed") { print $5 }'
}
