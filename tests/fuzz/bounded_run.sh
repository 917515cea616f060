#!/usr/bin/env bash
# The fuzz step of CI: builds every libFuzzer target with clang-14 and the sanitizers (the fuzz
# preset, only the targets and the library they link), replays each target's seeds through it,
# then fuzzes each target for a bounded time from those seeds, as many at once as there are
# cores. Any crash, sanitizer report, leak, timeout or failed build fails the step; the last lines
# give each target's executions per second.
#   tests/fuzz/bounded_run.sh [SECONDS_PER_TARGET] [STAGED_ASSETS_DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
staged=${2:-build/assets}
jobs=$(nproc)

cmake --preset fuzz > /dev/null
cmake --build --preset fuzz --target fuzz -j "$jobs"

work=build-fuzz/ci
rm -rf "$work"
mkdir -p "$work/logs" "$work/artifacts"
tests/fuzz/make_seeds.sh "$work/seeds" "$staged" > /dev/null

# One target: its seeds replayed one by one, then the bounded run into a fresh corpus.
fuzz_one() {
  local bin=$1 seconds=$2 work=$3 name
  name=$(basename "$bin" _fuzz)
  local seeds="$work/seeds/$name" corpus="$work/corpus/$name" log="$work/logs/$name.log"
  mkdir -p "$corpus" "$seeds"
  if [ -n "$(ls -A "$seeds")" ] && ! "$bin" "$seeds"/* > "$log.replay" 2>&1; then
    echo "$name: a seed fails under the sanitizers"; tail -n 30 "$log.replay"; return 1
  fi
  if ! "$bin" "$corpus" "$seeds" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$work/artifacts/$name-" > "$log" 2>&1; then
    echo "$name: the fuzzer found a fault (input under $work/artifacts/)"; tail -n 40 "$log"; return 1
  fi
}
export -f fuzz_one
ls build-fuzz/fuzz/*_fuzz | xargs -P "$jobs" -I{} bash -c 'fuzz_one "$@"' _ {} "$seconds" "$work"

echo "fuzz targets, $seconds s each ($jobs at a time):"
for log in "$work"/logs/*.log; do
  printf '  %-20s %8s execs/s  %6s inputs in the corpus\n' "$(basename "$log" .log)" \
    "$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")" "$(ls "$work/corpus/$(basename "$log" .log)" | wc -l)"
done
