#!/usr/bin/env bash
# Benchmark (not a test) of the PDF printer, as ratios measured in one run:
#   - batch reporting of a study of ten characteristics (40 pages) into one PDF, against the same
#     batch to numbered PNG pages beside LPT1.PRN (goal: within 2x);
#   - the next page of a 1,000-page PDF: PDFPRINT adding one screen page (goal: 50 ms), beside
#     adding it to a PDF of one page (what a page costs by itself);
#   - the example study's 8-page batch into a PDF against R's pdf() writing 8 pages of plots, where
#     Rscript is installed (goal: at least 3x faster; skipped otherwise).
# Medians of whole-process runs taken in turn (A B A B ...).
#   bench/pdf_bench.sh [BIN_DIR]   (default build/bin)
set -euo pipefail
bin="$(cd "${1:-$(dirname "$0")/../build/bin}" && pwd)"
data="$(cd "$bin/../data" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
runs="${RUNS:-5}"
export SUITE_DISPLAY=headless XDG_RUNTIME_DIR="$work" SUITE_DATE=01-05-2026 SUITE_PAPER=A4
unset SUITE_PRINTER

now_us() { echo "${EPOCHREALTIME/./}"; }
median() { sort -n | awk '{ t[NR] = $1 } END { print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# A study of ten characteristics of 25 subgroups of 5.
study10() {
  awk 'BEGIN {
    printf "STUDY,12\r\nVOLUME,VOL1\r\nPART FILE,3\r\nPART NO,B-77\r\nTITLE,TEN CHARACTERISTICS\r\n"
    srand(7)
    for (c = 1; c <= 10; c++) {
      printf "CHARACTERISTIC,C%d\r\nKIND,CTL\r\nDIGITS,2,3\r\nNOMINAL,25,0.05,0.05\r\n", c
      printf "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3,X4,X5\r\n"
      for (s = 1; s <= 25; s++) {
        printf "01-%02d-2026,%02d:%02d,,,,", s % 28 + 1, s % 24, s % 60
        for (j = 1; j <= 5; j++) printf ",%.3f", 25 + (rand() - 0.5) / 20
        printf "\r\n"
      }
    }
  }'
}

# batch DIR STUDY PRINTER: one whole batch from a clean folder; prints the microseconds taken.
batch() {
  local dir="$1" study="$2" printer="$3" start end
  rm -rf "$dir" && mkdir -p "$dir" && cp "$work/$study" "$dir/"
  cd "$dir"
  start=$(now_us)
  printf '8{Enter}{Enter}' | SUITE_PRINTER="$printer" "$bin/CHARTMGR" "$study" 1 >/dev/null 2>&1 || true
  end=$(now_us)
  cd "$work"
  echo $((end - start))
}

study10 >"$work/TEN.CSV"
cp "$data/STUDY12.CSV" "$work/"

# ---- 40 pages: PDF against PNG pages --------------------------------------------------------
pdf_times=() png_times=()
for ((i = 0; i < runs; i++)); do
  png_times+=("$(batch "$work/png" TEN.CSV "")")
  pdf_times+=("$(batch "$work/pdf" TEN.CSV REPORT.PDF)")
done
pages_png=$(ls "$work/png" | grep -c '^LPT1-.*\.png$' || true)
pages_pdf=$(pdfinfo "$work/pdf/REPORT.PDF" 2>/dev/null | awk '/^Pages:/ { print $2 }')
png_ms=$(printf '%s\n' "${png_times[@]}" | median)
pdf_ms=$(printf '%s\n' "${pdf_times[@]}" | median)
echo "batch of 10 characteristics to PNG pages ($pages_png pages): $(ms "$png_ms")"
echo "batch of 10 characteristics to one PDF ($pages_pdf pages):  $(ms "$pdf_ms")"
echo "  PDF / PNG: $(ratio "$pdf_ms" "$png_ms")x (goal: at most 2x)"

# ---- the next page of a 1,000-page PDF -------------------------------------------------------
# The thousand pages: one batch after another into one PDF (a chart printed, 125 times 8 pages),
# then one more screen page, by SPCVIEW printing its chart (N): the whole program's run, against
# the same run into a PDF of one page and to a PNG page.
mkdir "$work/big"
cp "$work/pdf/REPORT.PDF" "$work/big/BIG.PDF"
cd "$work/big"
cp "$work/TEN.CSV" .
while [ "$(pdfinfo BIG.PDF | awk '/^Pages:/ { print $2 }')" -lt 1000 ]; do
  printf '8{Enter}{Enter}' | SUITE_PRINTER=BIG.PDF "$bin/CHARTMGR" TEN.CSV 1 >/dev/null 2>&1 || true
done
one_times=() big_times=() png1_times=()
chart() {  # PRINTER: SPCVIEW shows characteristic 1's charts and prints them; microseconds
  local start end
  start=$(now_us)
  printf '2{Enter}{Enter}N' | SUITE_PRINTER="$1" "$bin/CHARTMGR" TEN.CSV 1 >/dev/null 2>&1 || true
  end=$(now_us)
  echo $((end - start))
}
pages_big=$(pdfinfo BIG.PDF | awk '/^Pages:/ { print $2 }')
for ((i = 0; i < runs; i++)); do
  rm -f ONE.PDF LPT1-*.png
  chart ONE.PDF >/dev/null
  one_times+=("$(chart ONE.PDF)")
  big_times+=("$(chart BIG.PDF)")
  png1_times+=("$(chart "")")
done
one_ms=$(printf '%s\n' "${one_times[@]}" | median)
big_ms=$(printf '%s\n' "${big_times[@]}" | median)
png1_ms=$(printf '%s\n' "${png1_times[@]}" | median)
echo "a chart printed (program run included) to a PNG page:          $(ms "$png1_ms")"
echo "a chart printed into a PDF of 1 page:                          $(ms "$one_ms")"
echo "a chart printed into a PDF of $pages_big pages ($(du -k BIG.PDF | cut -f1) kB):         $(ms "$big_ms")"
echo "  the page itself: $(ms $((big_ms - png1_ms))) more than a PNG page (goal: at most 50 ms)"
cd "$work"

# ---- 8 pages: the example batch against R's pdf() --------------------------------------------
rscript=""
for p in $(type -ap Rscript) /usr/bin/Rscript /usr/local/bin/Rscript; do
  if [ -x "$p" ]; then rscript="$p" && break; fi
done
if [ -z "$rscript" ]; then
  echo "8-page batch against R's pdf(): skipped (Rscript is not installed)"
else
  r_times=() ex_times=()
  for ((i = 0; i < runs; i++)); do
    ex_times+=("$(batch "$work/ex" STUDY12.CSV REPORT.PDF)")
    start=$(now_us)
    "$rscript" -e 'pdf(file.path(tempdir(), "r.pdf")); set.seed(7); for (i in 1:8) plot(rnorm(125), type = "b"); invisible(dev.off())' >/dev/null 2>&1
    end=$(now_us)
    r_times+=($((end - start)))
  done
  ex_ms=$(printf '%s\n' "${ex_times[@]}" | median)
  r_ms=$(printf '%s\n' "${r_times[@]}" | median)
  echo "8-page batch to a PDF: $(ms "$ex_ms"); R's pdf(), 8 pages: $(ms "$r_ms")"
  echo "  R / suite: $(ratio "$r_ms" "$ex_ms")x (goal: at least 3x)"
fi
