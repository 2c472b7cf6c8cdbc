# What the select cases share (run-case.sh sources it after ../common.bash).

# names PACK [PATTERN...]: the names list shows for the patterns, on one
# line, space-separated.
names() {
  local out
  out=$(vopack list --json "$@" | sed -n 's/.*"name":"\([^"]*\)".*/\1/p' | tr '\n' ' ')
  printf '%s\n' "${out% }"
}
