#!/usr/bin/env bash
# Starts the built game in a virtual display with a throw-away storage folder, lets it close
# its window once the loading scene has handed over, and checks that the main menu was entered,
# the configuration written back and the exit code 0.
#   tools/smoke-run.sh <path to the game executable>
set -uo pipefail
game="$1"
storage="$(mktemp -d)"
log="$storage/run.log"
trap 'rm -rf "$storage"' EXIT

QZ_STORAGE_ROOT="$storage" QZ_STEAM_ID=42 ALSOFT_DRIVERS=null \
  timeout 60 xvfb-run -a -s "-screen 0 1280x800x24" "$game" --close-after-handover >"$log" 2>&1
status=$?
cat "$log"
if [ "$status" -ne 0 ]; then
  echo "smoke run: exit code $status, expected 0"
  exit 1
fi
if ! grep -q "\[MainMenu\] entered" "$log"; then
  echo "smoke run: the main menu was never entered"
  exit 1
fi
for file in config_game.json config_rendering_user.json; do
  if [ ! -s "$storage/42/GameResources/Config/$file" ]; then
    echo "smoke run: $file was not written back"
    exit 1
  fi
done
echo "smoke run: started, reached the main menu, wrote the configuration and exited 0"
