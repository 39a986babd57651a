#!/usr/bin/env bash
# A short fuzzing pass of the number and time conversions, 10^5 executions per target;
# part of ./test.sh. Skipped with a message when clang is not installed.
exec "$(dirname "$0")/../fuzz/fuzz.sh" "${PW_FUZZ_RUNS:-100000}" "$@"
