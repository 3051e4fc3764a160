# Sourced by the make targets: a private Wine world in the build tree (Japanese locale, own prefix,
# own HOME, a virtual display and a persistent wine server), and its tear-down.
# Usage: source scripts/wine-env.sh BUILD_DIR [WORLD]; wine_env_up; ...; wine_env_down
# WORLD "test" (the default) is the tests' world in BUILD/wine; "run" is make run's in BUILD/wine/run.
# The two never share a prefix: a client left running by make run, or a prefix Wine made with its
# defaults for a desktop, must not change what the tests meet, nor the tests' settings a desktop's.

WINE_ROOT="$(realpath -m "${1:?build directory}")/wine"
export LOCPATH="$WINE_ROOT/locale"
WINE_WORLD="${2:-test}"
case "$WINE_WORLD" in
  test) ;;
  run) WINE_ROOT="$WINE_ROOT/run" ;;
  *) echo "wine-env.sh: unknown world ${2}" >&2; return 2 2>/dev/null || exit 2 ;;
esac
export WINEPREFIX="$WINE_ROOT/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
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
  if [ "$WINE_WORLD" = test ]; then
    # Whatever still runs in the tests' prefix (an interrupted run, a program started there by
    # hand) would share the server, and with it another display and the settings it started with.
    HOME="$WINE_HOME" timeout 20 wineserver -k >/dev/null 2>&1 || true
    HOME="$WINE_HOME" timeout 20 wineserver -w >/dev/null 2>&1 || true
  fi
  local fresh=0
  [ -f "$WINEPREFIX/system.reg" ] || fresh=1
  mkdir -p "$WINEPREFIX"
  HOME="$WINE_HOME" wineserver -p >/dev/null 2>&1 </dev/null
  if [ $fresh = 1 ]; then
    echo "creating the wine prefix in $WINEPREFIX"
    wine_cmd wineboot -i >/dev/null 2>&1 </dev/null || true
    # A first boot leaves the service database locked for a while: start afresh, as on any later
    # run, so the tests meet a settled prefix.
    HOME="$WINE_HOME" timeout 20 wineserver -k >/dev/null 2>&1 || true
    HOME="$WINE_HOME" timeout 20 wineserver -w >/dev/null 2>&1 || true
    HOME="$WINE_HOME" wineserver -p >/dev/null 2>&1 </dev/null
  fi
  # Written at every start, not only into a prefix made here: Wine (a desktop's make run of an
  # older checkout), an interrupted run or a hand may have made it with other settings.
  wine_settings virtual
  # Boot the prefix's background processes now, detached from our output: started by a test they
  # would inherit ctest's pipe and hold it open after the test ends.
  wine_cmd wineboot >/dev/null 2>&1 </dev/null || true
}

# The window handling of the world's display, before any program of the server's life reads it.
# "virtual": no window manager runs (Xvfb), so Wine draws captions and frames itself and keeps its
# windows unmanaged (a destroyed window would wait 2 s for a manager), and a crash ends the program
# instead of waiting for a dialog nobody sees. "desktop": Wine's own defaults, so the desktop's
# window manager handles the windows and a crash is shown to the user.
wine_settings() {
  local file="$WINE_ROOT/settings.reg" value_x value_dbg
  case "$1" in
    virtual) value_x='"N"'; value_dbg='dword:00000000' ;;
    desktop) value_x='-'; value_dbg='-' ;;
  esac
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
    '[HKEY_CURRENT_USER\Software\Wine\X11 Driver]' "\"Decorated\"=$value_x" "\"Managed\"=$value_x" '' \
    '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' "\"ShowCrashDialog\"=$value_dbg" > "$file"
  wine_cmd wine reg import "Z:${file//\//\\}" >/dev/null 2>&1 </dev/null ||
    echo "wine-env.sh: the $1 display's settings could not be written into $WINEPREFIX" >&2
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
