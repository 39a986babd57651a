#!/usr/bin/env bash
# A long fuzzing pass, 10^7 executions per target by default (PW_FUZZ_RUNS to change);
# run by hand:  scripts/fuzz-long.sh [target...]
exec "$(dirname "$0")/../fuzz/fuzz.sh" "${PW_FUZZ_RUNS:-10000000}" "$@"
