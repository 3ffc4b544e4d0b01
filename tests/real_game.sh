#!/usr/bin/env bash
# Runs the built game on the X display as a player would (keys through xdotool) and checks how it
# ends. Usage: real_game.sh GAME MODE [EXIT-SECONDS]
#   signals: SIGTERM during play, SIGINT and SIGHUP in the menu, each end the game the way closing
#            the window does (exit 0, within EXIT-SECONDS) and save the preferences whole;
#            SIGTERM in the launcher dialog ends the program as its close box does.
#   box:     a message box open when the game is killed (SIGKILL) or ended (SIGTERM) goes with it.
# Every step waits for what the screen shows (read off the window with ImageMagick's import) rather
# than for a fixed time, so a slow or busy machine only makes it slower.
# Exits 77 (skipped) without a display, xdotool, xwininfo or import.
set -uo pipefail
game="$1"
mode="$2"
limit="${3:-1}"
for tool in xdotool xwininfo import; do command -v "$tool" >/dev/null || exit 77; done
[ -n "${DISPLAY:-}" ] || exit 77
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME="$work/xdg"
prefs="$XDG_DATA_HOME/velunor/preferences.raw"

fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/stderr" ] && sed 's/^/  game: /' "$work/stderr" >&2
  exit 1
}

# Top-level windows named Velunor: the game's and a message box's (which xdotool cannot see).
windows() { xwininfo -root -tree | grep -c '^ *0x[0-9a-f]* "Velunor":'; }

# Waits up to 30 s for a condition (the remaining arguments, a command) to hold.
await() {
  local what="$1"
  shift
  local until=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$until" ]; do
    "$@" && return 0
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && fail "the game ended while waiting for $what"
    sleep 0.05
  done
  fail "no $what after 30 s"
}

# The mean brightness (0 to 1) of a rectangle X Y W H of the game's 800x600 screen.
win=""
brightness() {
  local size w h
  size=$(xwininfo -id "$win" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
  read -r w h <<<"$size"
  import -silent -window "$win" -crop "$(($3 * w / 800))x$(($4 * h / 600))+$(($1 * w / 800))+$(($2 * h / 600))" \
    +repage -colorspace gray -format '%[fx:mean]' info: 2>/dev/null
}
# True when the rectangle X Y W H is brighter (above) or darker (below) than a level.
above() { awk -v m="$(brightness "$1" "$2" "$3" "$4")" -v t="$5" 'BEGIN { exit !(m != "" && m > t) }'; }
below() { awk -v m="$(brightness "$1" "$2" "$3" "$4")" -v t="$5" 'BEGIN { exit !(m != "" && m < t) }'; }

# What the screens show: the title menu's white with its items drawn (the fade-in shows no items),
# the style screen settled with the eagle's label lit and the tiger's covered (the menu's fade-out
# is even grey), then the other way round, the style screen gone (black, or the notice to let go in
# the middle), and play (the level's background).
menu_ready() { above 0 0 800 40 0.97 && below 350 455 100 30 0.8; }
eagle_chosen() { above 40 505 160 60 0.1 && below 330 505 160 60 0.02; }
tiger_chosen() { above 330 505 160 60 0.1 && below 40 505 160 60 0.02; }
style_left() { below 0 0 800 40 0.02 && below 330 505 160 60 0.02; }
playing() { above 0 0 800 40 0.1 && above 0 100 800 100 0.1; }

# Starts the game (with any options) and waits for its first window.
start() {
  "$@" 2>"$work/stderr" &
  pid=$!
  await "game window" eval '[ "$(windows)" -ge 1 ]'
  win="$(xdotool search --name '^Velunor$' | head -1)"
  xdotool windowfocus --sync "$win" 2>/dev/null
}

# Holds a key down until the screen shows what it did, then lets it go.
press() {
  local key="$1"
  shift
  xdotool keydown "$key"
  await "$* after $key" "$@"
  xdotool keyup "$key"
}

# Sends the signal and checks that the game exits with status 0 within the limit.
end_with() {
  local signal="$1" tenths=$((limit * 20))
  kill -"$signal" "$pid"
  for _ in $(seq "$tenths"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "still running $limit s after SIG$signal"
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit status $status after SIG$signal"
}

# The 16-bit and 32-bit big-endian numbers at an offset of the preferences file.
field16() { od -An -tu1 -j "$1" -N 2 "$prefs" | awk '{print $1 * 256 + $2}'; }
field32() { od -An -tu1 -j "$1" -N 4 "$prefs" | awk '{print (($1 * 256 + $2) * 256 + $3) * 256 + $4}'; }

signals() {
  # Stored options with one high score of 123456 (scene 1, tiger, difficulty 2, at offset 24).
  mkdir -p "$(dirname "$prefs")"
  {
    printf '\0\2\0\144\0\120\0\1'
    for s in 1 2; do for g in 1 2 3; do for d in 0 1 2; do
      if [ "$s$g$d" = 121 ]; then printf '\0\1\342\100'; else printf '\0\0\3\350'; fi
    done; done; done
    printf '\0\1\0\0'
  } >"$prefs"
  [ "$(field32 24)" -eq 123456 ] || fail "test fixture"

  start "$game" --play-now
  await "title menu" menu_ready
  press space eagle_chosen # play; the stored style is the eagle
  press Right tiger_chosen
  press space style_left   # start the game
  await "play" playing
  end_with TERM
  [ "$(stat -c %s "$prefs")" -eq 84 ] || fail "preferences are $(stat -c %s "$prefs") bytes"
  [ "$(field16 6)" -eq 2 ] || fail "the game style chosen before SIGTERM was not saved (never reached play?)"
  [ "$(field32 24)" -eq 123456 ] || fail "the stored high score was not kept"

  for signal in INT HUP; do
    start "$game" --play-now
    await "title menu" menu_ready
    end_with "$signal"
    [ "$(stat -c %s "$prefs")" -eq 84 ] || fail "preferences lost after SIG$signal"
    [ "$(field16 6)" -eq 2 ] || fail "preferences changed after SIG$signal"
  done
  local before
  before=$(stat -c %i "$prefs") # a save replaces the file, and so its inode
  start "$game" # the launcher dialog
  grep -q "no launcher dialog" "$work/stderr" && fail "the launcher dialog did not open"
  end_with TERM
  [ "$(stat -c %i "$prefs")" = "$before" ] || fail "the preferences were written from the launcher"
  ls "$XDG_DATA_HOME/velunor" | grep -Ev '^preferences(dlg)?.raw$' && fail "stray files beside the preferences"
  return 0
}

box() {
  # A copy of the game whose menu pointer picture is missing: the menu opens with a message box.
  mkdir "$work/game"
  cp "$game" "$work/game/velunor"
  cp -rs "$(cd "$(dirname "$game")" && pwd)/data" "$work/game/data"
  rm "$work/game/data/gfx/mouse.tga"
  for signal in KILL TERM; do
    start "$work/game/velunor" --play-now
    for _ in $(seq 100); do
      [ "$(windows)" -ge 2 ] && break
      sleep 0.05
    done
    [ "$(windows)" -ge 2 ] || fail "the message box did not appear"
    if [ "$signal" = KILL ]; then
      kill -KILL "$pid"
      wait "$pid" 2>/dev/null
      pid=""
    else
      end_with TERM
    fi
    for _ in $(seq 20); do
      [ "$(windows)" -eq 0 ] && break
      sleep 0.05
    done
    [ "$(windows)" -eq 0 ] || fail "a window is left behind after SIG$signal"
  done
}

"$mode"
echo "real game: $mode passed"
