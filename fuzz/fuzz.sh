#!/usr/bin/env bash
# Builds the libFuzzer targets of sim/ with clang (a CMake build with -DPW_FUZZ=ON) and runs each for
# a number of executions.
#   fuzz/fuzz.sh RUNS [target...]        (targets: text_to_number number_to_text time_text gap_text)
# New inputs go to build-fuzz/corpus/<target>; the seeds in fuzz/corpus/<target> are read only.
# A failing input is written to build-fuzz/artifacts/ and the script exits non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:?executions per target}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(text_to_number number_to_text time_text gap_text)

cxx=${PW_FUZZ_CXX:-}
if [ -z "$cxx" ]; then
  for c in clang++ clang++-14 clang++-15 clang++-16; do
    if command -v "$c" >/dev/null; then cxx=$c; break; fi
  done
fi
if [ -z "$cxx" ]; then
  echo "fuzz: no clang++ found; skipping (install clang and libclang-rt-dev)"
  exit 0
fi

out=${PW_FUZZ_DIR:-build-fuzz}
mkdir -p "$out/artifacts"
# clang without its libFuzzer runtime (libclang-rt-NN-dev) cannot build any target.
probe="$out/probe.cpp"
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe"
if ! "$cxx" -fsanitize=fuzzer,address,undefined "$probe" -o "$out/probe" 2>/dev/null; then
  echo "fuzz: $cxx cannot link libFuzzer; skipping (install libclang-rt-dev)"
  exit 0
fi
cmake -S . -B "$out" -DCMAKE_CXX_COMPILER="$(command -v "$cxx")" -DPW_FUZZ=ON -DPW_WERROR="${PW_WERROR:-OFF}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build "$out" -j"$(nproc)" --target "${targets[@]/#/fuzz_}" >/dev/null
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# Each target is single-threaded: run them in parallel.
status=0
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t"
  (
    start=$(date +%s)
    if "$out/fuzz/fuzz_$t" -runs="$runs" -max_len=12000 -print_final_stats=1 \
         -artifact_prefix="$out/artifacts/$t-" "$out/corpus/$t" "fuzz/corpus/$t" >"$out/$t.log" 2>&1; then
      execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$t.log")
      echo "fuzz $t: ${execs:-?} executions, no finding ($(( $(date +%s) - start )) s)"
    else
      echo "fuzz $t: FAILED, see $out/$t.log"; tail -30 "$out/$t.log"; exit 1
    fi
  ) &
  pids+=($!)
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
