#!/bin/sh
# Makes the DIF fixtures of DIFLOAD's tests (tests/fixtures/dif) and the example table shipped to
# users (data/EXAMPLE.DIF) with a real spreadsheet program: Gnumeric's ssconvert turns each CSV
# table below into DIF. The outputs are committed; run this again only to remake them.
#
# Layout of every table: columns 1 to 3 are free; then, per characteristic, a label column (T marks
# the row) and its reading columns. The first row is a data row: it sets the sample size.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/tests/fixtures/dif"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

command -v ssconvert >/dev/null || { echo "ssconvert (Debian package gnumeric) is needed" >&2; exit 1; }

# convert NAME TARGET: $work/NAME.csv -> TARGET as DIF.
convert() {
  ssconvert --export-type=Gnumeric_dif:dif "$work/$1.csv" "$2" 2>/dev/null
  test -s "$2"
}

# VECTORS 23: 4 characteristics of 4 readings. Characteristic 2 has a negative reading and 2.5.
cat > "$work/four_characteristics.csv" <<'CSV'
Lot 1,Line A,AB,T,10.1,10.2,9.9,10,T,-1.5,2.5,0,1000,,5,6,7,8,T,1,2,3,4
Lot 2,Line A,AB,,10.3,10.1,10,9.8,T,-0.25,3,4,5,T,5,6,7,8,,1,2,3,4
Lot 3,Line B,CD,T,9.7,10.4,10.2,10.1,,1,1,1,1,T,15,16,17,18,T,11,12,13,14
CSV
convert four_characteristics "$out/four_characteristics.dif"

# N 5, two characteristics (VECTORS 15), twelve rows all marked for characteristic 1.
: > "$work/twelve_rows.csv"
for j in 1 2 3 4 5 6 7 8 9 10 11 12; do
  echo "Row $j,x,y,T,$j.1,$j.2,$j.3,$j.4,$j.5,,0,0,0,0,0" >> "$work/twelve_rows.csv"
done
convert twelve_rows "$out/twelve_rows.dif"

# No row carries the mark T (other texts and a lower-case t do not count).
cat > "$work/unmarked.csv" <<'CSV'
a,b,c,F,1,2
a,b,c,t,3,4
a,b,c,,5,6
a,b,c,TT,7,8
CSV
convert unmarked "$out/unmarked.dif"

# Eleven characteristics of one reading each (VECTORS 25): beyond the row buffer.
echo "a,b,c,T,1,T,2,T,3,T,4,T,5,T,6,T,7,T,8,T,9,T,10,T,11" > "$work/eleven.csv"
convert eleven "$out/eleven_characteristics.dif"

# Seven readings per characteristic: beyond the row buffer.
echo "a,b,c,T,1,2,3,4,5,6,7" > "$work/seven.csv"
convert seven "$out/seven_readings.dif"

# A first row of column titles: no readings after the first label, sample size 0.
cat > "$work/titles.csv" <<'CSV'
Part,Date,Operator,Mark,x1,x2,x3
P1,d,o,T,1,2,3
CSV
convert titles "$out/title_row.dif"

# The example for users: two characteristics (Diameter, Length) of five readings each.
cat > "$work/example.csv" <<'CSV'
Part 1001,01-05-2026,AB,T,12.02,11.98,12.01,12.00,11.97,T,45.1,45.3,44.9,45.0,45.2
Part 1002,01-05-2026,AB,T,12.03,12.00,11.99,12.02,12.01,,45.4,45.0,45.1,44.8,45.2
Part 1003,01-06-2026,CD,,12.10,12.08,12.12,12.09,12.11,T,45.0,44.9,45.2,45.1,45.0
Part 1004,01-06-2026,CD,T,11.99,12.01,12.00,11.98,12.02,T,45.3,45.1,45.0,45.2,44.9
Part 1005,01-07-2026,EF,T,12.00,12.02,11.97,12.01,12.00,T,44.8,45.0,45.1,45.3,45.2
CSV
convert example "$root/data/EXAMPLE.DIF"

echo "fixtures written to $out and $root/data/EXAMPLE.DIF"
