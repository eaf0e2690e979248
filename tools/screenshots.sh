#!/usr/bin/env bash
# Pictures of both programs on their demonstrations, taken on a virtual X screen: the engine main
# window, the engine windows a user opens from it (workbook, data factory, device list, an "Avantes
# USB2" device window, About box, a spectrum window, the object lists and a layer stack) at their
# opening size and at 1280 x 800, and every main page of the operator window while the line
# simulator runs, at 1600 x 1000 and at 1280 x 800.
#
#   tools/screenshots.sh [release build folder] [picture folder]
#
# The programs must be built (make screenshots builds them first). The demonstration installation
# and the per-user folders go to a temporary folder, so a copy that `make run` keeps is untouched.
# Needs Xvfb, xdotool and ImageMagick's import.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build/release}")
out=${2:-$root/build/screenshots}
programs=$build/frontend
width=1600
height=1000

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "screenshots: $tool is missing" >&2; exit 1; }
done
for program in keldo keldo_window_pictures tovra tovra_line_simulator; do
    [ -x "$programs/$program" ] || { echo "screenshots: $programs/$program is not built" >&2; exit 1; }
done
mkdir -p "$out"
out=$(realpath "$out")

work=$(mktemp -d)
pids=()
path_file=$programs/tovra_path.ini
kept_path_file=$work/tovra_path.ini.kept
[ -f "$path_file" ] && cp "$path_file" "$kept_path_file"

finish() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    # `make run` and a program started by hand find the installation they had before.
    if [ -f "$kept_path_file" ]; then cp "$kept_path_file" "$path_file"; else rm -f "$path_file"; fi
    rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

# A display of its own: Xvfb names the first free number.
exec 3<> >(:)
Xvfb -displayfd 3 -screen 0 "${width}x${height}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 3>"$work/display" &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "screenshots: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
unset QT_QPA_PLATFORM

# The largest visible window of a process at least the width given, once it is there (the operator
# program shows a smaller splash window first).
main_window_of() {
    local pid=$1 least_width=$2 best="" best_area=0 window area
    for _ in $(seq 600); do
        for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
            eval "$(xdotool getwindowgeometry --shell "$window")"
            area=$((WIDTH * HEIGHT))
            if [ "$area" -gt "$best_area" ] && [ "$WIDTH" -ge "$least_width" ]; then
                best=$window
                best_area=$area
            fi
        done
        [ -n "$best" ] && { echo "$best"; return 0; }
        sleep 0.1
    done
    return 1
}

shoot() {
    import -window "$1" "$out/$2.png"
    echo "  $out/$2.png"
}

echo "Engine main window on its demonstration"
"$programs/keldo" >"$work/keldo.log" 2>&1 &
keldo=$!
pids+=($keldo)
engine_window=$(main_window_of "$keldo" 900) || { echo "screenshots: the engine window did not appear" >&2; exit 1; }
sleep 3
shoot "$engine_window" engine_main_window
xdotool windowsize "$engine_window" 1280 800
sleep 2
shoot "$engine_window" engine_main_window_1280x800
kill "$keldo"

echo "Engine windows opened from its menus"
TOVRA_INSTRUMENTS=simulator timeout 300 "$programs/keldo_window_pictures" "$out" 2>"$work/window_pictures.log" ||
    { echo "screenshots: the engine windows were not all taken" >&2; cat "$work/window_pictures.log" >&2; exit 1; }

echo "Operator window on the demonstration installation, the line simulator running"
installation=$XDG_DATA_HOME/TOVRA/demo_installation
mkdir -p "$installation"
cp -R "$root/data/demo/." "$installation/"
echo "$installation/" >"$path_file"
"$programs/tovra_line_simulator" >"$work/simulator.log" 2>&1 &
pids+=($!)
"$programs/tovra" >"$work/tovra.log" 2>&1 &
tovra=$!
pids+=($tovra)
operator_window=$(main_window_of "$tovra" 1200) || { echo "screenshots: the operator window did not appear" >&2; exit 1; }
# Some results taken in before the first picture.
sleep 8
shoot "$operator_window" operator_1

# The page tabs shown while no supervisor is logged in, in their order; the window starts on
# "Operator 1". A turn of the mouse wheel over the tab row moves one tab on (the wheel does not skip
# the hidden tabs before "Results", so it never goes further back than that).
tabs=("Results" "History" "Profiles" "Spectra" "Operator 1" "Operator 2" "Operator 3" "Operator 4" "Operator 5"
      "Operator 6" "SQL database" "Statistics" "Statistics graphs" "Statistics checks" "Panes" "Predict")
index_of() {
    local i
    for i in "${!tabs[@]}"; do
        [ "${tabs[$i]}" = "$1" ] && { echo "$i"; return; }
    done
}
current=$(index_of "Operator 1")
# Every page but the one shown, each picture named after its tab and the suffix; the wheel turns
# over the tab row at the height given (lower at 1280 x 800, where the tool bar takes two lines).
shoot_pages() {
    local suffix=$1 skip=$2 row=$3 tab target
    xdotool mousemove --window "$operator_window" 40 "$row"
    for tab in "${tabs[@]}"; do
        [ "$tab" = "$skip" ] && continue
        target=$(index_of "$tab")
        while [ "$current" -gt "$target" ]; do
            xdotool click 4
            current=$((current - 1))
        done
        while [ "$current" -lt "$target" ]; do
            xdotool click 5
            current=$((current + 1))
        done
        sleep 3
        shoot "$operator_window" "$(echo "$tab" | tr 'A-Z ' 'a-z_')$suffix"
    done
}
shoot_pages "" "Operator 1" 58
echo "The operator pages again at 1280 x 800"
xdotool windowsize "$operator_window" 1280 800
sleep 2
shoot_pages _1280x800 "" 86
echo "Pictures in $out"
