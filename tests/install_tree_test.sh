#!/bin/sh
# The installed game: `cmake --install` into a temporary prefix; the installed program then finds
# its data through the installed layout, replays the committed run to the same game, and answers
# --help, --version and a wrong option as documented, and opens the launcher from its installed
# dialog module. BINDIR and DATADIR are the build's install folders (Debian's package puts the
# program in games/).
# Usage: install_tree_test.sh CMAKE BUILD_DIR REPLAY_FILE BINDIR DATADIR
set -eu
cmake=$1 build=$2 replay=$3 bindir=$4 datadir=$5
if [ -z "${DISPLAY:-}" ]; then
  echo "the replay needs a display"
  exit 77
fi
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null
game=$prefix/$bindir/velunor
fail() {
  echo "$1"
  exit 1
}
[ -x "$game" ] || fail "no installed program"
[ -f "$prefix/$datadir/velunor/data/launcher.ui" ] || fail "no launcher description"
[ -f "$prefix/$datadir/velunor/data/help/index.html" ] || fail "no help pages"
[ -n "$(find "$prefix" -name velunor-launcher-gtk.so)" ] || fail "no launcher dialog module"

"$game" --help >"$prefix/help.txt"
grep -qF "$prefix/$bindir/../$datadir/velunor/data" "$prefix/help.txt" || fail "--help names another data folder"
"$game" --version | grep -q '^velunor [0-9]' || fail "--version"
status=0
"$game" --no-such-option 2>"$prefix/wrong.txt" || status=$?
[ "$status" -eq 2 ] || fail "a wrong option ended with $status"
[ "$(wc -l <"$prefix/wrong.txt")" -eq 1 ] || fail "a wrong option said more than one line"

# The replay writes nothing, but its home is kept out of the user's all the same.
XDG_DATA_HOME=$prefix/home "$game" --replay "$replay" | tee "$prefix/replay.txt"
grep -q "(same game)" "$prefix/replay.txt" || fail "the installed game went another way"

# Without an option the launcher opens first: the game maps its dialog module (or says on stderr
# that it could not) before the dialog shows; an end signal then closes it and the game ends.
XDG_DATA_HOME=$prefix/home "$game" 2>"$prefix/launcher.txt" &
launched=$!
opened=no
for _ in $(seq 300); do
  if grep -q velunor-launcher-gtk.so "/proc/$launched/maps" 2>/dev/null; then
    opened=yes
    break
  fi
  grep -q "launcher dialog" "$prefix/launcher.txt" && break
  sleep 0.1
done
kill -TERM "$launched"
wait "$launched" || true
if [ "$opened" != yes ]; then
  cat "$prefix/launcher.txt"
  fail "the installed game did not load its launcher dialog"
fi
