#!/usr/bin/env bash
# Installs the Debian package as an office does (apt-get install ./….deb),
# runs the installed programs from the PATH on a demo installation, removes
# and purges the package and checks that nothing is left but what Debian
# keeps of conffiles until the purge. Builds the package from the existing
# build tree first (scripts/package.sh). Needs root or sudo; refuses to run
# where the package is installed already.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

fail() {
    echo "install-test: $*" >&2
    exit 1
}

if dpkg-query -W -f='${Status}' verda-rendo 2>/dev/null | grep -q installed; then
    fail "verda-rendo is installed on this machine already; purge it first"
fi
deb=$("$root/scripts/package.sh" | tail -n 1)
[ -f "$deb" ] || fail "no package built"

work=$(mktemp -d)
rendo=
cleanup() {
    if [ -n "$rendo" ]; then
        kill -KILL "$rendo" 2>/dev/null || true
    fi
    "${sudo_cmd[@]}" apt-get purge -y -qq verda-rendo >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -qq "$deb" >/dev/null
echo "install-test: installed $(basename "$deb")"

# The programs come from the PATH and answer --version and --help.
version=$(dpkg-deb -f "$deb" Version)
for program in verda-rendo verda-export verda-demo; do
    [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not /usr/bin/$program"
    [ "$("$program" --version)" = "$program $version" ] || fail "$program --version"
    "$program" --help | grep -q "^usage: $program" || fail "$program --help"
done
(cd "$work" && verda-demo --help >/dev/null)
[ ! -e "$work/--help" ] || fail "verda-demo --help built a folder"
[ "$(stat -c '%a %U %G' /etc/verda/DbAccount.ini)" = "640 root verda" ] ||
    fail "/etc/verda/DbAccount.ini is not 640 root:verda"
man -w verda-export | grep -qx /usr/share/man/man1/verda-export.1.gz || fail "man verda-export"
man -L ja -w verda-rendo | grep -qx /usr/share/man/ja/man1/verda-rendo.1.gz || fail "man -L ja verda-rendo"
desktop-file-validate /usr/share/applications/jp.verda.rendo.desktop
appstreamcli validate --no-net /usr/share/metainfo/jp.verda.rendo.metainfo.xml >/dev/null

# The bash completion of verda-export, as bash-completion loads it.
complete_words() {
    bash -c '. /usr/share/bash-completion/bash_completion
        _completion_loader verda-export
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
        _verda_export verda-export "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}"' complete "$@" | sort | tr '\n' ' '
}
[ "$(complete_words verda-export --shared '')" = "auto off " ] || fail "completion of --shared"
[ "$(complete_words verda-export --all --schedule '')" = "csv html " ] ||
    fail "completion of --schedule after --all"
[ "$(complete_words verda-export --sch)" = "--schedule --schedule-utf8 " ] ||
    fail "completion of options"

# A demo installation in a folder named in Japanese with an ASCII blank and
# an ideographic space, as an office names it, and the main job on it: the
# individual data set 山田商店 exported by operator 10.
demo="$work/経理 データ/事務所　共有"
verda-demo "$demo" >/dev/null
output=$(
    . "$demo/env.sh"
    VERDA_PASSWORD=kanri verda-export --data-folder "$VERDA_COMMON_APPDATA/KorvanZaimu/data/1" \
        --operator 10 --output "$VERDA_DOCUMENTS/山田商店.xml"
)
[ "$output" = "$demo/documents/山田商店.xml" ] || fail "verda-export wrote '$output'"
text=$(iconv -f SHIFT_JIS -t UTF-8 "$output")
grep -q '<KOMONSAKINAME>山田商店</KOMONSAKINAME>' <<<"$text" || fail "the file is not 山田商店's"
rows=$(grep -c '<SISAN ' <<<"$text" || true)
[ "$rows" -gt 0 ] || fail "the file holds no asset"
echo "install-test: verda-export wrote 山田商店 with $rows schedule rows"

# The wizard on the offscreen platform up to its sign-on window. Nothing of
# it can be seen there; Qt's accessibility cache logs each widget as it is
# first shown, with its role and caption, so the sign-on dialog "ログイン"
# shows up in that log. SIGTERM then closes it as a cancellation.
log="$work/verda-rendo.log"
(
    . "$demo/env.sh"
    export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.accessibility.cache.debug=true'
    exec verda-rendo
) 2>"$log" &
rendo=$!
for _ in $(seq 1 120); do
    grep -q 'name="ログイン" role=Dialog' "$log" && break
    kill -0 "$rendo" 2>/dev/null || fail "verda-rendo ended before its sign-on window: $(cat "$log")"
    sleep 1
done
grep -q 'name="ログイン" role=Dialog' "$log" || fail "no sign-on window after 120 s"
kill -TERM "$rendo"
for _ in $(seq 1 30); do
    kill -0 "$rendo" 2>/dev/null || break
    sleep 1
done
status=0
wait "$rendo" || status=$?
rendo=
[ "$status" -eq 0 ] || fail "verda-rendo ended with $status after SIGTERM: $(cat "$log")"
echo "install-test: verda-rendo showed its sign-on window and closed on SIGTERM"

# Removed, the package leaves its conffile; purged, nothing at all.
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }')
"${sudo_cmd[@]}" apt-get remove -y -qq verda-rendo >/dev/null
[ -f /etc/verda/DbAccount.ini ] || fail "remove took the conffile"
for file in $files; do
    [ "$file" = /etc/verda/DbAccount.ini ] || [ ! -e "$file" ] || fail "remove left $file"
done
"${sudo_cmd[@]}" apt-get purge -y -qq verda-rendo >/dev/null
for file in $files /etc/verda /usr/share/verda /usr/share/doc/verda-rendo; do
    [ ! -e "$file" ] || fail "purge left $file"
done
! getent group verda >/dev/null || fail "purge left the group verda"
! dpkg-query -W verda-rendo >/dev/null 2>&1 || fail "dpkg still knows verda-rendo"
echo "install-test: removed and purged, nothing left"
