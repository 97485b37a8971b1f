#!/usr/bin/env bash
# What the loader and the start-up routines do before main, the bulk of a
# small run's time: the program loads libc alone (the C++ runtime and
# libdeflate are linked in), sets up no iostreams or C++ locale, and leaves
# the processor's features to glibc (no second CPUID pass); a plain
# document of either format loads nothing more while it runs. A library
# added to the link or loaded by a plain run, or <iostream> in the program,
# shows here first.
# Usage: start_footprint_test.sh PROGRAM
set -euo pipefail
program=$1
# The dynamic loader itself may be named too; it is there in any case.
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | grep -v '^ld-' | sort |
  tr '\n' ' ')
expected="libc.so.6 "
[ "$needed" = "$expected" ] || { echo "loads: $needed(expected: $expected)" >&2; exit 1; }
for format in ps pdf; do
  loaded=$(printf 'plain\n' |
    SOURCE_DATE_EPOCH=0 LD_DEBUG=files "$program" -O $format -p /dev/null 2>&1 |
    sed -n 's/.*file=\([^ ]*\).*/\1/p' | sort -u | tr '\n' ' ')
  [ "$loaded" = "$expected" ] ||
    { echo "-O $format loads: $loaded(expected: $expected)" >&2; exit 1; }
done
symbols=$(nm "$program")
for symbol in _ZNSt8ios_base4InitC1Ev _ZNSt6locale5_ImplC1Em __cpu_indicator_init; do
  if grep -qw "$symbol" <<< "$symbols"; then
    echo "links $(echo "$symbol" | c++filt), which runs at every start" >&2
    exit 1
  fi
done
echo "loads $needed"
