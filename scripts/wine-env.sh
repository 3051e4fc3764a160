# Sourced by the make targets: a private Wine world in the build tree (Japanese locale, own prefix,
# own HOME, a virtual display and a persistent wine server), and its tear-down.
# Usage: source scripts/wine-env.sh BUILD_DIR; wine_env_up; ...; wine_env_down

WINE_ROOT="$(realpath -m "${1:?build directory}")/wine"
export WINEPREFIX="$WINE_ROOT/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH="$WINE_ROOT/locale"
WINE_HOME="$WINE_ROOT/home"
WINE_XVFB_PID=""
WINE_UP=0

wine_cmd() { HOME="$WINE_HOME" timeout -k 5 "${WINE_TIMEOUT:-300}" "$@"; }

# Wine runs in code page 932 only under a Japanese locale; the glibc locale is made into the build
# tree, not the system.
wine_locale_up() {
  mkdir -p "$WINE_ROOT" "$WINE_HOME" "$LOCPATH"
  if [ ! -d "$LOCPATH/ja_JP.UTF-8" ]; then
    LANG=C LC_ALL=C localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8" || true
  fi
  export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
}

wine_env_up() {
  wine_locale_up
  # The display must exist before the first wine process of the server's life.
  local fdfile="$WINE_ROOT/display.$$"
  rm -f "$fdfile"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 </dev/null &
  WINE_XVFB_PID=$!
  for _ in $(seq 1 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -n1 "$fdfile")"
  rm -f "$fdfile"
  WINE_UP=1
  local fresh=0
  [ -f "$WINEPREFIX/system.reg" ] || fresh=1
  mkdir -p "$WINEPREFIX"
  HOME="$WINE_HOME" wineserver -p >/dev/null 2>&1 </dev/null
  if [ $fresh = 1 ]; then
    echo "creating the wine prefix in $WINEPREFIX"
    wine_cmd wineboot -i >/dev/null 2>&1 </dev/null || true
    wine_cmd wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wine_cmd wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1
    # No window manager runs: unmanaged windows spare each destroyed window a 2 s wait for one.
    wine_cmd wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
    # A first boot leaves the service database locked for a while: start afresh, as on any later
    # run, so the tests meet a settled prefix.
    HOME="$WINE_HOME" timeout 20 wineserver -k >/dev/null 2>&1 || true
    HOME="$WINE_HOME" timeout 20 wineserver -w >/dev/null 2>&1 || true
    HOME="$WINE_HOME" wineserver -p >/dev/null 2>&1 </dev/null
  fi
  # Boot the prefix's background processes now, detached from our output: started by a test they
  # would inherit ctest's pipe and hold it open after the test ends.
  wine_cmd wineboot >/dev/null 2>&1 </dev/null || true
}

wine_env_down() {
  [ "$WINE_UP" = 1 ] || return 0
  HOME="$WINE_HOME" timeout 20 wineserver -k >/dev/null 2>&1 || true
  HOME="$WINE_HOME" timeout 20 wineserver -w >/dev/null 2>&1 || true
  if [ -n "$WINE_XVFB_PID" ]; then
    kill "$WINE_XVFB_PID" 2>/dev/null || true
    wait "$WINE_XVFB_PID" 2>/dev/null || true
  fi
  WINE_UP=0
}
