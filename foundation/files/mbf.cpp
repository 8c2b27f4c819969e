#include "foundation/files/mbf.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "foundation/values/locations.h"

namespace qb {

namespace {
constexpr int kExponentBias = 128;  // mantissa in [0.5, 1) times 2^(e - 128)
constexpr int kMantissaBits = 56;   // implicit leading bit included
constexpr int kDoubleMantissaBits = 53;
constexpr int kDroppedBits = kMantissaBits - kDoubleMantissaBits;
// MBF exponent e to the double's biased exponent: 2^(e - 129) times [1, 2), bias 1023.
constexpr int kDoubleExponentShift = 1023 - 129;
// The largest MBF exponent as a double's biased exponent: values up to just below 2^127.
constexpr int kTopBiasedExponent = 255 + kDoubleExponentShift;
constexpr uint64_t kAllMantissaBits = (uint64_t{1} << kDoubleMantissaBits) - 1;
}  // namespace

std::array<uint8_t, 8> toMbf(double value) {
  std::array<uint8_t, 8> out{};
  if (!std::isfinite(value)) throw Failure(code::Overflow);
  if (value == 0.0) return out;  // also -0.0
  const bool negative = std::signbit(value);
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(value), &exponent);  // [0.5, 1)
  const int e = exponent + kExponentBias;
  if (e > 255) throw Failure(code::Overflow);
  if (e < 1) return out;  // too small for MBF
  // 53 significant bits scaled to 56: exact, since the double has no more bits than that.
  const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, kMantissaBits));
  for (int i = 0; i < 7; ++i) out[i] = static_cast<uint8_t>(mantissa >> (8 * i));
  out[6] = static_cast<uint8_t>((out[6] & 0x7F) | (negative ? 0x80 : 0x00));
  out[7] = static_cast<uint8_t>(e);
  return out;
}

bool fitsMbf(double value) {
  if (value == 0.0) return true;
  if (!std::isfinite(value)) return false;
  int exponent = 0;
  std::frexp(value, &exponent);
  const int e = exponent + kExponentBias;
  return e >= 1 && e <= 255;
}

double fromMbf(const uint8_t* bytes) {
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
