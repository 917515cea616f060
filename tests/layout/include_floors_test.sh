#!/usr/bin/env bash
# The include check against a small tree with one include of each wrong kind and some right
# ones: it must fail, name exactly the wrong ones, and pass once they are gone.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/src/{state,kit,ui,data} "$tree"/engine/core
printf '#include "ui/HomeSceneClass.h"\n#include "kit/MySprite.h"\n#include <vector>\n' > "$tree/src/state/Store.cpp"
printf '#include "core/Node.h"\n#include "data/MultiLangLabelTTF.h"\n' > "$tree/src/kit/Widget.h"
printf '#include "hud/TopBarLayerClass.h"\n' > "$tree/src/kit/Bar.cpp"
printf '#include "kit/Widget.h"\n#include "state/Store.h"\n' > "$tree/src/ui/Screen.cpp"
printf '#include "platform/CSingletonClass.h"\n' > "$tree/src/data/Table.h"
printf '#include "core/Ref.h"\n#include "state/GameDataClass.h"\n' > "$tree/engine/core/Node.h"

out=$("$check" "$tree") && { echo "the check passed a tree with upward includes:"; echo "$out"; exit 1; }
expected=$'src/kit/Bar.cpp:1 includes "hud/TopBarLayerClass.h": kit (floor 2) may not include hud (floor 4)
src/state/Store.cpp:1 includes "ui/HomeSceneClass.h": state (floor 3) may not include ui (floor 5)
engine/core/Node.h:2 includes "state/GameDataClass.h": the engine includes only the engine'
if [ "$(sort <<<"$out")" != "$(sort <<<"$expected")" ]; then
    printf 'the check said:\n%s\nexpected:\n%s\n' "$out" "$expected"
    exit 1
fi
sed -i '/ui\//d' "$tree/src/state/Store.cpp"
rm "$tree/src/kit/Bar.cpp"
sed -i '/state\//d' "$tree/engine/core/Node.h"
"$check" "$tree" > /dev/null || { echo "the check failed a tree whose includes all run down"; exit 1; }
echo "the check names each upward include and passes a clean tree"
