#include "foundation/files/mbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "foundation/values/locations.h"

namespace qb {
namespace {

using Bytes = std::array<uint8_t, 8>;

TEST(Mbf, KnownValuesBothWays) {
  const struct {
    double value;
    Bytes bytes;
  } cases[] = {
      {1.0, {0, 0, 0, 0, 0, 0, 0x00, 0x81}},  {0.5, {0, 0, 0, 0, 0, 0, 0x00, 0x80}},
      {10.0, {0, 0, 0, 0, 0, 0, 0x20, 0x84}}, {-1.0, {0, 0, 0, 0, 0, 0, 0x80, 0x81}},
      {0.0, {0, 0, 0, 0, 0, 0, 0x00, 0x00}},  {-12.75, {0, 0, 0, 0, 0, 0, 0xCC, 0x84}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(toMbf(c.value), c.bytes) << c.value;
    EXPECT_EQ(fromMbf(c.bytes.data()), c.value) << c.value;
  }
}

TEST(Mbf, ExponentZeroIsZeroWhateverTheOtherBytes) {
  const Bytes garbage{0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xFF, 0x00};
  const double v = fromMbf(garbage.data());
  EXPECT_EQ(v, 0.0);
  EXPECT_FALSE(std::signbit(v));
}

TEST(Mbf, ReadingRoundsTheLowThreeBitsToNearestEven) {
  // Mantissa 2^55 + low bits, exponent 81h: 1 + low * 2^-55. A double steps by 2^-52 there.
  const double ulp = std::ldexp(1.0, -52);
  const struct {
    uint8_t low;
    double expected;
  } cases[] = {
      {0x03, 1.0},            // below half: down
      {0x04, 1.0},            // half, even below: down
      {0x05, 1.0 + ulp},      // above half: up
      {0x0C, 1.0 + 2 * ulp},  // 1.5 ulp, a tie: to the even neighbour above
      {0x14, 1.0 + 2 * ulp},  // 2.5 ulp, a tie: to the even neighbour below
  };
  for (const auto& c : cases) {
    const Bytes b{c.low, 0, 0, 0, 0, 0, 0x00, 0x81};
    EXPECT_EQ(fromMbf(b.data()), c.expected) << int(c.low);
  }
  // All fraction bits set rounds up across the power of two.
  const Bytes full{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x81};
  EXPECT_EQ(fromMbf(full.data()), -2.0);
}

TEST(Mbf, ValuesOutsideTheRange) {
  for (double v :
       {std::ldexp(1.0, 127), -std::ldexp(1.0, 127), 1e39, 1e300,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    try {
      toMbf(v);
      ADD_FAILURE() << "no failure for " << v;
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, code::Overflow) << v;
    }
  }
  const Bytes zero{};
  for (double v : {std::ldexp(1.0, -129), -std::ldexp(1.0, -129), 1e-300,
                   std::numeric_limits<double>::denorm_min(), -0.0})
    EXPECT_EQ(toMbf(v), zero) << v;
  // The extremes that do fit.
  const double largest = std::nextafter(std::ldexp(1.0, 127), 0.0);
  const Bytes top = toMbf(largest);
  EXPECT_EQ(top[7], 0xFF);
  EXPECT_EQ(fromMbf(top.data()), largest);
  const double smallest = std::ldexp(1.0, -128);
  const Bytes bottom = toMbf(smallest);
  EXPECT_EQ(bottom[7], 0x01);
  EXPECT_EQ(fromMbf(bottom.data()), smallest);
}

// At the top exponent the rounding to 53 bits would carry to 2^127, which the writer refuses:
// a file with such a balance could then never be saved again.
TEST(Mbf, ReadingNeverYieldsAValueTheWriterRefuses) {
  const double largest = std::nextafter(std::ldexp(1.0, 127), 0.0);
  for (uint8_t sign : {0x00, 0x80}) {
    // Low bits above half, and exactly half with an odd neighbour: both round up.
    for (uint8_t low : {0xFF, 0xFD, 0xFC}) {
      const Bytes top{low, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, static_cast<uint8_t>(0x7F | sign), 0xFF};
      const double v = fromMbf(top.data());
      EXPECT_EQ(std::fabs(v), largest) << int(low);
      EXPECT_EQ(std::signbit(v), sign != 0);
      EXPECT_EQ(fromMbf(toMbf(v).data()), v);
    }
  }
  // Below the carry nothing changes: the top value whose low bits round down stays exact.
  const Bytes below{0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF};
  EXPECT_EQ(fromMbf(below.data()), largest);
}

TEST(Mbf, FitsTellsWhatIsStoredAsItself) {
  const double top = std::ldexp(1.0, 127), bottom = std::ldexp(1.0, -128);
  const struct {
    double value;
    bool fits;
  } cases[] = {
      {0.0, true},
      {-0.0, true},
      {0.01, true},
      {-1234567.89, true},
      {bottom, true},
      {-bottom, true},
      {std::nextafter(bottom, 0.0), false},
      {1e-40, false},
      {std::nextafter(top, 0.0), true},
      {-std::nextafter(top, 0.0), true},
      {top, false},
      {1e39, false},
      {std::numeric_limits<double>::infinity(), false},
      {std::numeric_limits<double>::quiet_NaN(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitsMbf(c.value), c.fits) << c.value;
    // The claim is the writer's own behaviour: a value that fits reads back as itself.
    if (c.fits) {
      EXPECT_EQ(fromMbf(toMbf(c.value).data()), c.value) << c.value;
    }
  }
}

TEST(Mbf, EveryDoubleInRangeRoundTripsExactly) {
  std::mt19937_64 random(12345);
  std::uniform_int_distribution<int> exponent(-127, 126);
  std::uniform_real_distribution<double> fraction(0.5, 1.0);
  for (int i = 0; i < 20000; ++i) {
    double v = std::ldexp(fraction(random), exponent(random));
    if (i % 2) v = -v;
    const Bytes b = toMbf(v);
    ASSERT_EQ(fromMbf(b.data()), v) << v;
  }
  // Money values as the program makes them.
  for (int cents = -100000; cents <= 100000; cents += 7) {
    const double v = cents / 100.0;
    ASSERT_EQ(fromMbf(toMbf(v).data()), v) << v;
  }
}

// The reading puts the double's bits together by hand; any eight bytes must give what the
// 56-bit mantissa converted by the machine (rounded once, to nearest even) and scaled gives,
// held below 2^127.
TEST(Mbf, ReadingAnyEightBytesGivesTheMantissaRoundedOnceAndScaled) {
  const double largest = std::nextafter(std::ldexp(1.0, 127), 0.0);
  std::mt19937_64 random(46);
  for (int i = 0; i < 200000; ++i) {
    const uint64_t word = random();
    Bytes b;
    for (size_t k = 0; k < b.size(); ++k) b[k] = static_cast<uint8_t>(word >> (8 * k));
    // Each rounding case of the low bits, the carry of all fraction bits set across a power of
    // two, and the lowest and highest exponents come round often.
    if (i % 4 == 0) b[0] = static_cast<uint8_t>((b[0] & 0xF8) | (i / 4 % 8));
    if (i % 8 == 1) {
      for (size_t k = 1; k < 6; ++k) b[k] = 0xFF;
      b[0] |= 0xF8;
      b[6] |= 0x7F;
    }
    if (i % 3 == 0) b[7] = i % 2 ? 0xFF : 1;
    if (i % 64 == 2) b[7] = 0;
    double expected = 0.0;
    if (b[7] != 0) {
      // Bytes 0-6, the sign bit's place taken by the implicit leading bit.
      uint64_t mantissa = uint64_t{1} << 55;
      for (size_t k = 0; k < 7; ++k) mantissa |= uint64_t{b[k]} << (8 * k);
      expected = std::min(std::ldexp(static_cast<double>(mantissa), b[7] - 184), largest);
      if (b[6] & 0x80) expected = -expected;
    }
    const double v = fromMbf(b.data());
    ASSERT_EQ(v, expected) << i;
    ASSERT_EQ(std::signbit(v), std::signbit(expected)) << i;
  }
}

}  // namespace
}  // namespace qb
