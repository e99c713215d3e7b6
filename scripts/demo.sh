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
# The printed schedule comes beside the file as a PDF (no display needed).
output="$demo/documents/yamada.xml"
schedule="$demo/documents/yamada.pdf"
log="$demo/documents/yamada.log"
path=$(VERDA_PASSWORD=kanri "$demo/bin/verda-export" \
    --data-folder "$demo/common/KorvanZaimu/data/1" --operator 10 --output "$output" \
    --schedule "$schedule" 2>"$log") || { cat "$log" >&2; exit 1; }
cat "$log"

echo
echo "intermediate file: $path"
echo "printed schedule:  $schedule"
text=$(iconv -f SHIFT_JIS -t UTF-8 "$path")
field() { sed -n "s:.*<$1>\(.*\)</$1>.*:\1:p" <<<"$text" | head -n 1; }
echo "client:            $(field KOMONSAKINAME)"
echo "period:            $(field JIGYOUNENDOFROM) - $(field JIGYOUNENDOTO)"
echo "schedule rows:     $(grep -c '<SISAN ' <<<"$text")"
# The statement's total as the program reports it: the file lists the small
# assets twice (as the loader's summary row and as their own item), so the
# sum of its items is not the expenses of the year.
total=$(sed -n 's/^ 必要経費算入額: *\([0-9-]*\) 円$/\1/p' "$log" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta')
echo "expenses (yen):    $total"
