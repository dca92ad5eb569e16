#!/usr/bin/env bash
# Time and memory of zr250pro-cli roster sheet on fleets of 2,000 and 10,000 units with tones of
# their own spread over User Mode's range, about one unit in three in a tone plan problem, every
# 100th with a group call on, and one name in seven long. Run on demand:
#
#   bash bench/fleet_sheet_bench.sh [BUILD_DIR] [UNITS...]
#
# Goal: the time and the pages grow about linearly with the units.
set -euo pipefail

build=${1:-build}
shift || true
sizes=("$@")
((${#sizes[@]})) || sizes=(2000 10000)
cli="$build/src/cli/zr250pro-cli"
[[ -x $cli ]] || { echo "build zr250pro-cli in $build first" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" default -o "$work/base.tbl"

printf '%8s %9s %9s %10s %7s\n' units seconds "MB peak" problems pages
for units in "${sizes[@]}"; do
  roster="$work/fleet-$units.csv"
  # Tones drawn evenly on a logarithmic scale from 290 to 3,400 Hz, a call's two tones apart.
  awk -v units="$units" 'BEGIN {
    srand(11); print "unit,call1.tone1,call1.tone2,group1.on,group1.tone"
    for (n = 1; n <= units; ++n) {
      do { a = 290 * exp(rand() * log(3400 / 290)); b = 290 * exp(rand() * log(3400 / 290)) } while ((a - b) / a < 0.03 && (b - a) / a < 0.03)
      group = n % 100 ? ",," : sprintf(",true,%.1f", 290 * exp(rand() * log(3400 / 290)))
      printf "Station %d Engine Company%s,%.1f,%.1f%s\n", n, n % 7 ? "" : " North District Heights", a, b, group
    }
  }' > "$roster"
  # roster check ends with status 1 when it finds problems, as it will here.
  problems=$({ "$cli" roster check --user-mode "$work/base.tbl" "$roster" || true; } | tail -1 |
    grep -o '[0-9]* tone plan problem' | cut -d' ' -f1)
  /usr/bin/time -f '%e %M' -o "$work/time" "$cli" roster sheet --user-mode --mark-refused --page-size A4 \
    "$work/base.tbl" "$roster" -o "$work/sheet.pdf" > /dev/null
  read -r seconds kilobytes < <(tail -1 "$work/time")
  printf '%8d %9s %9d %10s %7s\n' "$units" "$seconds" $((kilobytes / 1024)) "$problems" \
    "$(pdfinfo "$work/sheet.pdf" | awk '/^Pages:/ {print $2}')"
done
