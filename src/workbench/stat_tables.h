// Critical values of Student's t, F and chi-square read from the table files Z-TABLE, F-TABLE and
// XX-TABLE in the current folder. Between tabulated degrees of freedom the logarithm of the value
// is interpolated linearly in 1 / degrees of freedom.
//
// Each lookup opens its file, reads and checks it whole and closes it again. A missing file raises
// its open error (53); a file that is not a proper table raises 62: too short for its records, a
// value that is not a finite positive number, or values out of the order of their distribution
// (t rising with the confidence and falling with the degrees of freedom, F falling with the
// denominator's degrees of freedom and rising with the confidence, chi-square falling with the
// upper-tail probability and rising with the degrees of freedom). Both name the file as the place.
// Arguments outside their ranges raise 5.
#pragma once

namespace suite {

// The positive critical value of Student's t. degrees >= 1; tails 1 (one-sided) or 2 (two-sided);
// level 1 to 4 for 1 %, 5 %, 10 %, 20 %.
float LookUpT(float degrees, int tails, int level);

// The upper critical value of F. Both degrees >= 1; levelChoice 1 to 5 for 0.1 %, 1 %, 5 %, 10 %,
// 25 %.
float LookUpF(float numeratorDegrees, float denominatorDegrees, int levelChoice);

// A critical value of chi-square. degrees >= 1; tailCode 1 upper one-sided, 2 upper two-sided,
// 3 lower one-sided, 4 lower two-sided; level 1 to 4 for 1 %, 5 %, 10 %, 20 %. Above 30 degrees of
// freedom the value is the exact quantile of the chi-square distribution (Boost.Math) and no file
// is read.
float LookUpChiSquare(float degrees, int tailCode, int level);

}  // namespace suite
