#!/usr/bin/env bash
# Checks a built Debian package of the game without installing it:
#   tools/check_package.sh build-release/package/trevalon_<version>_<arch>.deb
# lintian (no errors), the menu entry (desktop-file-validate), the AppStream file (appstreamcli,
# offline), that no content tool or test is in it; then, from the package unpacked into a scratch
# folder, the game's version, its own check of the packaged files, and a new player's first
# launch played headless up to the settlement and home, with its data in the scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:?usage: tools/check_package.sh PACKAGE.deb}
[ -f "$deb" ] || { echo "check_package: no package $deb" >&2; exit 2; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

echo "== lintian"
lintian --display-info --fail-on error "$deb"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"

echo "== desktop-file-validate"
desktop=("$root"/usr/share/applications/*.desktop)
desktop-file-validate "${desktop[@]}"
grep -qx 'Categories=Game;ArcadeGame;' "${desktop[@]}" || fail "the menu entry is not in Game;ArcadeGame;"

echo "== appstreamcli validate --no-net"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

echo "== contents"
if dpkg-deb -c "$deb" | grep -E 'contentserver|trevalon_(artgen|scramble|songtool|manifest)|/tests?/|_test'; then
  fail "the package holds a content tool or a test (listed above)"
fi

game="$root/usr/games/trevalon"
echo "== $game --version"
version=$("$game" --version)
echo "$version"
[ "$version" = "trevalon $(dpkg-deb -f "$deb" Version)" ] || fail "--version does not give the package's version"

echo "== --verify-assets (the assets found from the binary's folder)"
"$game" --verify-assets

echo "== first launch, headless, to the settlement and home"
out="$scratch/out"
mkdir -p "$out"
sed "s|@OUT@|$out|g" tests/journeys/first_launch.script > "$scratch/first_launch.script"
"$game" --headless --data "$scratch/data" --size 360x640 --seed 7 --day 3 \
  --script "$scratch/first_launch.script" > "$scratch/journey.log" 2>&1 ||
  { tail -20 "$scratch/journey.log" >&2; fail "the first launch did not play through"; }
grep -q '"overPrompt"' "$out/settlement.json" || fail "no settlement after the first song"
grep -q '"HomeSceneClass"' "$out/home.json" || fail "the first launch did not end at home"
[ -f "$scratch/data/settings.db" ] || fail "the player's data is not in the --data folder"
echo "check_package: $deb passed"
