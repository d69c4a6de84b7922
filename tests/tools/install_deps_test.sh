#!/usr/bin/env bash
# tools/install-deps.sh with apt-get (and sudo) replaced by recorders: every apt-get call it
# makes for a missing package must wait for the Debian lock that another package manager (a
# desktop's background update) may hold, instead of failing at once.
# Usage: install_deps_test.sh TOOL
set -euo pipefail
tool=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$tmp/bin"
cat >"$tmp/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$APT_CALLS"
FAKE
cat >"$tmp/bin/sudo" <<'FAKE'
#!/usr/bin/env bash
exec "$@"
FAKE
chmod +x "$tmp/bin/apt-get" "$tmp/bin/sudo"
# dpkg-query (the real one) knows no such package, so the tool must install it.
printf '# a comment\nostiv-no-such-package  # and another\n' >"$tmp/deps.txt"

APT_CALLS=$tmp/calls PATH=$tmp/bin:$PATH "$tool" "$tmp/deps.txt" >"$tmp/out" 2>&1 ||
  { cat "$tmp/out" >&2; fail "the tool exited with $?"; }
[[ -s $tmp/calls ]] || fail "apt-get was never called for a missing package"
grep -q -E '(^| )install( |$).*ostiv-no-such-package' "$tmp/calls" ||
  fail "no apt-get install of the missing package: $(cat "$tmp/calls")"
while read -r call; do
  [[ $call =~ (^| )-o\ DPkg::Lock::Timeout=[1-9][0-9]*( |$) ]] ||
    fail "apt-get $call does not wait for the lock"
done <"$tmp/calls"
echo "PASS: $(wc -l <"$tmp/calls") apt-get calls, each waiting for the lock"
