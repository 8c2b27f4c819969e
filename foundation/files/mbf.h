// Microsoft Binary Format doubles, the 8-byte money values of the record files.
//
// Layout: byte 7 is the exponent e (bias 128, mantissa in [0.5, 1)); e = 0 is the value 0
// whatever the other bytes hold. Byte 6 bit 7 is the sign; byte 6 bits 0-6 and bytes 5..0 are
// the 55 fraction bits below an implicit leading 1, so the 56-bit mantissa M gives
// +-M * 2^(e - 184).
//
// Conversion choices:
// - Reading: the 56-bit mantissa is rounded to the double's 53 bits, to nearest with ties to
//   even. Every MBF value lies well inside the double's range. At the top exponent (FFh) the
//   rounding could carry up to 2^127, which the writer refuses: a file holding such a balance
//   would fail every later save. Those values stop at the largest double below 2^127 instead,
//   so whatever is read can always be written back.
// - Writing: a double's 53-bit mantissa fits the 56 MBF bits, so every double inside MBF's
//   range (magnitudes from 2^-128 up to just below 2^127) is written exactly and reads back
//   as the same double. A magnitude of 2^127 or more, NaN and the infinities raise Failure 6
//   (overflow): they never reach a file. A magnitude below 2^-128 becomes 0 (eight zero
//   bytes), and so does -0.0.
#pragma once

#include <array>
#include <cstdint>

namespace qb {

std::array<uint8_t, 8> toMbf(double value);
double fromMbf(const uint8_t* bytes);

// True when toMbf stores `value` as itself: 0, or a finite magnitude from 2^-128 to below
// 2^127. Anything else is written as 0 or refused.
bool fitsMbf(double value);

}  // namespace qb
