#!/bin/sh
# Every source that sets text in the DejaVu fonts matches a Files pattern of the debian/copyright
# paragraph that carries the fonts' licence: what the build draws from it holds their glyphs.
# Usage: fonts_copyright_test.sh SOURCE_DIR
set -eu
cd "$1"
# The patterns of each Files paragraph whose License names Bitstream-Vera.
patterns=$(awk '
  /^$/ { files = ""; infiles = 0; next }
  /^Files:/ { infiles = 1; sub(/^Files:/, "") }
  /^[A-Za-z-]+:/ && !/^Files:/ { infiles = 0 }
  infiles { files = files " " $0 }
  /^License:.*Bitstream-Vera/ && files != "" { print files }
' debian/copyright)
if [ -z "$patterns" ]; then
  echo "debian/copyright: no Files paragraph under the DejaVu fonts' licence"
  exit 1
fi
status=0
for file in $(grep -rl DejaVu --include='*.vec' --include='*.vinc' --include='*.font' assets); do
  covered=no
  set -f
  for pattern in $patterns; do
    case $file in $pattern) covered=yes ;; esac
  done
  set +f
  if [ "$covered" = no ]; then
    echo "$file sets text in DejaVu but debian/copyright gives it no font licence"
    status=1
  fi
done
exit $status
