#!/usr/bin/env bash
# The shell's launch sequence done by a script, for launch_bench to compare against: start
# the server with the shell's environment, try its port at once and then every 150 ms, open
# the minimal webview program on it, and kill the server once the window is gone.
# usage: baseline_launch.sh <install-dir> <minimal-webview-program> <port>
set -u
dir=$1
minimal=$2
port=$3
resources="$dir/resources"
log="${TMPDIR:-/tmp}/melvora-server.log"
data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/net.vantorell.melvora"

mkdir -p "$data_dir"
(
  cd "$resources/app/server" || exit 1
  unset PYTHONHOME PYTHONPATH
  exec env DATA_DIR="$data_dir" PORT="$port" NODE_BIN="$resources/node/node" \
    AUDIVERIS_BIN="$resources/audiveris/Audiveris" \
    PDFTOPPM_BIN="$resources/poppler/bin/pdftoppm" PYTHON_BIN="$resources/python/python" \
    "$resources/node/node" "$resources/app/server/index.js" </dev/null >"$log" 2>&1
) &
server=$!

deadline=$((SECONDS + 60))
until (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || ((SECONDS >= deadline)); do
  sleep 0.15
done

"$minimal" "http://127.0.0.1:$port/"
kill -KILL "$server"
