#!/usr/bin/env bash
# Sets up (packages, build), starts the sample query server and runs the app against it; the
# server stops when the app exits. Arguments go to tarvio (e.g. --headless --script FILE); the
# app runs in the current directory, so script paths and screenshots are relative to it.
# Environment: BUILD_DIR (default build, inside the source tree); TARVIO_SERVER already set: use
# that server instead; QUERY_SERVER_ARGS further server flags ("--build 32" to be offered an
# update).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
"$ROOT/scripts/setup.sh" "$BUILD_DIR"

if [ -n "${TARVIO_SERVER:-}" ]; then
  exec "$BUILD_DIR/app/tarvio" "$@"
fi

SERVER=$(BUILD_DIR="$BUILD_DIR" "$ROOT/scripts/start-query-server.sh")
SERVER_PID=$(cat "$BUILD_DIR/query-server.pid")
stop_server() {
  kill "$SERVER_PID" 2>/dev/null || true
  wait "$SERVER_PID" 2>/dev/null || true
  rm -f "$BUILD_DIR/query-server.pid"
}
trap stop_server EXIT
trap 'exit 130' INT TERM
echo "run: sample query server at $SERVER" >&2
status=0
TARVIO_SERVER="$SERVER" "$BUILD_DIR/app/tarvio" "$@" || status=$?
exit "$status"
