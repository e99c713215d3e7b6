#!/usr/bin/env bash
# Installs what is missing, builds, builds the demo installation and runs the
# main job on it: verda-export on the general-form data set of an individual.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The installation lives in the build folder and is made anew on every run;
# verda-export is copied into its program folder, beside its AppInfo.ini.
demo="$build/demo-installation"
rm -rf "$demo"
"$build/tools/demo/verda-demo" "$demo" "$build/src/cli/verda-export" >/dev/null
# shellcheck source=/dev/null
. "$demo/env.sh"

# Operator 10 of the demo (its password is demo data); data set 1 is 山田商店.
output="$demo/documents/yamada.xml"
path=$(VERDA_PASSWORD=kanri "$demo/bin/verda-export" \
    --data-folder "$demo/common/KorvanZaimu/data/1" --operator 10 --output "$output")

echo
echo "intermediate file: $path"
text=$(iconv -f SHIFT_JIS -t UTF-8 "$path")
field() { sed -n "s:.*<$1>\(.*\)</$1>.*:\1:p" <<<"$text" | head -n 1; }
echo "client:            $(field KOMONSAKINAME)"
echo "period:            $(field JIGYOUNENDOFROM) - $(field JIGYOUNENDOTO)"
echo "schedule rows:     $(grep -c '<SISAN ' <<<"$text")"
total=$(sed -n 's:.*<HITUYOUKEIHISANNYUUGAKU>\([0-9-]*\)</HITUYOUKEIHISANNYUUGAKU>.*:\1:p' <<<"$text" |
    awk '{ s += $1 } END { print s + 0 }')
echo "expenses (yen):    $total"
