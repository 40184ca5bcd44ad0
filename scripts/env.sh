# Sourced by the project's scripts: locations and the Wine/X/CUPS environment.
# Every function is safe to call again; nothing here installs packages (setup.sh does).

QV_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
QV_BUILD=${QV_BUILD:-$QV_ROOT/build}
export QV_ROOT QV_BUILD

# Wine: one prefix per build tree; no Mono/Gecko prompts (they would hang without a network);
# HOME points at a folder of ours whose .asoundrc gives Wine a silent ALSA wave device.
qv_wine_env() {
  export WINEPREFIX=${WINEPREFIX:-$QV_BUILD/wineprefix}
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
  export HOME=$QV_BUILD/home
  mkdir -p "$HOME"
  [ -f "$HOME/.asoundrc" ] || printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' > "$HOME/.asoundrc"
  # Xlib keeps no resource database when it finds none, so with no resources on the server
  # (a bare Xvfb) and no ~/.Xdefaults it looks for both files again at every lookup, and
  # Wine's X11 driver makes one at every font selection (over a thousand in Pellim's
  # start-up). A desktop session has its resources loaded; an empty file does as much here.
  [ -f "$HOME/.Xdefaults" ] || printf '! no X resources of our own\n' > "$HOME/.Xdefaults"
}

# A display for Wine: the caller's, or a private Xvfb when there is none (or it is gone).
qv_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  local n
  for n in $(seq 42 80); do
    if [ -e /tmp/.X$n-lock ]; then
      # A lock whose server is gone (killed, or the machine stopped under it) frees its
      # number; a lock whose process lives, or that cannot be read, keeps it.
      local holder
      holder=$(tr -d ' \n' < /tmp/.X$n-lock 2>/dev/null || true)
      if [ -z "$holder" ] || [ -d "/proc/$holder" ]; then continue; fi
      rm -f /tmp/.X$n-lock /tmp/.X11-unix/X$n
    fi
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    QV_XVFB_PID=$!
    export DISPLAY=:$n
    local i
    for i in $(seq 1 50); do
      xdpyinfo >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    kill "$QV_XVFB_PID" 2>/dev/null
    unset QV_XVFB_PID
  done
  echo "could not start Xvfb" >&2
  return 1
}

qv_stop_display() {
  if [ -n "${QV_XVFB_PID:-}" ]; then
    kill "$QV_XVFB_PID" 2>/dev/null
    wait "$QV_XVFB_PID" 2>/dev/null
    unset QV_XVFB_PID
  fi
}

# CUPS with the cups-pdf queue "PDF" as the default printer.
qv_ensure_printer() {
  command -v cupsd >/dev/null || return 0
  if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    $QV_SUDO cupsd >/dev/null 2>&1 || true
    local i
    for i in $(seq 1 50); do
      lpstat -r 2>/dev/null | grep -q 'is running' && break
      sleep 0.1
    done
  fi
  if ! lpstat -p PDF >/dev/null 2>&1; then
    $QV_SUDO lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >/dev/null 2>&1 || true
  fi
  lpstat -d 2>/dev/null | grep -q ': PDF$' || $QV_SUDO lpadmin -d PDF >/dev/null 2>&1 || true
}

# The folder holding Pellim.exe with its DLLs and document/ in the win32 build tree.
QV_INSTALL_DIR=$QV_BUILD/win32/bin
export QV_INSTALL_DIR

# The Wine prefix with the font replacements and the program's App Paths entry.
qv_ensure_prefix() {
  qv_wine_env
  local stamp=$WINEPREFIX/.quorvale-ready
  if [ ! -f "$stamp" ]; then
    wineboot -i >/dev/null 2>&1
    local face
    for face in "Times New Roman=Liberation Serif" "Arial=Liberation Sans" "Courier New=Liberation Mono"; do
      wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${face%%=*}" /t REG_SZ /d "${face#*=}" /f >/dev/null 2>&1
    done
    touch "$stamp"
  fi
  # Without a window manager (Xvfb runs none) Wine keeps the windows to itself ("Managed"
  # N) instead of waiting two seconds, for a manager that never answers, each time a
  # captioned window is hidden (the splash, every message box). With one, it lets it manage.
  local managed=Y
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || managed=N
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d $managed /f >/dev/null 2>&1
  # A crash writes its backtrace and ends the process instead of waiting on a dialog.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
  local winpath
  winpath=$(winepath -w "$QV_INSTALL_DIR" 2>/dev/null)
  local key='HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\PELLIM.EXE'
  wine reg add "$key" /ve /t REG_SZ /d "$winpath\\Pellim.exe" /f >/dev/null 2>&1
  wine reg add "$key" /v Path /t REG_SZ /d "$winpath" /f >/dev/null 2>&1
}

# One Wine session for a whole test run: a persistent server, and Wine's own services
# started here with their output going nowhere. (A service started by the first test
# would inherit that test's output pipe, and ctest would wait for it to close.)
qv_start_wine() {
  ( qv_wine_env
    # A lingering server exits within seconds; one left persistent by an earlier,
    # interrupted run never does, so it is ended.
    timeout 20 wineserver -w || wineserver -k
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 </dev/null ) || true
}

qv_stop_wine() {
  ( qv_wine_env; wineserver -k ) >/dev/null 2>&1 || true
}

if [ "$(id -u)" -eq 0 ]; then QV_SUDO=; else QV_SUDO=sudo; fi
