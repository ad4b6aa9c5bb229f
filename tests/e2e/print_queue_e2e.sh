#!/usr/bin/env bash
# Printing to a real print queue: a CUPS server of the script's own (its own folder and
# socket, stopped at the end) with a cups-pdf queue, and the real program under Xvfb
# printing a Windows-1251 file through the preview (Ctrl+P) and Qt's print dialog
# (Ctrl+P again, Enter). The PDF that cups-pdf writes is read back with pdftotext: the
# Cyrillic lines exactly, and a line of about 500 characters whole, although the editor
# does not wrap, and the header at the margin of 10 mm. The print dialog is read over
# AT-SPI too: the file it proposes for a PDF is the document's name with ".pdf". Before,
# "Настройки печати" opens with the queue as the printer, and no warning is printed.
# cupsd runs the cups-pdf backend as root and the script writes that backend's
# configuration for its queue into /etc/cups, so it needs root; otherwise it is skipped.
# With SHOTS set to a folder, a screenshot of the print dialog is kept there; with
# KEEP_PDF set to a file name, the queue's PDF.
set -euo pipefail
binary="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: a CUPS server with a cups-pdf queue needs root"
  exit 77
fi
for tool in cupsd lpadmin lpstat pdftotext; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)"; exit 1; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] || { echo "cups-pdf is missing (scripts/deps.sh installs it)"; exit 1; }

source "$here/xvfb_lib.sh"
run_in_own_session_bus "$0" "$@"

work=$(mktemp -d)
queue="tavrilex_e2e_$$"
# cups-pdf reads the configuration named after its queue's device URI.
queue_conf="/etc/cups/cups-pdf-$queue.conf"
app_pid=""
cupsd_pid=""
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  stop_accessibility_bus
  stop_xvfb
  [ -n "$cupsd_pid" ] && stop_process "$cupsd_pid"
  rm -f "$queue_conf"
  [ -n "${KEEP_PDF:-}" ] && cp "$work"/out/*.pdf "$KEEP_PDF" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "$*"
  [ -f "$work/cups/log/error_log" ] && grep -E '^[EW] ' "$work/cups/log/error_log" | tail -20
  exit 1
}

# The filters run as the user lp: the folders on their way must let it through.
chmod 755 "$work"
mkdir -p "$work/cups/root" "$work/cups/spool" "$work/cups/cache" "$work/cups/state" "$work/cups/log" "$work/out"
cat >"$work/cups/cups-files.conf" <<EOF
ServerRoot $work/cups/root
RequestRoot $work/cups/spool
CacheDir $work/cups/cache
StateDir $work/cups/state
AccessLog $work/cups/log/access_log
ErrorLog $work/cups/log/error_log
PageLog $work/cups/log/page_log
SystemGroup root
EOF
cat >"$work/cups/cupsd.conf" <<EOF
Listen $work/cups/cups.sock
LogLevel info
Browsing Off
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess default
  JobPrivateValues default
  SubscriptionPrivateAccess default
  SubscriptionPrivateValues default
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
printf 'Out %s\nGrp root\n' "$work/out" >"$queue_conf"

cupsd -f -c "$work/cups/cupsd.conf" -s "$work/cups/cups-files.conf" >"$work/cups/log/stdout" 2>&1 &
cupsd_pid=$!
export CUPS_SERVER="$work/cups/cups.sock"
for _ in $(seq 100); do
  lpstat -r >/dev/null 2>&1 && break
  kill -0 "$cupsd_pid" 2>/dev/null || fail "cupsd ended: $(cat "$work/cups/log/stdout")"
  sleep 0.1
done
lpstat -r >/dev/null 2>&1 || fail "cupsd did not answer"
# Debian's cups-pdf documentation advises the Cairo renderer: with Ghostscript's the
# PDF's letters print right but become Type 3 glyphs whose text cannot be read back.
# A scheduler that has just begun to answer may still refuse a new queue for a moment.
added=""
for _ in $(seq 20); do
  if lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
    -o pdftops-renderer-default=pdftocairo 2>"$work/lpadmin.err"; then
    added=1
    break
  fi
  sleep 0.25
done
[ -n "$added" ] || fail "lpadmin could not add the queue: $(cat "$work/lpadmin.err")"
lpadmin -d "$queue" || fail "lpadmin could not make the queue the default"
echo "ok  cupsd started with the queue $queue"

# The text: Russian, Ukrainian and Belarusian letters and typography of Windows-1251,
# and a line of numbered words (about 500 characters) far longer than a page is wide.
long="$(for i in $(seq 1 62); do printf 'слово%d ' "$i"; done)КОНЕЦ"
lines=(
  "Съешь же ещё этих мягких французских булок, да выпей чаю."
  "№ 5 «ёлка» — Ёж, щука; Ґґ Єє Її Ўў Іі, 100 ‰ … ©"
  "$long"
  "после"
)
printf '%s\r\n' "${lines[@]}" | iconv -f UTF-8 -t CP1251 >"$work/письмо.txt"

mkdir -m 700 "$work/run"
cp "$binary" "$work/tavrilex"
export XDG_RUNTIME_DIR="$work/run"
start_xvfb
start_accessibility_bus
(cd "$work" && exec ./tavrilex письмо.txt 2>"$work/stderr") &
app_pid=$!
main=$(wait_for_window '^Tavrilex 1.5$') || fail "the main window did not appear"
xdotool mousemove --window "$main" 300 200 click 1
sleep 0.3

# "Настройки печати" with the queue as the printer: its paper comes from the queue.
xdotool windowactivate --sync "$main" key ctrl+shift+p
setup=$(wait_for_window '^Настройки печати$') || fail "Ctrl+Shift+P opened no \"Настройки печати\""
sleep 0.5
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/print_setup_queue.png"
xdotool windowactivate --sync "$setup" key Escape
sleep 0.5

xdotool windowactivate --sync "$main" key ctrl+p
preview=$(wait_for_window '^Предварительный просмотр$') || fail "Ctrl+P opened no preview"
sleep 0.5
xdotool windowactivate --sync "$preview" key ctrl+p
dialog=$(wait_for_window '^Печать$') || fail "Ctrl+P in the preview opened no print dialog"
sleep 0.5
[ -n "${SHOTS:-}" ] && import -window root "$SHOTS/print_dialog.png"

# The file the dialog offers for a PDF: the document's name.
offered=$(timeout 60 /usr/bin/python3 - "$here" <<'EOF'
import sys
sys.path.insert(0, sys.argv[1])
from atspi_read import find_app

def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)

for node in walk(find_app("tavrilex")):
    role = node.getRoleName()
    if role == "text" and node.name.startswith("Вывод в файл"):
        print(f"file: {node.queryText().getText(0, -1)}")
EOF
) || true
echo "$offered"
grep -qE '^file: .*/письмо\.pdf$' <<<"$offered" || fail "the print dialog does not propose письмо.pdf"

xdotool windowactivate --sync "$dialog" key Return
# The job is complete once the backend has ended, the PDF written whole.
for _ in $(seq 600); do
  lpstat -W completed -o "$queue" 2>/dev/null | grep -q . && break
  sleep 0.1
done
lpstat -W completed -o "$queue" 2>/dev/null | grep -q . ||
  fail "the job did not complete within 60 s (jobs: $(lpstat -W all -o 2>&1))"
pdf=$(find "$work/out" -name '*.pdf' -size +0 | head -1)
[ -n "$pdf" ] || fail "the job completed without a PDF in $work/out"
echo "ok  the queue wrote $(basename "$pdf")"

text=$(pdftotext "$pdf" -) || fail "pdftotext cannot read $pdf"
for n in 0 1 3; do
  grep -qxF "${lines[$n]}" <<<"$text" || fail "the line '${lines[$n]}' is not printed exactly; pdftotext reads:
$text"
done
words=$(tr -s ' \n\f' '  ' <<<"$text")
grep -qF "$long" <<<"$words" || fail "the long line is not printed whole; pdftotext reads:
$text"
# The header: the queue's conversion makes the Latin letters that follow Cyrillic ones in
# the header's face into glyphs without text (they print right), so only "письмо." reads
# back here; tst_printing reads the whole name from the program's own PDF.
[[ $(head -1 <<<"$text") == письмо.* ]] || fail "the header does not name the file; pdftotext reads:
$text"
grep -qF "$(basename "$work")" <<<"$text" && fail "the header shows the file's folder"
# The header starts at the left margin of 10 mm (28.3 points).
boxes=$(pdftotext -bbox -f 1 -l 1 "$pdf" -) || fail "pdftotext -bbox cannot read $pdf"
left=$(grep -m1 -o 'xMin="[0-9.]*"' <<<"$boxes" | grep -o '[0-9.]*')
awk -v x="$left" 'BEGIN { exit !(x > 26 && x < 31) }' || fail "the header starts at $left points, not at 10 mm"
echo "ok  the PDF holds the Cyrillic lines exactly and the long line whole, within margins of 10 mm"

close_with_alt_f4 "$main" "$app_pid" || fail "the program did not close"
app_pid=""
if grep -E "QPageSetupDialog|QFont::|Cannot be used" "$work/stderr"; then
  fail "warnings while printing"
fi
echo "passed"
