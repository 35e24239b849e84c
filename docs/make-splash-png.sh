#!/usr/bin/env bash
# Takes docs/splash.png: the launcher's splash window as Wine draws it on a
# virtual 1920x1080 screen. The splash comes from the launcher's own code and
# resources (manifest included): a small preview program is linked from the
# Windows build tree and holds the splash for a few seconds.
#
# usage: docs/make-splash-png.sh [OUT.png]     (needs scripts/build first)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/splash.png}")"
link_env="${VX_LINK_ENV:-$root/build/win/launcher-link.env}"
[ -f "$link_env" ] || { echo "make-splash-png: $link_env missing: run scripts/build" >&2; exit 1; }
# shellcheck source=/dev/null
. "$link_env"
build_dir="$(dirname "$link_env")"

work="$(mktemp -d)"
xvfb_pid=""
preview_pid=""
cleanup() {
  [ -z "$preview_pid" ] || kill "$preview_pid" 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/preview.cpp" <<'CPP'
#include <windows.h>

#include "ui/splash.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  vx::SplashHandle splash = vx::start_splash();
  Sleep(8000);
  vx::close_splash(splash);
  return 0;
}
CPP
"$VX_CXX" -std=c++23 -O2 -DUNICODE -D_UNICODE -I "$root/libs/portable/src" -c "$work/preview.cpp" -o "$work/preview.o"
"$VX_WINDRES" -I "$VX_RES_DIR" -O coff "$VX_RES_DIR/launcher.rc" "$work/resources.o"
# shellcheck disable=SC2086
"$VX_CXX" -static -municode -mwindows -o "$work/splash-preview.exe" "$work/preview.o" "$work/resources.o" \
  $VX_LAUNCHER_LIBS $VX_SYSTEM_LIBS

# A screen of our own, so that nothing else is on it.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
read -r display <"$work/display"
export DISPLAY=":$display"

"$root/tests/wine/init-prefixes.sh" "$build_dir/wine" >/dev/null
"$build_dir/wine-run.sh" "$work/splash-preview.exe" &
preview_pid=$!

window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --name '^New Window$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "make-splash-png: the splash window did not appear" >&2; exit 1; }
sleep 1.5  # painted, and the spinner a few frames on
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root png:- | convert - -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -strip "png:$out"
wait "$preview_pid" || true
preview_pid=""
# Let the prefix's own processes leave this screen before it goes away.
WINEPREFIX="$build_dir/wine/win10" wineserver -w || true
echo "wrote $out (${WIDTH}x${HEIGHT} at ${X},${Y})"
