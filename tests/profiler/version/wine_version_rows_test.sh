#!/bin/sh
# Runs a copy of version_rows under one of Wine's version settings and compares its thirteen
# facts with what that Windows version gives. Usage: <wine64> <exe> <setting> <expected-file>;
# setting "default" leaves Wine's own version. Each copy has its own file name, so the settings
# of parallel runs never meet in the registry.
set -eu
wine=$1 exe=$2 setting=$3 expected=$4
key="HKCU\\Software\\Wine\\AppDefaults\\$(basename "$exe")"
if [ "$setting" = default ]; then
  "$wine" reg delete "$key" /f >/dev/null 2>&1 || true
else
  "$wine" reg add "$key" /v Version /d "$setting" /f >/dev/null
fi
actual=$("$wine" "$exe" | tr -d '\r')
if [ "$actual" != "$(cat "$expected")" ]; then
  echo "under Wine's $setting setting, expected:"; cat "$expected"
  echo "got:"; echo "$actual"
  exit 1
fi
echo "$actual"
