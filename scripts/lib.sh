# Shared helpers of the entry-point scripts (sourced, not run).

# Makes sure tools are installed and both trees are built.
ensure_built() {
  scripts/setup
  scripts/build
}

# Starts Xvfb at 1920x1080x24 when there is no display, and stops it again
# when the calling script exits.
ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local fifo
  fifo="$(mktemp -u)"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  VX_XVFB_PID=$!
  local display
  read -r display <"$fifo"
  rm -f "$fifo"
  export DISPLAY=":$display"
  trap 'kill "$VX_XVFB_PID" 2>/dev/null || true' EXIT
}
