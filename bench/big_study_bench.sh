#!/usr/bin/env bash
# Benchmark (not a test) of the data manager on a big study: a 5.6 MB study file of 10
# characteristics x 10,000 samples of 5, loaded whole-process by CHARTMGR for characteristic 1
# and characteristic 10, and a 7.3 MB file whose first characteristic runs past the sample limit,
# which is refused at the first row beyond it. The report
# program is a no-op stand-in, so the figures are CHARTMGR's own: median, minimum and maximum
# wall time over the runs, and the peak resident memory (from /usr/bin/time -v when installed).
# Goals: 100,000 samples in at most 15 MB; the refused file refused early (well below the time of
# a load); a file past the reader's size limit refused unread, in a few MB.
#   bench/big_study_bench.sh [BIN_DIR]   (default build/bin)
set -euo pipefail
bin="$(cd "${1:-$(dirname "$0")/../build/bin}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
runs="${RUNS:-11}"

# A program folder with CHARTMGR and a report program that does nothing.
mkdir "$work/bin" "$work/screens"
cp "$bin/CHARTMGR" "$work/bin/"
cp /bin/true "$work/bin/SPCVIEW"
cd "$work"
export SUITE_DISPLAY=headless XDG_RUNTIME_DIR="$work"

# study CHARACTERISTICS SAMPLES [SAMPLES OF THE FIRST]: the study text on standard output.
study() {
  awk -v chars="$1" -v samples="$2" -v first="${3:-$2}" 'BEGIN {
    printf "STUDY,12\r\nVOLUME,VOL1\r\nPART FILE,3\r\nTITLE,A BIG STUDY\r\n"
    srand(7)
    for (c = 1; c <= chars; c++) {
      printf "CHARACTERISTIC,C%d\r\nKIND,CTL\r\nDIGITS,2,3\r\nNOMINAL,25,0.05,0.05\r\n", c
      printf "DATE,TIME,COMMENT,STATUS,AVG CODE,RNG CODE,X1,X2,X3,X4,X5\r\n"
      for (s = 1; s <= (c == 1 ? first : samples); s++) {
        printf "01-%02d-2026,%02d:%02d,,,,", s % 28 + 1, s % 24, s % 60
        for (j = 1; j <= 5; j++) printf ",%.3f", 25 + (rand() - 0.5) / 20
        printf "\r\n"
      }
    }
  }'
}
# Each study in a working folder of its own (the data manager's list reads the folder's studies).
mkdir big over huge
study 10 10000 >big/BIG.CSV
study 10 10000 40000 >over/OVER.CSV
# Past the reader's 8 MiB: refused from its size, unread (a couple of MB, not the file's size).
study 10 17000 >huge/HUGE.CSV

now_us() { echo "${EPOCHREALTIME/./}"; }
summary() {
  sort -n | awk '{ t[NR] = $1 }
    END { m = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
          printf "median %.1f ms, min %.1f ms, max %.1f ms (%d runs)", m / 1000, t[1] / 1000, t[NR] / 1000, NR }'
}
peak() {
  if [ -x /usr/bin/time ]; then
    # The program's own status (3 for a refused study) is not the bench's.
    { /usr/bin/time -v "$@" </dev/null 2>&1 >/dev/null || true; } |
      awk '/Maximum resident/ { printf ", peak %.1f MB", $6 / 1024 }'
  fi
}
measure() {
  local label="$1" start end
  shift
  "$@" </dev/null >/dev/null 2>&1 || true  # warm-up
  for ((i = 0; i < runs; i++)); do
    start=$(now_us)
    "$@" </dev/null >/dev/null 2>&1 || true
    end=$(now_us)
    echo $((end - start))
  done | summary | sed "s|^|$(printf '%-44s' "$label:")|"
  peak "$@"
  echo
}

echo "study file: $(wc -c <big/BIG.CSV) bytes, 10 x 10,000 samples; refused: $(wc -c <over/OVER.CSV) bytes"
cd "$work/big"
measure "CHARTMGR, characteristic 1 of 10" "$work/bin/CHARTMGR" BIG.CSV 1
measure "CHARTMGR, characteristic 10 of 10" "$work/bin/CHARTMGR" BIG.CSV 10
cd "$work/over"
measure "CHARTMGR, 40,000 samples in one (refused)" "$work/bin/CHARTMGR" OVER.CSV 1
cd "$work/huge"
measure "CHARTMGR, $(($(wc -c <HUGE.CSV) / 1048576)) MiB (refused from its size)" "$work/bin/CHARTMGR" HUGE.CSV 1
