#!/usr/bin/env bash
# Checks that every #include of the game and the engine runs down the floors (src/README.md):
# a folder includes its own floor, the floors below it and the engine; the engine includes only
# itself. Prints one line per include that runs the wrong way and exits 1 when there is any.
#
#   tools/check_include_floors.sh [ROOT]     ROOT: the project folder (default: this checkout)
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

# The one table: the floor of every folder. A folder may include any folder whose floor is not
# higher than its own. The engine's folders are floor 0 (includes are resolved against engine/
# and src/, so the first path component tells the two apart).
declare -A floor=(
    [core]=0 [render]=0 [services]=0 [backend]=0 [testing]=0
    [data]=1
    [kit]=2
    [state]=3 [songs]=3 [platform]=3
    [hud]=4
    [ui]=5 [gameplay]=5 [download]=5
    [app]=6
)
# Single headers a lower floor may use although their folder sits higher, with the reason.
declare -A allowed=(
    # the header-only singleton base that the text tables share with the platform classes
    [data:platform/CSingletonClass.h]=1
)

bad=0
checked=0
while IFS= read -r -d '' file; do
    rel=${file#"$root"/}
    case "$rel" in
        engine/*) from_floor=0; from=engine ;;
        src/*/*)
            from=${rel#src/}; from=${from%%/*}
            if [ -z "${floor[$from]+x}" ]; then
                echo "$rel: the folder src/$from has no floor in tools/check_include_floors.sh"
                bad=1; continue
            fi
            from_floor=${floor[$from]} ;;
        *) continue ;;
    esac
    checked=$((checked + 1))
    while IFS=: read -r line inc; do
        to=${inc%%/*}
        [ "$to" = "$inc" ] && continue                   # a same-folder include without a path
        [ -n "${floor[$to]+x}" ] || continue             # a system or third-party header
        [ -n "${allowed[$from:$inc]+x}" ] && continue
        if [ "$from" = engine ] && [ "${floor[$to]}" -ne 0 ]; then
            echo "$rel:$line includes \"$inc\": the engine includes only the engine"
            bad=1
        elif [ "${floor[$to]}" -gt "$from_floor" ]; then
            echo "$rel:$line includes \"$inc\": $from (floor $from_floor) may not include $to (floor ${floor[$to]})"
            bad=1
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
             sed 's/^\([0-9]*\):[^"]*"\([^"]*\)".*/\1:\2/' || true)
done < <(find "$root/src" "$root/engine" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null)

if [ "$checked" -eq 0 ]; then
    echo "no sources found under $root/src or $root/engine"
    exit 1
fi
[ "$bad" -eq 0 ] && echo "include floors: $checked files, every include runs down"
exit "$bad"
