#!/usr/bin/env bash
# Builds the Debian package build/package/verda-rendo_VERSION_ARCH.deb with
# CPack's DEB generator from the build tree (built first when it is not up
# to date; nothing is compiled again when it is) and checks it: the desktop
# entry, the AppStream metadata, the manual pages and lintian, which must
# report no error.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VERDA_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh" --packaging
"$root/scripts/build.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
packaging="$root/packaging"
# The changelog and the metadata describe this version's release.
changelog_version=$(sed -n '1s/^verda-rendo (\([^)]*\)).*/\1/p' "$packaging/deb/changelog")
release_version=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' \
    "$packaging/desktop/jp.verda.rendo.metainfo.xml" | head -n 1)
if [ "$changelog_version" != "$version" ] || [ "$release_version" != "$version" ]; then
    echo "package.sh: version $version, but the changelog names $changelog_version" \
         "and the metadata $release_version" >&2
    exit 1
fi
desktop-file-validate "$packaging/desktop/jp.verda.rendo.desktop"
appstreamcli validate --no-net "$packaging/desktop/jp.verda.rendo.metainfo.xml"
# The manual pages as man sets them, without a warning from groff.
for page in "$build"/packaging/man/*.1.gz "$build"/packaging/man/ja/*.1.gz; do
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    if [ -n "$warnings" ]; then
        echo "package.sh: $page: $warnings" >&2
        exit 1
    fi
done

rm -rf "$build/package"
(cd "$build" && cpack --config CPackConfig.cmake >/dev/null)
deb=$(ls "$build"/package/verda-rendo_"$version"_*.deb)
# Kept warnings and why: README, "Install". Standard output keeps only the
# package's path, as its last line.
lintian --fail-on error --display-info "$deb" >&2
echo "$deb"
