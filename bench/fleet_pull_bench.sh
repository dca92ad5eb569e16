#!/usr/bin/env bash
# Program a fleet through zr250pro-cli roster write --wait against zr250pro-sim paced like the real
# 9600 baud line, pulling each pager at a random moment within half a second after its unit is
# written (often while the look behind the board reads its memory), and seating the next one a swap
# gap later. For each unit it gives how long after that next pager was seated its Write began: a pager
# pulled during the look must not cost a reply time-out (3 s). Run on demand:
#
#   bash bench/fleet_pull_bench.sh [BUILD_DIR] [UNITS] [SWAP_GAP_MS]     (gap defaults to 500)
#
# Goal: the worst unit's Write begins within 0.5 s of its pager being seated.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/fleet_bench_setup.sh" "${1:-build}" "${2:-10}" "${3:-500}"
gap=$gaps
control="$work/control"
"$sim" --link "$work/port" --pace 9600 --pagers "$units" --swap-gap "$gap" --control "$control" > "$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do [[ -s $work/sim.out ]] && break; sleep 0.05; done

now() { date +%s.%N; }
: > "$work/pulls"
: > "$work/writes"
while IFS= read -r line; do
  case $line in
    *"Target board testing"*) now >> "$work/writes" ;;
    "Unit "*": written")
      delay=$(awk -v r=$RANDOM 'BEGIN { printf "%.3f", (r % 500) / 1000 }')
      ( sleep "$delay"; now >> "$work/pulls"; echo swap > "$control" ) & ;;
  esac
done < <("$cli" roster write --port "$work/port" "$work/base.tbl" "$work/fleet.csv" --log "$work/log.csv" --wait \
           --on-failure stop 2>&1 >"$work/out")
wait_for_pulls() { for _ in $(seq 40); do (( $(wc -l < "$work/pulls") >= units )) && return; sleep 0.05; done; }
wait_for_pulls
stop_sim
echo "$(tail -n 1 "$work/out")"
# The i-th pull seats the next pager `gap` later; the Write after it is the (i+1)-th.
paste <(head -n $((units - 1)) "$work/pulls") <(tail -n +2 "$work/writes") | awk -v gap="$gap" '
  { late = $2 - $1 - gap / 1000; printf "unit %d: Write began %.3f s after its pager was seated\n", NR + 1, late
    if (late > worst) { worst = late; unit = NR + 1 } }
  END { printf "worst: unit %d, %.3f s (goal 0.5 s): %s\n", unit, worst, worst <= 0.5 ? "met" : "missed"
        exit worst <= 0.5 ? 0 : 1 }'
