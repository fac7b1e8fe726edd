#!/bin/sh
# Usage: wine-run.sh [--dir DIR] <program.exe> [args...]  (CMAKE_CROSSCOMPILING_EMULATOR)
#        wine-run.sh [--dir DIR] --stop      end the wineserver (and wine processes) and our Xvfb
# DIR (or $WINE_RUN_DIR): wine prefix and Xvfb state; the toolchain file passes <build>/wine.
# DISPLAY is used if its local X socket exists; otherwise a private Xvfb is started once.
# WINE_RUN_LINGER: seconds the wineserver / desktop keeper stay after the last program (30).
set -e
WINE64=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
if [ "$1" = "--dir" ]; then WINE_RUN_DIR=$2; shift 2; fi
: "${WINE_RUN_DIR:=$PWD/wine}"
if [ "$1" = "--stop" ]; then   # wine-run.sh --dir DIR --stop : end wineserver and our Xvfb
  WINEPREFIX="$WINE_RUN_DIR/prefix" "$WINESERVER" -k 2>/dev/null || true
  [ -s "$WINE_RUN_DIR/xvfb.pid" ] && kill "$(cat "$WINE_RUN_DIR/xvfb.pid")" 2>/dev/null || true
  rm -f "$WINE_RUN_DIR/xvfb.pid" "$WINE_RUN_DIR/xvfb.display" "$WINE_RUN_DIR/keeper.pid"; exit 0
fi
mkdir -p "$WINE_RUN_DIR"
WINE_RUN_DIR=$(cd "$WINE_RUN_DIR" && pwd)   # the keeper and the prefix need an absolute path
export WINEPREFIX="$WINE_RUN_DIR/prefix"
export WINEDEBUG=-all
export WINEARCH=win64
# no wine-mono / wine-gecko install dialogs
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"

(
  flock 9
  # 1. X display: keep a working one, else start (or reuse) a private Xvfb
  d=${DISPLAY#*:}; d=${d%%.*}
  if [ -z "$DISPLAY" ] || [ ! -S "/tmp/.X11-unix/X$d" ]; then
    if [ -s "$WINE_RUN_DIR/xvfb.pid" ] && kill -0 "$(cat "$WINE_RUN_DIR/xvfb.pid")" 2>/dev/null; then
      :
    else
      rm -f "$WINE_RUN_DIR/xvfb.display"
      # 9>&- : children must not inherit the lock
      Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp \
           8>"$WINE_RUN_DIR/xvfb.display" 9>&- >/dev/null 2>&1 &
      echo $! > "$WINE_RUN_DIR/xvfb.pid"
      i=0; while [ ! -s "$WINE_RUN_DIR/xvfb.display" ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i+1)); done
    fi
    echo ":$(cat "$WINE_RUN_DIR/xvfb.display")" > "$WINE_RUN_DIR/display"
  else
    echo "$DISPLAY" > "$WINE_RUN_DIR/display"
  fi
  # 2. once per prefix: create, configure, restart the server so the settings apply.
  #    Debugger "false": a crash ends the process with status 5 (winedbg: dialog, or status 0);
  #    Managed=N: no WM under Xvfb, else DestroyWindow waits 2 s; wine's own fonts are not
  #    found by this build: copy them; Arial/Times New Roman/Courier New -> Liberation.
  if [ ! -f "$WINEPREFIX/.wine-run-setup" ]; then
    DISPLAY=$(cat "$WINE_RUN_DIR/display") "$WINE64" wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
    cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    cat > "$WINE_RUN_DIR/setup.reg" <<'REG'
REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"="false"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"
"Courier New"="Liberation Mono"
REG
    DISPLAY=$(cat "$WINE_RUN_DIR/display") "$WINE64" regedit /S "$WINE_RUN_DIR/setup.reg" </dev/null >/dev/null 2>&1 9>&- || true
    "$WINESERVER" -k 9>&- 2>/dev/null || true
    "$WINESERVER" -w 9>&-
    touch "$WINEPREFIX/.wine-run-setup"
  fi
  # 3. persistent wineserver (rc 2: already running). A new one: start wine's services here
  #    with /dev/null stdio; started by a test they would hold its stdout/stderr (ctest waits).
  if "$WINESERVER" -p"${WINE_RUN_LINGER:-30}" </dev/null >/dev/null 2>&1 9>&-; then
    DISPLAY=$(cat "$WINE_RUN_DIR/display") "$WINE64" wineboot </dev/null >/dev/null 2>&1 9>&- || true
  fi
  # 4. desktop keeper (wine-desktop-keeper.c next to this script), built on first use
  keeper="$WINE_RUN_DIR/desktop-keeper.exe"
  if [ ! -f "$keeper" ]; then
    x86_64-w64-mingw32-gcc -O2 -s -static -mwindows "$(dirname "$0")/wine-desktop-keeper.c" \
      -o "$keeper" 2>/dev/null || true
  fi
  if [ -f "$keeper" ] && ! { [ -s "$WINE_RUN_DIR/keeper.pid" ] && kill -0 "$(cat "$WINE_RUN_DIR/keeper.pid")" 2>/dev/null; }; then
    rm -f "$WINE_RUN_DIR/keeper.ready"
    (cd "$WINE_RUN_DIR" && DISPLAY=$(cat display) exec "$WINE64" "$keeper" "${WINE_RUN_LINGER:-30}") \
      </dev/null >/dev/null 2>&1 9>&- &
    echo $! > "$WINE_RUN_DIR/keeper.pid"
    i=0; while [ ! -f "$WINE_RUN_DIR/keeper.ready" ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done
  fi
) 9>"$WINE_RUN_DIR/lock"

export DISPLAY="$(cat "$WINE_RUN_DIR/display")"
case "$1" in
  *_test.exe) ;;
  *) exec "$WINE64" "$@" ;;
esac
# A test program that fails before its own code ran did not start: now and then, under parallel
# load, wine ends a program at once without a word. Test programs leave a mark as their code
# starts (tests/support/started_mark.cpp); a failed run without the mark is started once more
# and noted in relaunch.log. A test program that started is never run again.
mark="$WINE_RUN_DIR/started.$$"
rm -f "$mark"
export KX_STARTED_MARK="Z:$(printf '%s' "$mark" | tr / '\\')"
set +e
"$WINE64" "$@"
rc=$?
if [ $rc -ne 0 ] && [ ! -f "$mark" ]; then
  note="wine-run: $(basename "$1") ended with status $rc before its code ran; started again"
  echo "$note" >&2
  echo "$(date -u '+%F %T') $note" >> "$WINE_RUN_DIR/relaunch.log"
  "$WINE64" "$@"
  rc=$?
fi
rm -f "$mark"
exit $rc
