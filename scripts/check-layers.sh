#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder in a later layer,
# or when a core folder (before the Qt line) includes a Qt header.
# The order is the one README's "For developers" section states.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/src"

layers=(common platform db data datasets datalist depreciation statement export app
        selection printing controls selection_ui wizard cli)
first_qt_layer=printing

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

status=0
for dir in */; do
    dir=${dir%/}
    if [ -z "${rank[$dir]+set}" ]; then
        echo "src/$dir: folder is not in the layer order (scripts/check-layers.sh, README)" >&2
        status=1
        continue
    fi
done

while IFS=: read -r file line text; do
    from=${file%%/*}
    to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([a-z_]+)\/.*/\1/' <<<"$text")
    [ -n "${rank[$to]+set}" ] || continue
    if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
        echo "src/$file:$line: layer '$from' includes '$to', which lies above it" >&2
        status=1
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' --include='*.h' --include='*.cpp' .  | sed 's#^\./##')

while IFS=: read -r file line text; do
    from=${file%%/*}
    if [ "${rank[$from]}" -lt "${rank[$first_qt_layer]}" ]; then
        echo "src/$file:$line: core layer '$from' includes a Qt header" >&2
        status=1
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' --include='*.h' --include='*.cpp' . | sed 's#^\./##')

if [ "$status" -eq 0 ]; then
    echo "layers: every include points to the same or a lower layer"
fi
exit "$status"
