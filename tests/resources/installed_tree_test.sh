#!/usr/bin/env bash
# Installs the build tree under a temporary prefix and checks what a desktop finds there:
# both programs, their desktop entries and AppStream metainfo (validated by the desktop's own
# tools), their icons at every size, and the version record inside each binary. The expected
# names and versions come from resources/versions.cmake through the expectations file.
# Usage: installed_tree_test.sh BUILD_DIR EXPECTATIONS
set -euo pipefail
build=$1
# shellcheck source=/dev/null
source "$2"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install failed (are the programs built?)" >&2
  exit 1
fi

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# The value of KEY in the [Desktop Entry] group of FILE.
desktop_key() { sed -n "s/^$2=//p" "$1" | head -n1; }

for program in "${programs[@]}"; do
  id=${app_id[$program]} version=${file_version[$program]} name=${product_name[$program]}

  binary=$prefix/bin/$program
  if [[ ! -x $binary ]]; then
    fail "$program: not installed as bin/$program"
  elif ! strings -a "$binary" | grep -F "FileVersion=$version;" | grep -F "InternalName=$program;" |
      grep -F "ProductName=$name;" | grep -q -F "Language=$language"; then
    fail "$program: the binary carries no version record with FileVersion=$version, ProductName=$name, InternalName=$program, Language=$language"
  fi

  desktop=$prefix/share/applications/$id.desktop
  if [[ ! -f $desktop ]]; then
    fail "$program: no desktop entry share/applications/$id.desktop"
  else
    if ! out=$(desktop-file-validate "$desktop" 2>&1) || [[ -n $out ]]; then
      fail "$program: desktop-file-validate $id.desktop: $out"
    fi
    [[ $(desktop_key "$desktop" X-Ostiv-Version) == "$version" ]] ||
      fail "$program: desktop entry version '$(desktop_key "$desktop" X-Ostiv-Version)', expected $version"
    [[ $(desktop_key "$desktop" Name) == "$name" ]] ||
      fail "$program: desktop entry Name '$(desktop_key "$desktop" Name)', expected $name"
    [[ $(desktop_key "$desktop" Exec) == "$program" ]] ||
      fail "$program: desktop entry Exec '$(desktop_key "$desktop" Exec)', expected $program"
    [[ $(desktop_key "$desktop" Icon) == "$program" ]] ||
      fail "$program: desktop entry Icon '$(desktop_key "$desktop" Icon)', expected $program"
  fi

  metainfo=$prefix/share/metainfo/$id.metainfo.xml
  if [[ ! -f $metainfo ]]; then
    fail "$program: no AppStream metainfo share/metainfo/$id.metainfo.xml"
  else
    out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) ||
      fail "$program: appstreamcli validate $id.metainfo.xml: $out"
    grep -q -F "<id>$id</id>" "$metainfo" || fail "$program: metainfo component id is not $id"
    grep -q -F "<release version=\"$version\"" "$metainfo" ||
      fail "$program: metainfo has no release $version"
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
    [[ -f $prefix/share/applications/$launchable ]] ||
      fail "$program: metainfo launches '$launchable', which is not installed"
  fi

  for size in "${icon_sizes[@]}"; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$program.png
    if [[ ! -f $icon ]]; then
      fail "$program: no ${size}x${size} icon"
    elif [[ $(file -b "$icon") != "PNG image data, $size x $size,"* ]]; then
      fail "$program: ${size}x${size}/apps/$program.png is $(file -b "$icon")"
    fi
  done
  svg=$prefix/share/icons/hicolor/scalable/apps/$program.svg
  [[ -f $svg && $(file -b "$svg") == "SVG Scalable Vector Graphics image"* ]] ||
    fail "$program: no scalable SVG icon"
done

# The editor loads its print support on the first job, from the library folder of its prefix.
# shellcheck disable=SC2206
modules=("$prefix"/lib*/ostiv/ostiv-print-support.so "$prefix"/lib/*/ostiv/ostiv-print-support.so)
found=0
for module in "${modules[@]}"; do [[ -f $module ]] && found=1; done
((found)) || fail "the print support module is not installed under lib/.../ostiv/"

((failures == 0)) || exit 1
echo "installed tree under a temporary prefix: ${#programs[@]} programs checked"
