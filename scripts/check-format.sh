#!/usr/bin/env bash
# Checks every C++ source of the tree against .clang-format with Debian's clang-format; part of
# ./test.sh. Lists the files that differ and exits non-zero; skipped with a message when
# clang-format is not installed. To fix them:  clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${CLANG_FORMAT:-clang-format}
if ! command -v "$tool" >/dev/null; then
  echo "check-format: $tool not found; skipping (install clang-format)"
  exit 0
fi

# The tracked sources and the new ones not yet added; outside git, every source but the build trees.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
    sed 's|^\./||' | sort)
fi

differ=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue # deleted, not yet committed
  "$tool" --dry-run --Werror "$f" >/dev/null 2>&1 || differ+=("$f")
done
if [ ${#differ[@]} -gt 0 ]; then
  echo "check-format: ${#differ[@]} of ${#files[@]} files differ from .clang-format ($("$tool" --version)):"
  printf '  %s\n' "${differ[@]}"
  exit 1
fi
echo "check-format: ${#files[@]} files match .clang-format"
