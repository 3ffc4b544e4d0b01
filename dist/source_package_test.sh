#!/bin/sh
# The Debian source package builds from this tree and lintian, pedantic, finds no error and no
# warning in it but the first upload's closing no bug.
# Usage: source_package_test.sh SOURCE_DIR VERSION
set -eu
src=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree=$work/velunor-$version
mkdir "$tree"
# The upstream tarball is the tree without debian/ and without build trees or editor files.
tar -C "$src" --exclude=./.git --exclude=./debian --exclude='./build*' --exclude='./obj-*' \
  --exclude=./out --exclude='./cmake-build*' --exclude=./.cache --exclude=./compile_commands.json \
  -cf - . | tar -C "$tree" -xf -
tar -C "$work" -czf "$work/velunor_$version.orig.tar.gz" "velunor-$version"
cp -R "$src/debian" "$tree/debian"
(cd "$work" && dpkg-source -b "velunor-$version" >/dev/null)
lintian --pedantic --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs \
  "$work"/velunor_"$version"-*.dsc
