#!/usr/bin/env bash
# Regenerates the README's screenshots (docs/*.png) with the headless driver: a new player's
# first launch played by tests/journeys/first_launch.script, photographed at fixed moments.
# Usage: tools/readme_shots.sh [BUILD_DIR]   (default: build; run ./run first)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ -x "$build/trevalon" ] || { echo "readme_shots: no $build/trevalon; run ./run test first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/out" docs
sed "s|@OUT@|$work/out|g" tests/journeys/first_launch.script > "$work/first.script"
"$build/trevalon" --headless --assets "$build/assets" --data "$work/data" --size 360x640 --seed 7 --day 3 \
  --script "$work/first.script" > "$work/log.txt" 2>&1 || { cat "$work/log.txt" >&2; exit 1; }
# A second launch of the same player: home after the sign-in is collected, and the song list.
cat > "$work/home.script" <<SCRIPT
wait 3
# "Collect" on the daily bonus
tap 560 198
wait 3
shot $work/out/home.png
# the song list slides up under the play panel
drag 360 300 360 1000 0.4
wait 2
shot $work/out/songs.png
SCRIPT
"$build/trevalon" --headless --assets "$build/assets" --data "$work/data" --size 360x640 --seed 7 --day 4 \
  --script "$work/home.script" > "$work/log2.txt" 2>&1 || { cat "$work/log2.txt" >&2; exit 1; }
cp "$work/out/home.png" docs/home.png
cp "$work/out/songs.png" docs/song-list.png
cp "$work/out/run.png" docs/run.png
cp "$work/out/settled.png" docs/settlement.png
echo "readme_shots: docs/home.png docs/song-list.png docs/run.png docs/settlement.png"
