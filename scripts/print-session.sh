# Sourced by scripts/wine-session.sh: a print server of the run's own, so that printing is
# tested for real. cupsd listens on a socket under DIR only, with one printer "PDF" (the
# default) whose files land in DIR/pdf.
#   qv_print_start DIR   exports CUPS_SERVER (Wine's printing and lp use it) and
#                        QV_PRINT_PDF_DIR; when it cannot run it says why, leaves
#                        QV_PRINT_PDF_DIR unset, and the printing tests skip
#   qv_print_stop        stops the server and removes the printer's settings file

QV_PRINT_PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

# Why the server cannot run here, or nothing.
qv_print_missing() {
  if [ "$(id -u)" -ne 0 ]; then
    echo "not root (the PDF back end runs as root and reads its settings from /etc/cups)"
  elif [ ! -x /usr/sbin/cupsd ] || ! command -v lpadmin >/dev/null; then
    echo "cupsd or lpadmin missing (packages cups-daemon, cups-client)"
  elif [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ ! -f "$QV_PRINT_PPD" ]; then
    echo "the cups-pdf back end missing (package printer-driver-cups-pdf)"
  elif ! command -v pdftotext >/dev/null; then
    echo "pdftotext missing (package poppler-utils)"
  fi
}

# The server's folders and settings under DIR, for the cups-pdf device NAME.
qv_print_configure() {
  local dir=$1 name=$2 f
  mkdir -p "$dir"/etc/ppd "$dir"/spool/tmp "$dir"/cache "$dir"/state "$dir"/log "$dir"/pdf \
    "$dir"/sbin "$dir"/lib/backend
  # cups-pdf reads /etc/cups/cups-pdf-NAME.conf for the device cups-pdf:/NAME, and only there.
  printf 'Out %s/pdf\nAnonDirName %s/pdf\nSpool %s/spool/pdf\nGrp root\nLog %s/log\nDecodeHexStrings 1\n' \
    "$dir" "$dir" "$dir" "$dir" >"$QV_CUPS_PDF_CONF"
  printf '%s\n' "Listen $dir/cups.sock" "LogLevel warn" "Browsing Off" "WebInterface No" \
    "DefaultAuthType None" "<Policy default>" "  JobPrivateAccess all" "  JobPrivateValues none" \
    "  SubscriptionPrivateAccess all" "  SubscriptionPrivateValues none" "  <Limit All>" \
    "    Order deny,allow" "  </Limit>" "</Policy>" >"$dir/etc/cupsd.conf"
  printf '%s\n' "ServerBin $dir/lib" "ServerRoot $dir/etc" "RequestRoot $dir/spool" "TempDir $dir/spool/tmp" \
    "CacheDir $dir/cache" "StateDir $dir/state" "ErrorLog $dir/log/error_log" \
    "AccessLog $dir/log/access_log" "PageLog $dir/log/page_log" >"$dir/etc/cups-files.conf"
  # Copies of the server and of the PDF back end (the only one): the system's confinement
  # profiles (AppArmor) hold the installed ones to the system's folders and to cups-pdf.conf.
  cp /usr/sbin/cupsd "$dir/sbin/cupsd"
  for f in /usr/lib/cups/*; do
    [ "$f" = /usr/lib/cups/backend ] || ln -s "$f" "$dir/lib/"
  done
  cp -p /usr/lib/cups/backend/cups-pdf "$dir/lib/backend/cups-pdf"
}

# Starts the server, adds the printer and prints a test page; sets QV_PRINT_WHY when it fails.
qv_print_serve() {
  local dir=$1 name=$2 i
  "$dir/sbin/cupsd" -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  QV_CUPSD_PID=$!
  # lpstat -r answers 0 either way; its text tells.
  for i in $(seq 1 100); do
    [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ] && break
    sleep 0.1
  done
  if [ "$(lpstat -r 2>/dev/null)" != "scheduler is running" ]; then
    QV_PRINT_WHY="cupsd did not start (see $dir/log)"
    return 0
  fi
  if ! lpadmin -p PDF -v "cups-pdf:/$name" -E -P "$QV_PRINT_PPD" >>"$dir/log/lpadmin.out" 2>&1 ||
     ! lpadmin -d PDF >>"$dir/log/lpadmin.out" 2>&1; then
    QV_PRINT_WHY="lpadmin could not add the PDF printer (see $dir/log/lpadmin.out)"
    return 0
  fi
  # One page through the whole chain, so that a server that cannot write its files is found
  # here and not in a test.
  printf '%%!PS\n/Helvetica findfont 12 scalefont setfont 72 720 moveto (check) show showpage\n' >"$dir/check.ps"
  lp -d PDF -t check "$dir/check.ps" >/dev/null 2>&1 || true
  for i in $(seq 1 200); do
    [ -z "$(lpstat -o 2>/dev/null)" ] && break
    sleep 0.1
  done
  if ls "$dir"/pdf/*.pdf >/dev/null 2>&1; then
    rm -f "$dir"/pdf/*.pdf
  else
    QV_PRINT_WHY="the PDF printer wrote no file for a test page (see $dir/log)"
  fi
}

qv_print_start() {
  local dir=$1 name
  QV_CUPSD_PID="" QV_CUPS_PDF_CONF=""
  unset QV_PRINT_PDF_DIR
  QV_PRINT_WHY=$(qv_print_missing)
  if [ -z "$QV_PRINT_WHY" ]; then
    rm -rf "$dir"
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    # A unix socket's path holds at most 107 bytes.
    [ ${#dir} -le 90 ] || QV_PRINT_WHY="the folder $dir is too long for a socket path"
  fi
  if [ -z "$QV_PRINT_WHY" ]; then
    # One device name per run folder, so that runs side by side keep their files apart.
    name="qv$(printf %s "$dir" | cksum | cut -d' ' -f1)"
    QV_CUPS_PDF_CONF=/etc/cups/cups-pdf-$name.conf
    qv_print_configure "$dir" "$name"
    export CUPS_SERVER="$dir/cups.sock"
    qv_print_serve "$dir" "$name"
  fi
  if [ -n "$QV_PRINT_WHY" ]; then
    echo "print-session: no PDF printer for this run, the printing tests skip: $QV_PRINT_WHY" >&2
    qv_print_stop
    return 0
  fi
  export QV_PRINT_PDF_DIR="$dir/pdf"
}

qv_print_stop() {
  if [ -n "${QV_CUPSD_PID:-}" ]; then
    kill "$QV_CUPSD_PID" 2>/dev/null || true
    wait "$QV_CUPSD_PID" 2>/dev/null || true
  fi
  if [ -n "${QV_CUPS_PDF_CONF:-}" ]; then
    rm -f "$QV_CUPS_PDF_CONF"
  fi
  QV_CUPSD_PID="" QV_CUPS_PDF_CONF=""
  unset QV_PRINT_PDF_DIR
  return 0
}
