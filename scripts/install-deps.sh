#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run;
# with --packaging also what builds and checks the Debian package
# (scripts/package.sh). Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git clang-format python3
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  firebird3.0-server libboost-dev
  libxml2-dev libxml2-utils libicu-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic poppler-utils
)
# dpkg-shlibdeps and dpkg-deb (dpkg-dev), the package's checks (lintian,
# appstreamcli, desktop-file-validate, man for the manual pages,
# bash-completion for the completion) and the package's own dependency
# adduser.
packaging=(
  dpkg-dev lintian appstream desktop-file-utils man-db groff-base bash-completion
  adduser
)

if [ "${1:-}" = --packaging ]; then
  packages+=("${packaging[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
