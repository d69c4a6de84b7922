#!/usr/bin/env bash
# The default printer end to end under Wine: a private CUPS server with a default queue that
# prints to a PDF file, which Wine takes as its default printer; the test program prints on it
# through GDI, and the PDF must hold the text, under the job's name.
# Usage: print_on_cups_test.sh <wine64> <window_win32_services_tests.exe>
set -euo pipefail
wine=$1
tests=$2

# A short path: the socket's path must fit a sockaddr_un.
folder=$(mktemp -d /tmp/ostiv-wcups.XXXXXX)
cupsd_pid=
cleanup() {
  if [[ -n $cupsd_pid ]]; then
    kill "$cupsd_pid" 2>/dev/null || true
    wait "$cupsd_pid" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap cleanup EXIT
# As root, cupsd runs its filters as the user lp, who must reach the spool inside.
chmod 755 "$folder"
mkdir -p "$folder"/{conf/ppd,spool,cache,state,log,device}
cat >"$folder/conf/cups-files.conf" <<CONF
ServerRoot $folder/conf
RequestRoot $folder/spool
TempDir $folder/spool
CacheDir $folder/cache
StateDir $folder/state
ErrorLog $folder/log/error_log
AccessLog $folder/log/access_log
PageLog $folder/log/page_log
SystemGroup $(id -gn)
FileDevice Yes
CONF
cat >"$folder/conf/cupsd.conf" <<CONF
Listen $folder/cups.sock
Browsing No
WebInterface No
LogLevel info
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$folder/conf/printers.conf" <<CONF
<DefaultPrinter ostivtest>
DeviceURI file://$folder/device/printed.pdf
State Idle
Accepting Yes
Shared No
</DefaultPrinter>
CONF
cp /usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd "$folder/conf/ppd/ostivtest.ppd"
# A copy of cupsd: where AppArmor is on, Debian's profile for /usr/sbin/cupsd keeps it to the
# system's own folders.
cupsd=$folder/cupsd
cp /usr/sbin/cupsd "$cupsd"
"$cupsd" -f -c "$folder/conf/cupsd.conf" -s "$folder/conf/cups-files.conf" \
  >"$folder/log/cupsd.out" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER=$folder/cups.sock
for _ in $(seq 300); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.1
done
lpstat -d

# Wine takes its printers from the server it is told of when the program starts.
output=$("$wine" "$tests" --gtest_filter=DefaultPrinter.SendsTheJobToTheDefaultPrinter 2>&1) || {
  echo "$output"
  exit 1
}
echo "$output"
if ! grep -q '^\[       OK \] DefaultPrinter.SendsTheJobToTheDefaultPrinter' <<<"$output"; then
  echo "FAIL: the print test did not run to its end (no default printer under Wine?)"
  exit 1
fi

for _ in $(seq 600); do
  [[ -z $(lpstat -W not-completed -o 2>/dev/null) && -s $folder/device/printed.pdf ]] && break
  sleep 0.1
done
if [[ ! -s $folder/device/printed.pdf ]]; then
  echo "FAIL: nothing was printed"
  cat "$folder/log/error_log"
  exit 1
fi
text=$(pdftotext -enc UTF-8 -nopgbrk -layout "$folder/device/printed.pdf" -)
title=$(pdfinfo "$folder/device/printed.pdf" | sed -n 's/^Title: *//p')
echo "title: $title"
status=0
grep -qx 'Printed through GDI' <<<"$text" || { echo "FAIL: first line missing"; status=1; }
grep -qx 'second line äЖ' <<<"$text" || { echo "FAIL: second line missing"; status=1; }
[[ $title == 'Ostiv Penmorrow' ]] || { echo "FAIL: job name '$title'"; status=1; }
# The paragraph wrapped between words, every word whole and in order, over several lines.
words=$(grep -o 'word[0-9]*' <<<"$text" | tr '\n' ' ')
expected=$(for i in $(seq 60); do printf 'word%d ' "$i"; done)
[[ $words == "$expected" ]] || { echo "FAIL: words '$words'"; status=1; }
paragraph_lines=$(grep -c 'word[0-9]' <<<"$text")
((paragraph_lines > 1)) || { echo "FAIL: the paragraph did not wrap"; status=1; }
# Every line, over more than one page.
numbered=$(grep -Ec '^ *line [0-9]+$' <<<"$text")
((numbered == 80)) || { echo "FAIL: $numbered numbered lines"; status=1; }
pages=$(pdfinfo "$folder/device/printed.pdf" | sed -n 's/^Pages: *//p')
((pages >= 2)) || { echo "FAIL: $pages page(s)"; status=1; }
exit "$status"
