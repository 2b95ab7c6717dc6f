# Helpers for driving the Windows program's windows under Wine with xdotool,
# sourced by the Wine scripts. Wine draws the frames itself (see
# wine-prefix.sh), so client coordinates are offset by the border and the
# caption, which a window's X size less its client size gives.

# The id of the visible window whose title matches, once it is mapped.
window() { timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
# Waits until no visible window has a title that matches.
gone() { timeout 20 bash -c "while xdotool search --onlyvisible --name '$1' >/dev/null; do sleep 0.1; done"; }
# A key pressed in the visible window whose title matches, again until the
# window whose title matches the third argument shows (without one: until the
# first is gone). Wine may give a window a new X window while it is shown
# (when its owner ends or the focus moves), so it is looked up at each try.
advance() {  # title, key, [next title]
  local id
  for _ in 1 2 3 4 5 6; do
    id=$(xdotool search --onlyvisible --name "$1" | head -n 1) || true
    [ -z "$id" ] || xdotool key --window "$id" "$2" 2> /dev/null || true
    if [ -n "${3:-}" ]; then
      timeout 5 xdotool search --sync --onlyvisible --name "$3" > /dev/null && return 0
    else
      sleep 1
      xdotool search --onlyvisible --name "$1" > /dev/null || return 0
    fi
  done
  return 1
}
# A click at client coordinates: window, client width, client height, x, y.
click() {
  local WIDTH HEIGHT
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(WIDTH|HEIGHT)=')"
  local border=$(( (WIDTH - $2) / 2 ))
  local top=$(( HEIGHT - $3 - border ))
  xdotool mousemove --window "$1" $(( $4 + border )) $(( $5 + top )) click 1
}
# The way out of the program as a person takes it: Close, then Another Time.
close_program() {  # main window
  click "$1" 401 513 353 494
  local about
  about=$(window '^About Korvex$') || return 1
  sleep 0.3
  click "$about" 339 304 101 203
}
