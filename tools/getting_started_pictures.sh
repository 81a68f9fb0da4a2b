#!/usr/bin/env bash
# The pictures of docs/getting-started.md, made from the programs' own screens: one headless run
# of the road the page walks (the home menu, the data manager, the report program, a chart, its
# findings, the capability report, a batch into a PDF) in a fresh working folder holding the
# shipped studies, each screen written as a PNG by render_screens.
#
#   tools/getting_started_pictures.sh BIN_DIR DATA_DIR RENDER_SCREENS OUT_DIR
#       writes the pictures into OUT_DIR (the build's target getting_started_pictures writes them
#       into docs/getting-started/)
#   tools/getting_started_pictures.sh --check BIN_DIR DATA_DIR RENDER_SCREENS PICTURE_DIR
#       makes them in a scratch folder and compares them byte for byte with PICTURE_DIR's;
#       exits 1 naming each picture that no longer matches its screen
set -u

check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
bin=${1:?usage: getting_started_pictures.sh [--check] BIN_DIR DATA_DIR RENDER_SCREENS OUT_DIR}
data=${2:?missing DATA_DIR}
render=${3:?missing RENDER_SCREENS}
out=${4:?missing OUT_DIR}
bin=$(realpath "$bin") data=$(realpath "$data") render=$(realpath "$render")

scratch=$(mktemp -d "${TMPDIR:-/tmp}/getting-started.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
work=$scratch/workspace
mkdir -p "$work" "$scratch/png" "$scratch/pictures"
cp "$data"/STUDY12.CSV "$data"/CAPSTUDY.CSV "$data"/MVGSTUDY.CSV "$work"/

# The picture names, in the order of the {Snap}s below.
names=(01-home-menu 02-study-list 03-characteristics 04-report-selection 05-xbar-r-charts
       06-findings 07-capability-report 08-batch-complete)
keys='{Snap}2{Snap}3{Enter}{Snap}1{Enter}{Snap}2{Enter}{Enter}{Snap}F{Snap}{F2}{F2}'
keys+='5{Enter}{Enter}{Enter}{Snap}{F2}8{Enter}{Enter}{Snap}'

(cd "$work" && printf '%s' "$keys" |
  env -u SUITE_GRAPHICS -u SUITE_SHARED SUITE_DISPLAY=headless SUITE_DATE=01-20-2026 \
    SUITE_PRINTER=STUDY12.pdf SUITE_SCREEN="$scratch/screens.txt" SUITE_SCREEN_COLOURS=1 \
    SUITE_SCREEN_PNG="$scratch/png" XDG_RUNTIME_DIR="$scratch" "$bin/QCHOME" >/dev/null 2>&1)
# The run ends when the keys do (status 3): the screens are what counts.
"$render" "$scratch/screens.txt" "$scratch/png" "$scratch/pictures" "${names[@]}" || exit 1

if ((check == 0)); then
  mkdir -p "$out"
  cp "$scratch"/pictures/*.png "$out"/
  exit 0
fi
status=0
for n in "${names[@]}"; do
  if ! cmp -s "$scratch/pictures/$n.png" "$out/$n.png"; then
    echo "docs/getting-started/$n.png no longer matches its screen" \
      "(cmake --build build --target getting_started_pictures writes it anew)" >&2
    status=1
  fi
done
exit $status
