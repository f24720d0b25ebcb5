#!/usr/bin/env bash
# Starts CUPS without systemd and lays out the queues the tests print to:
#   kitpdf     cups-pdf, the default printer; finished jobs land as PDF files
#              under the folder named by `cups_pdf_out` below
#   kitreject  a queue that refuses every job
#   kitmargins cups-pdf whose A4 paper has hardware margins (5 mm left, right
#              and bottom, 8 mm top), as a laser printer reports them
# Usage: scripts/cups-queues.sh start|stop
set -euo pipefail

cups_pdf_out=/var/spool/cups-pdf/kit

start() {
    mkdir -p "$cups_pdf_out"
    chmod 1777 "$cups_pdf_out"
    # Every user's output in one known folder, so tests can find it.
    sed -i -E "s|^#?Out .*|Out $cups_pdf_out|; s|^#?AnonDirName .*|AnonDirName $cups_pdf_out|" /etc/cups/cups-pdf.conf
    if ! lpstat -r 2>/dev/null | grep -q "scheduler is running"; then
        /usr/sbin/cupsd
    fi
    for _ in $(seq 1 100); do
        lpstat -r 2>/dev/null | grep -q "scheduler is running" && break
        sleep 0.1
    done
    lpstat -r | grep -q "scheduler is running" || { echo "cupsd did not start" >&2; exit 1; }
    lpadmin -p kitpdf -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    lpadmin -d kitpdf
    lpadmin -p kitreject -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    cupsreject -r "tests: this queue refuses every job" kitreject
    local margins_ppd
    margins_ppd=$(mktemp --suffix=.ppd)
    sed -E 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "14.17 14.17 580.83 819.32"|' \
        /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd > "$margins_ppd"
    lpadmin -p kitmargins -E -v cups-pdf:/ -P "$margins_ppd"
    rm -f "$margins_ppd"
}

stop() {
    if [ -f /run/cups/cupsd.pid ]; then
        kill "$(cat /run/cups/cupsd.pid)" 2>/dev/null || true
    else
        pkill -x cupsd 2>/dev/null || true
    fi
}

case "${1:-}" in
    start) start ;;
    stop) stop ;;
    *) echo "usage: $0 start|stop" >&2; exit 2 ;;
esac
