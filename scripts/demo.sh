#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the demo installation.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
"$build/src/app/verda-export" --version
