#include "foundation/files/mbf.h"

#include <cmath>

#include "foundation/values/locations.h"

namespace qb {

namespace {
constexpr int kExponentBias = 128;  // mantissa in [0.5, 1) times 2^(e - 128)
using mbf::kMantissaBits;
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

}  // namespace qb
