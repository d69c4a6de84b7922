#!/usr/bin/env bash
# Builds the Debian package with CPack, checks it with lintian (no error allowed), installs it
# with apt as a user would, and starts both installed programs on a private X server. Installing
# writes to /usr, so this needs root: it always runs in CI (as root) and otherwise only for root.
# The package is removed at the end.
# Usage: debian_package_test.sh BUILD_DIR EXPECTATIONS
set -euo pipefail
build=$1
# shellcheck source=/dev/null
source "$2"

if ((EUID != 0)); then
  [[ -n ${CI:-} ]] && { echo "FAIL: CI is set but the test does not run as root" >&2; exit 1; }
  echo "SKIP: installing the package needs root (this runs in CI)"
  exit 77
fi
if [[ -z ${CI:-} ]] &&
    [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true) == "install ok installed" ]]; then
  echo "SKIP: $package is installed on this machine already; not replacing it outside CI"
  exit 77
fi

source "$(dirname "$0")/../../tools/xvfb_session.sh"
# Another package manager (a desktop's background update) may hold the lock: wait for it.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)

tmp=$(mktemp -d)
chmod 755 "$tmp"  # apt reads the package as its unprivileged download user
installed=0
cleanup() {
  stop_program
  if ((installed)); then
    "${apt[@]}" remove -y --purge -qq "$package" >/dev/null 2>&1 ||
      dpkg --purge "$package" >/dev/null 2>&1 ||
      echo "WARNING: could not remove the package $package" >&2
  fi
  rm -rf "$tmp"
  _xvfb_cleanup
}
trap cleanup EXIT

# ---- build the package ----
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || {
  cat "$tmp/cpack.log" >&2; fail "cpack -G DEB failed"; }
debs=("$tmp"/*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

[[ $(dpkg-deb -f "$deb" Package) == "$package" ]] || fail "package name $(dpkg-deb -f "$deb" Package)"
[[ $(dpkg-deb -f "$deb" Version) == "$package_version"-* ]] ||
  fail "package version $(dpkg-deb -f "$deb" Version), expected $package_version-<revision>"
# dpkg-shlibdeps found the libraries the binaries link, with versions.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ ", $depends" == *", $lib (>= "* ]] || fail "Depends lacks a computed '$lib (>= ...)': $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in "./usr/share/doc/$package/copyright" "./usr/share/doc/$package/changelog.Debian.gz"; do
  grep -q -x -F "$path" <<<"$contents" || fail "the package lacks $path"
done
for program in "${programs[@]}"; do
  for path in "./usr/bin/$program" "./usr/share/applications/${app_id[$program]}.desktop" \
      "./usr/share/metainfo/${app_id[$program]}.metainfo.xml" \
      "./usr/share/icons/hicolor/48x48/apps/$program.png" \
      "./usr/share/man/man1/$program.1.gz"; do
    grep -q -x -F "$path" <<<"$contents" || fail "the package lacks $path"
  done
done

# ---- what Debian's own checker says of it ----
lintian --fail-on error "$deb" >"$tmp/lintian.log" 2>&1 || {
  cat "$tmp/lintian.log" >&2; fail "lintian reports errors in the package"; }
grep -E '^[EW]: ' "$tmp/lintian.log" || true

# ---- install it as a user would ----
installed=1
"${apt[@]}" install -y -q --no-install-recommends "$deb" >"$tmp/apt.log" 2>&1 ||
  { cat "$tmp/apt.log" >&2; fail "apt-get install of the package failed"; }
[[ $(dpkg-query -W -f='${Status}' "$package") == "install ok installed" ]] ||
  fail "dpkg does not list $package as installed"

# ---- start each installed program on a private X server ----
start_xvfb

for program in "${programs[@]}"; do
  binary=$(command -v "$program") || fail "$program is not on PATH after installing"
  [[ $binary == /usr/bin/$program ]] || fail "$program resolves to $binary, not /usr/bin/$program"
  # Not grep -q: it stops reading at the first match, and under pipefail the SIGPIPE that
  # strings then gets fails the check for a binary as large as the sanitizer build's.
  strings -a "$binary" | grep -F "FileVersion=${file_version[$program]};" >/dev/null ||
    fail "installed $program carries no version record FileVersion=${file_version[$program]}"
  title=${window_title[$program]}
  start_program --output "$tmp/$program.log" "$binary"
  for _ in $(seq 300); do
    if ! program_is_running; then
      wait_for_program_end 0 "it started"
      cat "$tmp/$program.log" >&2
      fail "installed $program ended (status $program_status) before showing \"$title\""
    fi
    window_is_mapped "$title" && break
    sleep 0.1
  done
  window_is_mapped "$title" ||
    { cat "$tmp/$program.log" >&2; fail "installed $program showed no window \"$title\" in 30 s"; }
  echo "installed $program shows \"$title\""
  stop_program
done
