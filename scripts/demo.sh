#!/usr/bin/env bash
# Installs what is missing, builds, builds the demo installation and runs the
# main job on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
# The installation lives in the build folder and is made anew on every run.
demo="$build/demo-installation"
rm -rf "$demo"
"$build/tools/demo/verda-demo" "$demo"
# shellcheck source=/dev/null
. "$demo/env.sh"
"$build/src/app/verda-export" --version
