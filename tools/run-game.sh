#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it from the repository root
# (the game reads GameResources/ from its working directory).
#
# The game's online side is the service named by "base-url" in
# GameResources/Config/config_api.json. When that is this machine and nothing answers there,
# a local service (tools/run-service.sh's, same data folder) runs for as long as the game does,
# and its certificate is put where the game looks for the one to trust ("certs-file" in the
# player's storage folder).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
export BUILD_DIR="${BUILD_DIR:-build-game}"
bash tools/build.sh -DBUILD_TESTS=OFF -DBUILD_BENCH=OFF

config=GameResources/Config/config_api.json
read -r host port certs < <(python3 - "$config" <<'PY'
import json, sys, urllib.parse
api = json.load(open(sys.argv[1]))
url = urllib.parse.urlsplit(api.get("base-url", ""))
print(url.hostname or "-", url.port or (443 if url.scheme == "https" else 80), api.get("certs-file", "cacert.pem"))
PY
)

answers() { (exec 3<>"/dev/tcp/$host/$port") 2>/dev/null; }

service_pid=""
service_data="${PIXELWORLD_SERVICE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/pixelworld-service}"
if [ "$host" = "127.0.0.1" ] || [ "$host" = "localhost" ]; then
  if ! answers; then
    log="$(mktemp)"
    "$BUILD_DIR/bin/pixelworld-service" --data "$service_data" --port "$port" >"$log" 2>&1 &
    service_pid=$!
    for _ in $(seq 1 100); do
      if grep -q "listening on" "$log" || ! kill -0 "$service_pid" 2>/dev/null; then break; fi
      sleep 0.1
    done
    if ! grep -q "listening on" "$log"; then
      echo "run-game: the local online service did not start; the game runs offline:" >&2
      cat "$log" >&2
      service_pid=""
    fi
    rm -f "$log"
  fi
  # The game trusts the certificate of the local service: the file named by "certs-file" in
  # the player's storage folder (storage root + Steam id, as the game computes them).
  if [ -f "$service_data/cert.pem" ]; then
    storage_root="${QZ_STORAGE_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/pixelworld}"
    steam_id="${QZ_STEAM_ID:-}"
    if [ -z "$steam_id" ] && [ -f "$storage_root/steam_id.txt" ]; then steam_id="$(head -n 1 "$storage_root/steam_id.txt")"; fi
    steam_id="${steam_id:-76561198000000001}"
    mkdir -p "$storage_root/$steam_id"
    cp "$service_data/cert.pem" "$storage_root/$steam_id/$certs"
  fi
  # The local Steam stand-in signs its tickets with the key the local service checks them with
  # (made at the service's first start), so that the player's Steam identity can be tied to the
  # account.
  if [ -f "$service_data/steam-ticket.key" ]; then
    storage_root="${QZ_STORAGE_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/pixelworld}"
    mkdir -p "$storage_root"
    (umask 077 && cp "$service_data/steam-ticket.key" "$storage_root/steam_ticket_key.txt")
  fi
fi

status=0
"$BUILD_DIR/bin/pixelworld" "$@" || status=$?
if [ -n "$service_pid" ]; then
  kill "$service_pid" 2>/dev/null || true
  wait "$service_pid" 2>/dev/null || true
fi
exit "$status"
