#!/usr/bin/env bash
# Fills OUT/<target>/ with seed inputs: the small text seeds committed under corpus/, samples of
# the shipped data (song files, tables, texts, configuration), and a few binary seeds made here
# (MP3 with sox + lame, pictures taken from a staged assets tree when one is given).
#   tests/fuzz/make_seeds.sh OUT [STAGED_ASSETS_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
out=${1:?usage: make_seeds.sh OUT [STAGED_ASSETS_DIR]}
staged=${2:-}

for d in "$here"/corpus/*/; do
  t=$(basename "$d")
  mkdir -p "$out/$t"
  cp "$d"* "$out/$t/" 2>/dev/null || true
done
mkdir -p "$out"/{song_file,data_files,mp3,image}

# Song files: a few of the packaged ones.
for f in $(ls "$src"/assets/song/* | head -4); do cp "$f" "$out/song_file/$(basename "$f").json"; done

# Data files: the first byte picks the reader (0 CSV, 1 texts XML, 2 configuration JSON, 3 Base64).
i=0
for f in "$src"/assets/data/*.csv; do
  { printf '\x00'; head -c 4096 "$f"; } > "$out/data_files/csv_$((i++))"
done
{ printf '\x01'; head -c 4096 "$src/assets/language/english/strMap.xml"; } > "$out/data_files/texts"
{ printf '\x02'; cat "$src/assets/data/init.json"; } > "$out/data_files/init"
{ printf '\x03'; printf 'SGVsbG8sIHdvcmxkIQ=='; } > "$out/data_files/base64"

# MP3: a short mono and a short stereo clip, with and without the encoder's Info frame.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -c 1 "$tmp/m.wav" synth 0.1 sine 440
sox -n -r 22050 -c 2 "$tmp/s.wav" synth 0.1 sine 330
lame --quiet -b 32 "$tmp/m.wav" "$out/mp3/mono.mp3"
lame --quiet -t -b 32 "$tmp/s.wav" "$out/mp3/stereo_noinfo.mp3"

# Pictures: the first byte picks the name (0 .png, 1 .jpg). The staged pictures are scrambled
# when the build scrambles assets, which also exercises the descrambling hook.
if [ -n "$staged" ]; then
  n=0
  for f in $(find "$staged" -name '*.png' -size -3k | head -4); do
    { printf '\x00'; cat "$f"; } > "$out/image/png_$((n++))"
  done
  for f in $(find "$staged" \( -name '*.jpg' -o -name '*.jpeg' \) -size -64k | head -1); do
    { printf '\x01'; cat "$f"; } > "$out/image/jpg_$((n++))"
  done
fi
echo "seeds in $out"
