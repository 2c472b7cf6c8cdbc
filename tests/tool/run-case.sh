#!/usr/bin/env bash
# run-case.sh CONFIG CASE: runs one case of cases/ (CASE: "pack/read", or the
# path of its .sh) in a fresh folder and compares its exit status, stdout and
# stderr with the expectation files beside it (README.md). CONFIG is the
# cases.env this build's CMake wrote. Exit 0 pass, 1 fail, 77 skipped.
set -u
config=$1
# shellcheck source=/dev/null
source "$config" || exit 1

tool_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cases=$tool_dir/cases
case=$2
[[ -f $case ]] && case=$(realpath "$case")
case=${case%.sh}
case=${case#"$cases"/}
script=$cases/$case.sh
[[ -f $script ]] || { echo "no case $script" >&2; exit 1; }
area=${case%%/*}

scratch=$SCRATCH_ROOT/$case
rm -rf "$scratch"
mkdir -p "$scratch/work" "$scratch/bin" || exit 1

# The tool, pack_reference and makepack as commands, each a script of its
# own so that a case can run them in the background, under timeout, env or
# setpriv, and kill them by their PID (exec keeps it).
command_script() {
  local name=$1
  shift
  { echo '#!/usr/bin/env bash'; printf 'exec'; printf ' %q' "$@"; echo ' "$@"'; } >"$scratch/bin/$name"
  chmod 755 "$scratch/bin/$name"
}
command_script vopack "${EMULATOR[@]}" "$VOPACK_EXE"
command_script pack_reference "${EMULATOR[@]}" "$PACK_REFERENCE_EXE"
command_script makepack "$PYTHON" "$tool_dir/makepack.py"

area_helpers=$cases/$area/common.bash
[[ -f $area_helpers ]] || area_helpers=/dev/null
(
  cd "$scratch/work" || exit 1
  export PATH="$scratch/bin:$PATH" VOPACK_CASES="$cases" VOPACK_EXE VOPACK_PLATFORM NO_HARD_LINKS_SHIM KILLED_AFTER_NAMING_SHIM
  exec bash --norc --noprofile -eu -c 'source "$1"; source "$2"; source "$3"' \
    "$case" "$cases/common.bash" "$area_helpers" "$script"
) </dev/null >"$scratch/stdout" 2>"$scratch/stderr"
status=$?

# From here on bytes are compared as bytes, whatever the caller's locale.
LC_ALL=C

if [[ $status == 77 ]]; then
  echo "skipped: $(cat "$scratch/stdout")"
  rm -rf "$scratch"
  exit 77
fi

# expectation NAME...: the first file of these kinds for this platform, else
# the first of the common ones.
expectation() {
  local prefix kind
  for prefix in "$script.$VOPACK_PLATFORM" "$script"; do
    for kind; do
      [[ -f $prefix.$kind ]] && { echo "$prefix.$kind"; return; }
    done
  done
}

failed=0
fail() {
  echo "FAIL $case: $*"
  failed=1
}

# glob_match P L: pattern lines from P on match output lines from L on to the
# end; "..." matches any number of lines. Records how far it got in reached_*.
glob_match() {
  local p=$1 l=$2 k
  while ((p < ${#patterns[@]})); do
    if [[ ${patterns[p]} == '...' ]]; then
      for ((k = l; k <= ${#lines[@]}; k++)); do
        glob_match $((p + 1)) "$k" && return 0
      done
      return 1
    fi
    ((p > reached_p)) && reached_p=$p reached_l=$l
    # shellcheck disable=SC2053 # the pattern is meant as a glob
    ((l < ${#lines[@]})) && [[ ${lines[l]} == ${patterns[p]} ]] || return 1
    ((p++, l++))
  done
  ((l == ${#lines[@]})) || { reached_p=$p reached_l=$l; return 1; }
}

# check STREAM: the output against its .exact or .glob file (.ignore: not
# checked; none: it must be empty).
check() {
  local stream=$1 actual=$scratch/$1 file
  if [[ $VOPACK_PLATFORM == windows ]]; then
    sed -i 's/\r$//' "$actual"
  fi
  file=$(expectation "$stream.ignore" "$stream.exact" "$stream.glob")
  if [[ $file == *.ignore ]]; then
    return
  elif [[ $file == *.exact ]]; then
    cmp -s "$file" "$actual" && return
    fail "$stream differs from ${file#"$cases"/}:"
    diff -u --label expected --label actual "$file" "$actual"
    return 1
  elif [[ -n $file ]]; then
    local patterns lines reached_p=0 reached_l=0
    mapfile -t patterns <"$file"
    mapfile -t lines <"$actual"
    glob_match 0 0 && return
    fail "$stream does not match ${file#"$cases"/}: pattern line $((reached_p + 1))" \
      "'${patterns[reached_p]-<end>}' against output line $((reached_l + 1)) '${lines[reached_l]-<end>}'"
    echo "--- $stream:"
    cat "$actual"
    return 1
  elif [[ -s $actual ]]; then
    fail "$stream should be empty:"
    cat "$actual"
    return 1
  fi
}
check stdout
stderr_shown=0
check stderr || stderr_shown=1

expected_status=0
exit_file=$(expectation exit)
[[ -n $exit_file ]] && expected_status=$(tr -d ' \r\n' <"$exit_file")
if [[ $status != "$expected_status" ]]; then
  fail "exit status $status, expected $expected_status"
  if ((!stderr_shown)) && [[ -s $scratch/stderr ]]; then
    echo "--- stderr:"
    cat "$scratch/stderr"
  fi
fi

if ((failed)); then
  echo "(the case's folder, stdout and stderr are kept in $scratch)"
  exit 1
fi
[[ -n ${VOPACK_KEEP:-} ]] || rm -rf "$scratch"
exit 0
