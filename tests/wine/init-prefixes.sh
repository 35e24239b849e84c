#!/usr/bin/env bash
# Makes the two private Wine prefixes of a build tree, once: "win10" (the
# default for tests) and "win7" (what a new prefix reports). Safe to call
# from several processes at once.
set -euo pipefail
mkdir -p "$1"
root="$(cd "$1" && pwd)"
mkdir -p "$root"
exec 9>"$root/.lock"
flock 9

make_prefix() {
  local name="$1" version="$2" prefix="$root/$1"
  [ -f "$prefix/.vexadrom-ready" ] && return 0
  rm -rf "$prefix"
  export WINEPREFIX="$prefix" WINEDEBUG=-all
  wine wineboot -i >/dev/null 2>&1 || { echo "wineboot failed for $prefix" >&2; exit 1; }
  wine winecfg -v "$version" >/dev/null 2>&1
  # Chinese texts of the message box render with a CJK font.
  for font in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Microsoft Sans Serif"; do
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$font" /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
  done
  wineserver -w
  touch "$prefix/.vexadrom-ready"
  echo "made Wine prefix $name ($version)"
}

make_prefix win10 win10
make_prefix win7 win7
