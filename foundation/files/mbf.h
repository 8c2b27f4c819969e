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
#include <bit>
#include <cstdint>
#include <cstring>

namespace qb {

std::array<uint8_t, 8> toMbf(double value);
double fromMbf(const uint8_t* bytes);  // inline, below: the scans read one amount per record

// True when toMbf stores `value` as itself: 0, or a finite magnitude from 2^-128 to below
// 2^127. Anything else is written as 0 or refused.
bool fitsMbf(double value);

namespace mbf {
inline constexpr int kMantissaBits = 56;  // implicit leading bit included
inline constexpr int kDoubleMantissaBits = 53;
inline constexpr int kDroppedBits = kMantissaBits - kDoubleMantissaBits;
// MBF exponent e to the double's biased exponent: 2^(e - 129) times [1, 2), bias 1023.
inline constexpr int kDoubleExponentShift = 1023 - 129;
// The largest MBF exponent as a double's biased exponent: values up to just below 2^127.
inline constexpr int kTopBiasedExponent = 255 + kDoubleExponentShift;
inline constexpr uint64_t kAllMantissaBits = (uint64_t{1} << kDoubleMantissaBits) - 1;
}  // namespace mbf

inline double fromMbf(const uint8_t* bytes) {
  using namespace mbf;
  const int e = bytes[7];
  if (e == 0) return 0.0;
  // The eight bytes as one little-endian word: mantissa in bits 0-54, sign in bit 55.
  uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, bytes, sizeof word);
  } else {
    for (int i = 0; i < 8; ++i) word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  }
  const uint64_t signBit = uint64_t{1} << (kMantissaBits - 1);
  uint64_t mantissa = (word & (signBit - 1)) | signBit;  // the implicit leading bit in its place
  // Round the three bits a double cannot hold: to nearest, ties to even. A carry out of the
  // top makes 2^53, which is still exact.
  const uint64_t dropped = mantissa & ((uint64_t{1} << kDroppedBits) - 1);
  const uint64_t half = uint64_t{1} << (kDroppedBits - 1);
  mantissa >>= kDroppedBits;
  if (dropped > half || (dropped == half && (mantissa & 1))) ++mantissa;
  // The value is mantissa * 2^(e - 181) with the mantissa in [2^52, 2^53]; every MBF exponent
  // gives a normal double, so its bits can be put together directly (the report scan reads
  // one amount per record).
  int biased = e + kDoubleExponentShift;
  if (mantissa >> kDoubleMantissaBits) {
    mantissa >>= 1;
    ++biased;
  }
  if (biased > kTopBiasedExponent) {  // rounded up to 2^127: the largest value below it
    biased = kTopBiasedExponent;
    mantissa = kAllMantissaBits;
  }
  const uint64_t bits = (static_cast<uint64_t>(bytes[6] & 0x80) << 56) |
                        (static_cast<uint64_t>(biased) << (kDoubleMantissaBits - 1)) |
                        (mantissa & ((uint64_t{1} << (kDoubleMantissaBits - 1)) - 1));
  return std::bit_cast<double>(bits);
}

}  // namespace qb
