#!/usr/bin/env bash
# Starts the sample query server (tools/query-server) in the background on 127.0.0.1 and prints
# its base address (http://127.0.0.1:PORT) on standard output.
#   scripts/start-query-server.sh [PORT]       PORT 0 or none: any free port
# Environment:
#   BUILD_DIR           build directory holding the server (default: build)
#   QUERY_SERVER_LOG    request log, one JSON line per request (default: $BUILD_DIR/query-server.jsonl)
#   QUERY_SERVER_ARGS   further flags (e.g. "--build 32 --data /tmp/qs")
# The server's process id goes to $BUILD_DIR/query-server.pid; stop it with
#   kill "$(cat "$BUILD_DIR/query-server.pid")"
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
PORT=${1:-0}
BIN="$BUILD_DIR/tools/query-server/tarvio-query-server"
LOG=${QUERY_SERVER_LOG:-$BUILD_DIR/query-server.jsonl}
PID_FILE="$BUILD_DIR/query-server.pid"
OUT="$BUILD_DIR/query-server.out"

if [ ! -x "$BIN" ]; then
  echo "start-query-server: $BIN is missing; build it first (scripts/setup.sh)" >&2
  exit 1
fi

# The output file is emptied here, before the server starts: the server's own redirection happens
# in the background process, possibly after the loop below first reads the file, which would
# then find the previous server's line and hand out its port.
rm -f "$OUT"
: >"$OUT"
# shellcheck disable=SC2086
nohup "$BIN" --port "$PORT" --log "$LOG" ${QUERY_SERVER_ARGS:-} >"$OUT" 2>&1 </dev/null &
PID=$!
echo "$PID" >"$PID_FILE"

for _ in $(seq 1 100); do
  if LINE=$(grep -m1 '^listening on 127.0.0.1:[0-9]*$' "$OUT" 2>/dev/null); then
    echo "http://${LINE#listening on }"
    exit 0
  fi
  if ! kill -0 "$PID" 2>/dev/null; then
    break
  fi
  sleep 0.1
done
echo "start-query-server: the server did not start:" >&2
cat "$OUT" >&2 || true
kill "$PID" 2>/dev/null || true
rm -f "$PID_FILE"
exit 1
