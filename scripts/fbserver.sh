#!/usr/bin/env bash
# Starts or stops a Firebird 3 server of our own for the client/server kind:
#
#   scripts/fbserver.sh start DIR [UDR_FOLDER]
#   scripts/fbserver.sh stop DIR
#
# start builds DIR (created when missing; a server left running there by an
# earlier run is stopped first):
#   DIR/root      the server's configuration (FIREBIRD): firebird.conf with a
#                 free local port (RemoteServicePort), loopback only, small
#                 caches, its own security database and plugins.conf naming
#                 UDR_FOLDER as the folder of the UDR modules
#   DIR/data      the data root: the only folder the server opens databases in
#                 and the only folder its file operations (verda_udr) reach
#   DIR/security3.fdb, DIR/lock, DIR/tmp, DIR/server.log
#   DIR/server.env  what clients need, in shell form:
#                 VERDA_FBSERVER_HOST, VERDA_FBSERVER_PORT,
#                 VERDA_FBSERVER_ADDRESS (host/port as the client library
#                 takes it), VERDA_FBSERVER_DATA_ROOT, VERDA_FBSERVER_ACCOUNT
#
# The database user the accounting system's local settings name is created
# with its password, both taken from VERDA_DB_USER and VERDA_DB_PASSWORD or
# else from the account file VERDA_DB_ACCOUNT_FILE (default
# src/data/DbAccount.ini); DIR/account.ini (mode 0600) repeats them for the
# clients. SYSDBA gets a random password of this run, kept in
# DIR/sysdba.password (mode 0600). Nothing of the machine's own server
# (/etc/firebird, its security database, its port) is used or changed.
#
# The server runs under `timeout` (VERDA_FBSERVER_LIFETIME, default 2h), so
# that one left behind by an interrupted run ends by itself.
set -euo pipefail

fb_lib=/usr/lib/x86_64-linux-gnu/firebird/3.0
server_bin=/usr/sbin/firebird
root_dir=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: $0 start DIR [UDR_FOLDER] | stop DIR" >&2
  exit 2
}

[ $# -ge 2 ] || usage
command=$1
dir=$2

# The process ids whose parent is $1 (read from /proc, no procps needed).
children_of() {
  local stat rest fields
  for stat in /proc/[0-9]*/stat; do
    rest=$(cat "$stat" 2>/dev/null) || continue
    # After the command name in parentheses: state, parent, ...
    read -r -a fields <<<"${rest##*) }"
    if [ "${fields[1]:-}" = "$1" ]; then
      stat=${stat#/proc/}
      printf '%s ' "${stat%/stat}"
    fi
  done
}

# Ends the server recorded in DIR/server.pid, if it is still ours.
stop_server() {
  local pidfile=$dir/server.pid
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile")
  # The command line is read whole first: "tr | grep -q" fails now and then
  # under pipefail (grep leaves early, tr gets SIGPIPE) and the server would
  # be left running.
  local cmdline=
  if [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ]; then
    cmdline=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null || true)
  fi
  if [[ $cmdline == *"$server_bin"* ]]; then
    # The recorded process is `timeout`; the server is its child and runs in
    # a process group of its own, so a signal to timeout's group misses it.
    local server
    server=$(children_of "$pid")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.2
    done
    # A server that does not end on SIGTERM within 10 s is killed, and the
    # stop returns only when it is gone.
    local p
    for p in $server; do
      kill -KILL -- "-$p" 2>/dev/null || true
      kill -KILL "$p" 2>/dev/null || true
    done
    kill -KILL -- "-$pid" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      local alive=
      for p in $server $pid; do
        kill -0 "$p" 2>/dev/null && alive=yes
      done
      [ -z "$alive" ] && break
      sleep 0.1
    done
  fi
  rm -f "$pidfile"
}

# Reads KEY of section [Database] from an ini file.
ini_value() {
  sed -n "/^\[Database\]/,/^\[/{s/^$2=//p}" "$1" | tr -d '\r' | head -n 1
}

free_port() {
  python3 -c 'import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()'
}

# The engine turns the file names it is given (UTF-8) into the encoding of
# its character type: under "C" it refuses every folder named in Japanese.
# VERDA_FBSERVER_LOCALE names another locale, for a test of a server set up
# that way.
utf8_locale=${VERDA_FBSERVER_LOCALE:-C.UTF-8}

# Runs isql-fb on the embedded engine with this run's configuration.
isql_local() {
  LC_ALL=$utf8_locale FIREBIRD=$dir/root FIREBIRD_LOCK=$dir/lock FIREBIRD_TMP=$dir/tmp \
    isql-fb -q -b "$@"
}

sql_quote() {
  printf "'%s'" "${1//\'/\'\'}"
}

case $command in
  stop)
    stop_server
    exit 0
    ;;
  start) ;;
  *) usage ;;
esac

udr_folder=${3:-}
[ -x "$server_bin" ] || {
  echo "$server_bin is missing: install firebird3.0-server (scripts/install-deps.sh)" >&2
  exit 1
}

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
stop_server
rm -rf "$dir/root" "$dir/lock" "$dir/tmp" "$dir/security3.fdb" "$dir/server.env" \
  "$dir/account.ini" "$dir/sysdba.password" "$dir/server.log"
mkdir -p "$dir/root" "$dir/data" "$dir/lock" "$dir/tmp"
chmod 700 "$dir/root" "$dir/lock" "$dir/tmp"

account_file=${VERDA_DB_ACCOUNT_FILE:-$root_dir/src/data/DbAccount.ini}
db_user=${VERDA_DB_USER:-}
db_password=${VERDA_DB_PASSWORD:-}
if [ -z "$db_user" ] && [ -f "$account_file" ]; then
  db_user=$(ini_value "$account_file" User)
fi
if [ -z "$db_password" ] && [ -f "$account_file" ]; then
  db_password=$(ini_value "$account_file" Password)
fi
if [ -z "$db_user" ] || [ -z "$db_password" ]; then
  echo "no database account: set VERDA_DB_USER and VERDA_DB_PASSWORD or VERDA_DB_ACCOUNT_FILE" >&2
  exit 1
fi
db_user=${db_user^^}
db_password=${db_password,,}

umask 077
sysdba_password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=' | head -c 20)
printf '%s\n' "$sysdba_password" >"$dir/sysdba.password"
printf '[Database]\nUser=%s\nPassword=%s\n' "$db_user" "$db_password" >"$dir/account.ini"
umask 022

# Messages and plugins of the installed engine; the character sets are
# found only in a real folder below the root, so that one is copied.
for name in firebird.msg plugins; do
  ln -s "$fb_lib/$name" "$dir/root/$name"
done
cp -r "$fb_lib/intl" "$dir/root/intl"
: >"$dir/root/databases.conf"
if [ -n "$udr_folder" ]; then
  udr_folder=$(cd "$udr_folder" && pwd)
  cat >"$dir/root/plugins.conf" <<EOF
Plugin = UDR {
	Module = \$(dir_plugins)/udr_engine
	Config = UDR_config
}
Config = UDR_config {
	path = $udr_folder
}
EOF
else
  cat >"$dir/root/plugins.conf" <<EOF
Plugin = UDR {
	Module = \$(dir_plugins)/udr_engine
	Config = UDR_config
}
Config = UDR_config {
	path = $dir/udr
}
EOF
fi

write_conf() {
  cat >"$dir/root/firebird.conf" <<EOF
# Test server of one run; see scripts/fbserver.sh.
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
RemoteAuxPort = 0
ServerMode = Super
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
DatabaseAccess = Restrict $dir/data
ExternalFileAccess = None
UdfAccess = None
DefaultDbCachePages = 256
TempCacheLimit = 8M
FileSystemCacheThreshold = 64K
ConnectionTimeout = 10
EOF
}

write_conf 0
# The security database of this run, with SYSDBA and the database user.
isql_local <<EOF
CREATE DATABASE '$dir/security3.fdb';
EOF
isql_local -user SYSDBA "$dir/security3.fdb" <<EOF
CREATE USER SYSDBA PASSWORD $(sql_quote "$sysdba_password") USING PLUGIN Srp;
CREATE USER $db_user PASSWORD $(sql_quote "$db_password") USING PLUGIN Srp;
COMMIT;
GRANT CREATE DATABASE TO USER $db_user;
COMMIT;
EOF

lifetime=${VERDA_FBSERVER_LIFETIME:-2h}
started=
for _ in 1 2 3 4 5; do
  port=$(free_port)
  write_conf "$port"
  : >"$dir/server.log"
  setsid env LC_ALL=$utf8_locale FIREBIRD="$dir/root" FIREBIRD_LOCK="$dir/lock" \
    FIREBIRD_TMP="$dir/tmp" VERDA_DATA_ROOT="$dir/data" \
    timeout "$lifetime" "$server_bin" >>"$dir/server.log" 2>&1 </dev/null &
  echo $! >"$dir/server.pid"
  for _ in $(seq 1 50); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      started=yes
      break
    fi
    kill -0 "$(cat "$dir/server.pid")" 2>/dev/null || break
    sleep 0.2
  done
  [ -n "$started" ] && break
  stop_server
done
if [ -z "$started" ]; then
  echo "the Firebird server did not start; see $dir/server.log" >&2
  cat "$dir/server.log" >&2 || true
  exit 1
fi

cat >"$dir/server.env" <<EOF
VERDA_FBSERVER_HOST=127.0.0.1
VERDA_FBSERVER_PORT=$port
VERDA_FBSERVER_ADDRESS=127.0.0.1/$port
VERDA_FBSERVER_DATA_ROOT=$dir/data
VERDA_FBSERVER_ACCOUNT=$dir/account.ini
EOF
echo "Firebird server on 127.0.0.1/$port, data root $dir/data (stop: $0 stop $dir)"
