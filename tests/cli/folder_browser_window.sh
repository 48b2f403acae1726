#!/usr/bin/env bash
# The setup program's folder browser on a real display (its own Xvfb), driven as a user does:
# by keys (arrows select, Enter opens, Backspace goes up), and by a path typed into its field, a
# folder not made yet included, edited with the keys of a text field (select all, cut, copy and
# paste with the clipboard, Shift selections), left with Tab and typed into again after the list.
# Each run checks the folder chosen with OK: what the field then holds. With ZEL_KEEP_SHOT=DIR the
# screenshots taken on the way are kept there to be looked at. Fails, saying why, when Xvfb is
# missing or cannot start.
set -euo pipefail
BUILD=$1
source "$(dirname "${BASH_SOURCE[0]}")/lib/xvfb.sh"
start_xvfb

TREE="$OUT/tree"
mkdir -p "$TREE/alpha" "$TREE/beta/inner" "$TREE/.hidden"
for i in $(seq -w 0 39); do mkdir -p "$TREE/gamma/f$i"; done

# Where the field and the OK button are in the browser's window (480 × 420).
FIELD_X=460 FIELD_Y=37 OK_X=50 OK_Y=346
window_shown() { WINDOW=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -1); }
# drawn: the browser has drawn itself, its OK button in place (neither the window's first
# background nor the black it is cleared to).
drawn() {
  local colour
  colour=$(pixel $OK_X $OK_Y) && [[ "$colour" != "srgb(240,240,240)" && "$colour" != "srgb(0,0,0)" ]]
}
ended() { ! kill -0 "$APP_PID" 2>/dev/null; }
# shot NAME: with ZEL_KEEP_SHOT, the browser's window once it shows something new.
LAST_SHOT=
grab() {
  xwd -id "$WINDOW" -silent -out "$OUT/shot.xwd"
  convert "$OUT/shot.xwd" "$OUT/shot.png"
  [[ "$(md5sum <"$OUT/shot.png")" != "$LAST_SHOT" ]]
}
shot() {
  [[ -n "${ZEL_KEEP_SHOT:-}" ]] || return 0
  wait_for 10 grab || true
  LAST_SHOT=$(md5sum <"$OUT/shot.png")
  cp "$OUT/shot.png" "$ZEL_KEEP_SHOT/browser_$1.png"
}
# The keys and clicks queue in order: each reaches the browser in a frame of its own.
keys() { xdotool key "$@"; }
pixel() {
  xwd -id "$WINDOW" -silent -out "$OUT/pixel.xwd" 2>/dev/null &&
    convert "$OUT/pixel.xwd" -format "%[pixel:p{$1,$2}]" info:
}
changed() { [[ "$(pixel "$1" "$2")" != "$3" ]]; }
# click X Y: as a user clicks, once the browser has seen the pointer there, so that the click
# reaches the control drawn under it. The OK button shows where the browser last saw the pointer:
# hovered, its colour is not OK_IDLE, the colour it has while the pointer is elsewhere.
click() {
  xdotool mousemove --window "$WINDOW" $OK_X $OK_Y
  wait_for 10 changed $OK_X $OK_Y "$OK_IDLE" || true
  if [[ "$1 $2" != "$OK_X $OK_Y" ]]; then
    xdotool mousemove --window "$WINDOW" "$1" "$2"
    wait_for 10 eval '[[ "$(pixel $OK_X $OK_Y)" == "$OK_IDLE" ]]' || true
  fi
  xdotool click 1
}

# browse EXPECTED ACTION...: runs the browser at $TREE, does what each ACTION (a function) does,
# then OK, and checks the folder printed: what the field holds, made absolute and normal.
browse() {
  local want=$1 status=0 action
  shift
  local actions="$*"
  # As in the other window checks: the display's own libraries keep memory to the end.
  # The pointer waits outside the window, so that the browser first draws OK not hovered.
  xdotool mousemove 1023 767
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$BUILD/tools/folder_browser" "$TREE" >"$OUT/chosen" 2>"$OUT/err" &
  APP_PID=$!
  wait_for 60 window_shown || { echo "FAIL: the browser never showed"; cat "$OUT/err"; exit 1; }
  wait_for 30 drawn || { echo "FAIL: the browser never drew itself"; exit 1; }
  OK_IDLE=$(pixel $OK_X $OK_Y)
  grab || true
  LAST_SHOT=$(md5sum <"$OUT/shot.png")
  xdotool windowfocus --sync "$WINDOW"
  for action in "$@"; do "$action"; done
  click $OK_X $OK_Y
  wait_for 30 ended || { echo "FAIL ($actions): the browser did not end at OK"; exit 1; }
  wait "$APP_PID" || status=$?
  APP_PID=
  [[ $status == 0 && "$(cat "$OUT/chosen")" == "$want" ]] || {
    echo "FAIL ($actions): status $status, chose '$(cat "$OUT/chosen")', wanted '$want'"
    cat "$OUT/err"
    exit 1
  }
  echo "$actions: chose $want"
}

by_keys() {
  # "..", alpha, beta, gamma: into gamma, far down its list, up, into gamma again (shown from its
  # top), up, and into beta.
  keys Down Down Down Down Return
  shot 1_gamma
  keys $(printf 'Down %.0s' $(seq 35))
  shot 2_gamma_scrolled
  keys BackSpace
  shot 3_tree
  keys Down Down Down Down Return
  shot 4_gamma_again_from_its_top
  keys BackSpace Down Down Down Return
  shot 5_beta
  keys Down Down
  shot 6_inner_selected
}
browse "$TREE/beta/inner" by_keys

by_typing() {
  # The field holds the folder shown: a path typed after it opens that folder with Enter, and
  # a folder not made yet is chosen as typed.
  click $FIELD_X $FIELD_Y
  keys End
  xdotool type "/gamma/f05"
  keys Return
  shot 7_typed_f05
  click $FIELD_X $FIELD_Y
  keys End
  xdotool type "/new"
  shot 8_typed_new
}
browse "$TREE/gamma/f05/new" by_typing

by_editing() {
  # The field edits as a text field does. Ctrl+A selects all that it holds, which typing
  # replaces; Ctrl+X cuts it to the desktop's clipboard and Ctrl+V puts it back at the cursor.
  click $FIELD_X $FIELD_Y
  keys ctrl+a
  xdotool type "inner"
  keys ctrl+a ctrl+x
  shot 9_cut
  xdotool type "$TREE/beta/"
  keys ctrl+v
  shot 10_pasted
}
browse "$TREE/beta/inner" by_editing

# browse_each EXPECTED ACTION [EXPECTED ACTION]...: the ACTIONs in turn, the field checked after
# each: for each, a browse that does the actions up to it and checks the EXPECTED before it.
browse_each() {
  local done=()
  while (($#)); do
    done+=("$2")
    browse "$1" "${done[@]}"
    shift 2
  done
}

# The field edits with Shift selections and the clipboard. Before "/tree" of $TREE (= $OUT/tree),
# Shift+Home selects $OUT for Ctrl+C; typed after the end, "/gamma" is selected with Shift+Left
# and replaced with $OUT by Shift+Insert. Tab leaves the field: the arrows then move in the list,
# whose selection the field names.
copy_and_type() {
  click $FIELD_X $FIELD_Y
  keys End Left Left Left Left Left shift+Home ctrl+c End
  xdotool type "/gamma"
}
paste_over() {
  keys shift+Left shift+Left shift+Left shift+Left shift+Left shift+Left shift+Insert
  shot 11_inserted
}
to_list() {
  keys Tab Down Down
  shot 12_list_after_tab
}
browse_each "$TREE/gamma" copy_and_type "$TREE$OUT" paste_over "$TREE/alpha" to_list

by_typing_after_the_list() {
  # Typed text lands at the field's own cursor, after the folder that the list put there, which
  # is edited afresh: Enter opens beta, Down Down selects inner in the list, Tab goes back to the
  # field, where Ctrl+Z finds nothing to undo (the "/beta" typed before is no edit of this text).
  click $FIELD_X $FIELD_Y
  keys End
  xdotool type "/beta"
  keys Return Down Down Tab ctrl+z
  xdotool type "/x"
  shot 13_typed_after_the_list
}
browse "$TREE/beta/inner/x" by_typing_after_the_list
