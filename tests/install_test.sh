#!/usr/bin/env bash
# Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
"$prefix/bin/quillpage" -V 2>&1 | grep -qx "quillpage v1.13 8-October-1992"
page="$prefix/share/man/man1/quillpage.1"
[ -f "$page" ] || { echo "no manual page at $page" >&2; exit 1; }
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || { echo "$warnings" >&2; exit 1; }
for section in SYNOPSIS OPTIONS ENVIRONMENT "EXIT STATUS" EXAMPLES; do
  MANWIDTH=80 man -l "$page" 2>/dev/null | grep -q "^$section" || { echo "no $section" >&2; exit 1; }
done
echo "installed and rendered"
