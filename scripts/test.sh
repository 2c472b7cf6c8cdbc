#!/usr/bin/env bash
# Builds both builds and runs every test: native ctest (g++, ASan + UBSan),
# a clang build, short fuzzing runs, then the Windows build's ctest under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

step() { printf '\n=== %s (%s)\n' "$*" "$(date +%T)"; }

# AddressSanitizer finds a stack object used after its function returned
# only when asked (the sanitized ctest runs ask by themselves too); options
# already set come after ours, so they win.
export ASAN_OPTIONS="detect_stack_use_after_return=1:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

# These checks read the tracked files (a copy without git skips them).
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  step "tracked paths: no two differ only in case (one file on Windows and macOS)"
  clashes=$(git ls-files | sort -f | uniq -di)
  if [[ -n $clashes ]]; then
    printf 'paths that differ from another only in case:\n%s\n' "$clashes" >&2
    exit 1
  fi

  step "rooms: <windows.h> in one file of the tool; no unit's internal/ in the tool or the Python module"
  strays=$({
    git grep -l '#include <windows.h>' -- tools/vopack | grep -vx tools/vopack/files/ToolFilesWin32.cpp
    git grep -lE '#include "[a-z]+/internal/' -- tools python
  } || true)
  if [[ -n $strays ]]; then
    printf 'includes outside their room:\n%s\n' "$strays" >&2
    exit 1
  fi

  step "format: every C++ source as .clang-format lays it out"
  git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror
fi

step "native debug build (g++, sanitizers)"
cmake --preset debug >/dev/null
cmake --build --preset debug
ctest --preset debug

step "installed package: find_package from another project, and pkg-config"
rm -rf build/package
cmake --install build/debug --prefix build/package/prefix >/dev/null
cmake -S tests/package -B build/package/consumer -G Ninja -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_PREFIX_PATH="$PWD/build/package/prefix" -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined >/dev/null
cmake --build build/package/consumer
build/package/consumer/consumer
# The examples, built the same way and run on packs the script makes.
cmake -S examples -B build/package/examples -G Ninja -DCMAKE_CXX_COMPILER=g++ \
  -DCMAKE_PREFIX_PATH="$PWD/build/package/prefix" -DCMAKE_CXX_FLAGS=-fsanitize=address,undefined \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined >/dev/null
cmake --build build/package/examples
bash tests/package/run-examples.sh build/package/examples
# The installed examples again, built without CMake from pkg-config's flags.
bash tests/package/build-with-pkg-config.sh build/package/prefix build/package/examples-pkg-config \
  -fsanitize=address,undefined
bash tests/package/run-examples.sh build/package/examples-pkg-config

step "python module: built (KAVRENTA_PYTHON), its tests, and installed with pip from no index and a read-only checkout"
# Debian's own Python (pybind11-dev and python3-pytest belong to it), not one
# found first on PATH.
cmake -S . -B build/python -G Ninja -DCMAKE_BUILD_TYPE=Release -DKAVRENTA_PYTHON=ON -DKAVRENTA_TESTS=OFF \
  -DKAVRENTA_BENCH=ON -DPython_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build build/python --target vopack_python vopack_cli  # the archiver: the tests change packs beside it
PYTHONPATH=build/python/python /usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests
# pip builds in a temporary folder of its own: installed from a read-only
# copy of the checkout, which must come out as it went in.
[[ ! -d build/python/checkout ]] || chmod -R u+w build/python/checkout  # a run that stopped half-way
rm -rf build/python/venv build/python/checkout
/usr/bin/python3 -m venv --system-site-packages build/python/venv
mkdir -p build/python/checkout
tar --exclude=./build --exclude=./.git -cf - . | tar -xf - -C build/python/checkout
chmod -R a-w build/python/checkout
listing() { (cd build/python/checkout && find . -printf '%p %y %s %T@ %m\n' | sort); }
before=$(listing)
build/python/venv/bin/pip install -q --no-build-isolation --no-index build/python/checkout/python
if [[ $(listing) != "$before" ]]; then
  echo "pip install changed the checkout it installed from:" >&2
  diff <(echo "$before") <(listing) >&2 || true
  exit 1
fi
chmod -R u+w build/python/checkout
(cd build && python/venv/bin/python -c 'import importlib.metadata as m, vopack
assert vopack.crc16(b"123456789") == 0x6F91 and vopack.__version__ == m.version("vopack")')

step "benchmark programs: built (scripts/bench.sh runs them), so that they cannot rot unseen"
cmake --build build/python --target EncodeBench DecodeBench CrcBench PackReadBench PackCatalogueBench

step "clang build"
cmake --preset clang >/dev/null
cmake --build --preset clang

step "clang-tidy over the clang build (.clang-tidy)"
bash scripts/tidy.sh

step "threaded code under ThreadSanitizer: parallel encoder, compressing and reading threads"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target OstrelParallelTest OstrelLevelsTest vopack_cli pack_reference
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build/tsan --output-on-failure \
  -R '^(Ostrel(Parallel|Levels)Test\.|vopack_tool\.(roundtrip|pack\.write|levels\.round-trip|overlap\..*|jobs\..*)$)'

step "fuzzing: the seeds, then a fixed number of runs from a fixed seed"
bash scripts/fuzz.sh fixed

step "windows build (mingw-w64), tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows
# shellcheck source=wine-env.sh
source scripts/wine-env.sh build/windows
trap wine_stop EXIT
# One run of the whole suite under Wine (test command of 9aa2a07) saw a case
# end with exit status 1 and no message from one of two commands after an
# extraction, not seen again in 37 runs loaded and unloaded: a case that
# fails under Wine is run once more, so that a real fault (which fails twice)
# still fails the run and a flake shows as a retry in the log.
ctest --preset windows --repeat until-pass:2
