#!/usr/bin/env bash
# Sourced by the scripts that start a program: stops at once, with a line that says what to do,
# where the program's windows would have no display to go to.
require_display() {
  case "${QT_QPA_PLATFORM:-}" in
    offscreen* | minimal* | vnc* | eglfs* | linuxfb*) return 0 ;;
  esac
  if [ -n "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != xcb ]; then return 0; fi
  if [ -z "${DISPLAY:-}" ]; then
    echo "$1: there is no display to show the program's windows on (DISPLAY is not set)." \
      "Run it in a desktop session, over 'ssh -X', or on a virtual display: xvfb-run -a bash scripts/$1 ${2:-}" >&2
    exit 1
  fi
  if command -v xdpyinfo >/dev/null && ! xdpyinfo >/dev/null 2>&1; then
    echo "$1: the display $DISPLAY does not answer (no X server there, or this user may not use it)." \
      "Start the desktop or a virtual display first (xvfb-run -a bash scripts/$1 ${2:-})." >&2
    exit 1
  fi
}
