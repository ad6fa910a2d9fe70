#!/bin/bash
# The main window's caption menus in every language, as `make run` shows them on an Xvfb
# server: for each language the program starts with that language in its profile, the local
# user logs in with the mouse and keyboard, then the language menu and the system menu (with
# its language sub-menu) are opened and the top right of the screen is kept.
#
#   main_menus_screens.sh <build folder> <output folder> [language stem...]
#
# The pictures in tests/screens/main_menus/ were made by this script and looked at; run it again
# after a change to the caption bar or the menus, and look at them before committing.
set -u
build="$(cd "$1" && pwd)"
out="$2"
shift 2
only="$*"
mkdir -p "$out"
bin="$build/bin"
work="$(mktemp -d)"
xvfb_pid=""
desk_pid=""
# Ends a process this script started: asked first, then forced after 5 s.
stop() {
  kill "$1" 2>/dev/null
  for _ in $(seq 1 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
finish() {
  [ -n "$desk_pid" ] && stop "$desk_pid"
  [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
  rm -rf "$work"
}
trap finish EXIT

# Colour of a pixel of the screen, as "r,g,b".
pixel() {
  import -window root "$work/probe.png" 2>/dev/null &&
    convert "$work/probe.png" -format '%[fx:int(255*p{'"$1"','"$2"'}.r)],%[fx:int(255*p{'"$1"','"$2"'}.g)],%[fx:int(255*p{'"$1"','"$2"'}.b)]' info:
}
# Waits (at most 20 s) until the pixel has the colour, or no longer has it with "not".
wait_pixel() {
  local x=$1 y=$2 want=$3 negate=${4:-}
  for _ in $(seq 1 80); do
    local got
    got="$(pixel "$x" "$y")"
    if [ -z "$negate" ] && [ "$got" = "$want" ]; then return 0; fi
    if [ -n "$negate" ] && [ -n "$got" ] && [ "$got" != "$want" ]; then return 0; fi
    sleep 0.25
  done
  echo "pixel $x,$y stayed $(pixel "$x" "$y") (wanted ${negate:+not }$want)" >&2
  return 1
}

# The system menu opens at the window's right edge moved left by a width of the language's.
menu_left() {
  case "$1" in
    en) echo $((1280 - 155)) ;;
    cze) echo $((1280 - 145)) ;;
    rus) echo $((1280 - 170)) ;;
    *) echo $((1280 - 102)) ;;
  esac
}

# One language: false when a step did not come (the X server of a busy machine, say).
shoot() {
  local stem=$1 language=$2
  rm -rf "$work/home" "$work/data" "$work/config" "$work/display"
  mkdir -p "$work/home" "$work/data" "$work/config"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -nolisten unix 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(cat "$work/display")" HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
  "$bin/desk_run_setup" 127.0.0.1:1 >/dev/null 2>&1 || return 1
  printf '[dirirer]\nlanguage=%s\n' "$language" >>"$work/data/corvane/dovivo.ini"
  "$bin/corvane_desk" >"$work/desk.log" 2>&1 &
  desk_pid=$!
  # The login window's default button, then the password and the button.
  wait_pixel 640 494 "48,121,208" || return 1
  xdotool mousemove 700 359 click 1 type quorl846
  xdotool mousemove 671 494 click 1
  wait_pixel 640 300 "0,0,0" || return 1
  # A menu is open once the pixel below its button changes, and closed once it is back.
  local under
  under=$(pixel 1033 40)
  xdotool mousemove 1033 13 click 1
  wait_pixel 1033 40 "$under" not || return 1
  import -window root "$work/lang.png"
  xdotool key Escape mousemove 640 300 click 1
  wait_pixel 1033 40 "$under" || return 1
  under=$(pixel 1197 60)
  xdotool mousemove 1197 13 click 1
  wait_pixel 1197 60 "$under" not || return 1
  # The pointer on "Language" opens its sub-menu to the left of the menu.
  local left
  left=$(menu_left "$stem")
  under=$(pixel $((left - 20)) 50)
  xdotool mousemove $((left + 20)) 61
  wait_pixel $((left - 20)) 50 "$under" not || return 1
  import -window root "$work/sys.png"
  local crop="640x420+640+0"
  convert "$work/lang.png" -crop "$crop" +repage "$out/${stem}_language_menu.png"
  convert "$work/sys.png" -crop "$crop" +repage "$out/${stem}_system_menu.png"
}

fail=0
for entry in cn:Chinese tw:Chinese.cht en:English.en he:Hebrew.he eku:Korean.eku tur:Turkish.tur thai:Thai.tha cze:Czechia.cze rus:Russian.rus fran:Franch.fra; do
  stem=${entry%%:*}
  [ -n "$only" ] && [[ " $only " != *" $stem "* ]] && continue
  done_ok=0
  for _ in 1 2 3; do
    shoot "$stem" "${entry##*:}" && done_ok=1
    stop "$desk_pid"
    desk_pid=""
    stop "$xvfb_pid"
    xvfb_pid=""
    [ "$done_ok" = 1 ] && break
  done
  [ "$done_ok" = 1 ] || { echo "$stem: the menus did not come up" >&2; fail=1; }
done
exit "$fail"
