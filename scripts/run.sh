#!/usr/bin/env bash
# Sets up (packages, build), starts the sample query server and runs the app against it; the
# server stops when the app exits. Arguments go to tarvio (e.g. --headless --script FILE); the
# app runs in the current directory, so script paths are relative to it.
#
# It builds the programs that `cmake --install` lays out, the app (tarvio), the sample server and
# the reminder agent, not the tests, benchmarks or fuzz targets: the first run takes a few
# minutes, later runs only rebuild what changed and start in seconds. It says so before building.
#
# The app uses the user's data folder (TARVIO_HOME, default ~/.local/share/tarvio). A run with a
# --script, or a headless one, gets a fresh data folder of its own instead (removed when it
# ends), so a script always starts from a first launch whatever the app has been used for and
# leaves the user's records alone; its pictures (`shot`, `dump` with a relative path) go under
# --out DIR, by default $BUILD_DIR/shots.
# Environment: BUILD_DIR (default build, inside the source tree); TARVIO_SERVER already set: use
# that server instead; TARVIO_HOME set: use that data folder, also headless; QUERY_SERVER_ARGS
# further server flags ("--build 32" to be offered an update).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-build}
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac

if [ -x "$BUILD_DIR/app/tarvio" ]; then
  echo "run: bringing the app in $BUILD_DIR up to date (quick when little changed)" >&2
else
  echo "run: first run: installing missing packages and building the app, the sample" \
    "server and the reminder agent in $BUILD_DIR; this takes a few minutes (longer on a busy" \
    "machine). Later runs rebuild only what changed and start in seconds." >&2
fi
"$ROOT/scripts/setup.sh" --packages
# The programs, so that `cmake --install "$BUILD_DIR"` works after this script as the README
# says: what it runs (the app and the sample server) and the reminder agent it installs too
# (scripts/test.sh builds the tests).
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 4)}
# shellcheck disable=SC2086
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target tarvio tarvio-query-server tarvio-reminder-agent

scripted=0
out_given=0
for arg in "$@"; do
  case "$arg" in
    --headless | --script) scripted=1 ;;
    --out) out_given=1 ;;
  esac
done
args=("$@")
FRESH_HOME=""
if [ "$scripted" = 1 ]; then
  if [ -z "${TARVIO_HOME:-}" ]; then
    FRESH_HOME=$(mktemp -d "${TMPDIR:-/tmp}/tarvio-run.XXXXXX")
    export TARVIO_HOME="$FRESH_HOME/data"
    export TARVIO_KEYCHAIN="$FRESH_HOME/keychain/keychain.json"
    echo "run: a fresh data folder for this run: $TARVIO_HOME (removed at the end)" >&2
  fi
  if [ "$out_given" = 0 ]; then
    args+=(--out "$BUILD_DIR/shots")
    echo "run: pictures the script takes go to $BUILD_DIR/shots (--out DIR to choose)" >&2
  fi
fi

SERVER_PID=""
cleanup() {
  if [ -n "$SERVER_PID" ]; then
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    rm -f "$BUILD_DIR/query-server.pid"
  fi
  if [ -n "$FRESH_HOME" ]; then rm -rf "$FRESH_HOME"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "${TARVIO_SERVER:-}" ]; then
  SERVER=$(BUILD_DIR="$BUILD_DIR" "$ROOT/scripts/start-query-server.sh")
  SERVER_PID=$(cat "$BUILD_DIR/query-server.pid")
  echo "run: sample query server at $SERVER" >&2
  export TARVIO_SERVER="$SERVER"
fi
status=0
"$BUILD_DIR/app/tarvio" "${args[@]}" || status=$?
exit "$status"
