#!/bin/sh
# Usage: stage.sh STAGE EXE LICENSE README
# Lays out the Windows program's three files in STAGE, as the .zip and the
# installer take them: fixed modes whatever the umask, and where
# SOURCE_DATE_EPOCH is set (script/release) that time as every file's date,
# since both packages keep the dates of their files.
set -eu
stage=$1
rm -rf "$stage"
mkdir -p "$stage"
cp "$2" "$stage/bpmcounter.exe"
cp "$3" "$stage/LICENSE.txt"
cp "$4" "$stage/README.txt"
chmod 755 "$stage" "$stage/bpmcounter.exe"
chmod 644 "$stage/LICENSE.txt" "$stage/README.txt"
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  touch -d "@$SOURCE_DATE_EPOCH" "$stage" "$stage"/*
fi
