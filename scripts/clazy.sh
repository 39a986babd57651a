#!/usr/bin/env bash
# clazy's level 1 over the program's own sources (app/, platform/, graph/, sim/, packaging/), and
# its checks for a QObject subclass without Q_OBJECT and for a connect() to a lambda without a
# context object over those and the tests, benchmarks and fuzz targets, every file in a build
# directory's compile_commands.json (default build/, which ./test.sh makes first). Any finding, or a
# file clazy cannot parse, fails. A finding kept on purpose says why at its line, with
# "clazy:exclude=CHECK". Part of ./test.sh.
#   scripts/clazy.sh [BUILD-DIR]
# clazy-standalone only parses, so this costs less than a build with clazy as the compiler; the
# build directory is needed for its flags and for the files moc generates. Clang's own warnings
# are shown but decide nothing: the build's compiler is GCC, whose warnings are errors in ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dir=$(realpath "${1:-build}")
checks=missing-qobject-macro,connect-3arg-lambda
program_checks=level1,$checks

command -v clazy-standalone >/dev/null || {
  echo "clazy: clazy-standalone is missing (scripts/deps.sh installs clazy)" >&2
  exit 1
}
[ -f "$dir/compile_commands.json" ] || {
  echo "clazy: no $dir/compile_commands.json; build there first" >&2
  exit 1
}

# Our own sources, not what moc and rcc write into the build tree.
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$dir/compile_commands.json" |
  grep "^$root/" | grep -v "^$dir/" | sort -u)
[ ${#files[@]} -gt 0 ] || {
  echo "clazy: no source files in $dir/compile_commands.json" >&2
  exit 1
}

t0=$(date +%s)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
program=() others=()
for f in "${files[@]}"; do
  case "${f#"$root"/}" in
  app/* | platform/* | graph/* | sim/* | packaging/*) program+=("$f") ;;
  *) others+=("$f") ;;
  esac
done
run() { # CHECKS FILE...
  local c=$1
  shift
  [ $# -gt 0 ] || return 0
  printf '%s\0' "$@" | xargs -0 -P "$(nproc)" -n 1 clazy-standalone -p "$dir" --checks="$c" --extra-arg=-Wno-error
}
{
  run "$program_checks" "${program[@]}" || status=1
  run "$checks" "${others[@]}" || status=1
} >"$log" 2>&1
# A finding in a header comes once from each file that includes it.
grep -E 'warning:|error:' "$log" | sed "s|^$root/||" | sort -u || true
findings=$({ grep -- '-Wclazy-' "$log" || true; } | sort -u | wc -l)
echo "clazy: ${#program[@]} files at level 1, ${#others[@]} more, $findings findings ($(($(date +%s) - t0)) s)"
[ "$findings" -eq 0 ] || status=1
[ $status -eq 0 ] || echo "clazy: FAILED" >&2
exit $status
