#!/usr/bin/env bash
# The whole suite: the normal build, then everything again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and every fuzz target for a fixed number of runs over its seeds.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)
fuzz_runs=${VELLUM_FUZZ_RUNS:-20000}

cmake --build build

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DVELLUM_SANITIZE=ON -DVELLUM_FUZZ=ON -DVELLUM_WERROR=ON
cmake --build build-sanitize

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

for target in build-sanitize/*_fuzz; do
    name=$(basename "$target" _fuzz)
    scratch=$(mktemp -d)
    echo "fuzz: $name, $fuzz_runs runs"
    # New inputs go to the scratch directory first, so the committed seeds stay as they are.
    "$target" -runs="$fuzz_runs" -max_len=4096 "$scratch" "$PWD/fuzz/corpus/$name" \
        > "$scratch.log" 2>&1 || { tail -50 "$scratch.log"; exit 1; }
    tail -1 "$scratch.log"
    rm -rf "$scratch" "$scratch.log"
done

ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# The installed tree: install rules, desktop entry, manual pages, the installed demo played.
dist/check-install.sh build
