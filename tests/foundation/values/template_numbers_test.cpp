// The quick rounding of number fields held to the exact one: every value below is written by
// every number-field shape both ways (and whole numbers also as whole-number items), and the
// characters must be the same. The values are the edges of rounding (halves and their
// neighbours one unit in the last place away, the 2.675s), negatives, zero of both signs, huge
// and tiny values, values too wide for their field (the "%" forms), and random doubles of
// several kinds: random bits, random amounts in cents, running sums like a balance, and
// values just beside a rounding half.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "foundation/values/templates.h"

namespace qb {
namespace {

constexpr size_t kOwnShapes = 16;

// Every number-field shape of the program's templates (the first kOwnShapes), then every shape of
// up to 14 positions before the point and 0-7 decimals, with and without the dollar sign.
std::vector<std::string> numberShapes() {
  std::vector<std::string> shapes = {
      "#",           "##",      "###", "####", "#####", "#######.##", "$$######.##", "$$#######.##",
      "########.##", "$$##.##", ".##", "#.##", "##.##", "###.###",    "####.##",     "$$.##"};
  for (int before = 1; before <= 14; before += (before < 6 ? 1 : 4)) {
    for (int decimals : {0, 1, 2, 3, 4, 6, 7}) {
      for (bool dollar : {false, true}) {
        std::string shape = dollar ? "$$" : "";
        shape += std::string(static_cast<size_t>(before), '#');
        if (decimals > 0) shape += "." + std::string(static_cast<size_t>(decimals), '#');
        shapes.push_back(shape);
      }
    }
  }
  return shapes;
}

double bitsToDouble(uint64_t bits) {
  double d = 0;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The edges: hand-picked values, and for a range of amounts the value, its halves and the
// doubles one and two units in the last place beside each.
std::vector<double> edgeValues() {
  std::vector<double> values = {0.0,
                                -0.0,
                                2.675,
                                1.005,
                                0.995,
                                9.995,
                                99.995,
                                999.995,
                                1234567.895,
                                0.125,
                                0.375,
                                2.5,
                                0.5,
                                0.05,
                                0.005,
                                0.0049999999999999,
                                0.0005,
                                1e-7,
                                1e-300,
                                5e-324,
                                DBL_MIN,
                                0x1p40,
                                0x1p40 - 0.005,
                                0x1p40 - 0.5,
                                0x1p39 + 0.125,
                                1e11 + 0.005,
                                1e12,
                                999999999999.995,
                                0x1p53,
                                0x1p53 + 2,
                                1e15 + 0.125,
                                1e17,
                                1e22,
                                1e300,
                                DBL_MAX,
                                32767,
                                -32768,
                                99.5,
                                999.5,
                                9999.5,
                                99999.5,
                                999999.5,
                                9999999.5,
                                12345.678,
                                123456789.0,
                                0.1 + 0.2,
                                1.1 * 1.1};
  for (int cents = 0; cents <= 200000; cents += (cents < 1000 ? 1 : 197)) {
    for (double base : {cents / 100.0, (cents + 0.5) / 100.0, (cents + 0.5) / 10.0,
                        (cents + 0.5) / 1000.0, cents + 0.5}) {
      values.push_back(base);
      values.push_back(std::nextafter(base, 0.0));
      values.push_back(std::nextafter(base, DBL_MAX));
      values.push_back(std::nextafter(std::nextafter(base, 0.0), 0.0));
      values.push_back(std::nextafter(std::nextafter(base, DBL_MAX), DBL_MAX));
    }
  }
  // Powers of ten and their neighbours, where the digits carry into a new leading one.
  for (int e = -12; e <= 16; ++e) {
    const double p = std::pow(10.0, e);
    for (double v : {p, p - p / 2e3, p * 0.9995, p * 0.99995, p * 9.9995}) {
      values.push_back(v);
      values.push_back(std::nextafter(v, 0.0));
      values.push_back(std::nextafter(v, DBL_MAX));
    }
  }
  const size_t positives = values.size();
  for (size_t k = 0; k < positives; ++k) values.push_back(-values[k]);
  return values;
}

std::vector<double> randomValues() {
  std::mt19937_64 random(20240611);
  std::vector<double> values;
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Random bits: every exponent, mostly far outside amounts.
  for (int k = 0; k < 20000; ++k) {
    const double v = bitsToDouble(random());
    if (std::isfinite(v)) values.push_back(v);
  }
  // Amounts in cents of every size up to a hundred thousand million.
  for (int k = 0; k < 40000; ++k) {
    const auto limit = static_cast<int64_t>(std::pow(10.0, pick(1, 13)));
    const int64_t cents = std::uniform_int_distribution<int64_t>(-limit, limit)(random);
    values.push_back(static_cast<double>(cents) / 100.0);
  }
  // Running sums, as a balance is added up record by record.
  double balance = 0.0;
  for (int k = 0; k < 40000; ++k) {
    balance += pick(-200000, 200000) / 100.0;
    values.push_back(balance);
    if (k % 1000 == 999) balance *= 1000.0;  // balances of other sizes too
  }
  // Uniform doubles of random scale.
  for (int k = 0; k < 30000; ++k) {
    const double scale = std::pow(10.0, pick(-8, 14));
    values.push_back(std::uniform_real_distribution<double>(-scale, scale)(random));
  }
  // Just beside a rounding half, a few units in the last place either way.
  for (int k = 0; k < 30000; ++k) {
    const int decimals = pick(0, 6);
    const double half = (static_cast<double>(pick(0, 2000000)) + 0.5) / std::pow(10.0, decimals);
    double v = half;
    for (int step = pick(-4, 4); step != 0; step += step < 0 ? 1 : -1) {
      v = std::nextafter(v, step < 0 ? 0.0 : DBL_MAX);
    }
    values.push_back(v);
  }
  return values;
}

// Compares both ways for every shape and value; reports the first few differences.
void expectSameEverywhere(const std::vector<double>& values, const std::vector<std::string>& shapes,
                          size_t& compared) {
  int differences = 0;
  for (const std::string& shape : shapes) {
    for (double v : values) {
      const std::string quick = formatNumberField(shape, v, /*exactOnly=*/false);
      const std::string exact = formatNumberField(shape, v, /*exactOnly=*/true);
      ++compared;
      if (quick != exact && ++differences <= 10) {
        ADD_FAILURE() << "shape \"" << shape << "\" value " << std::hexfloat << v
                      << std::defaultfloat << " (" << v << "): quick \"" << quick << "\" exact \""
                      << exact << '"';
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

// The shapes of the program's own templates take every value; the generated shapes every
// `share`th one.
size_t compareOverShapes(const std::vector<double>& values, size_t share) {
  size_t compared = 0;
  const std::vector<std::string> all = numberShapes();
  expectSameEverywhere(values, std::vector<std::string>(all.begin(), all.begin() + kOwnShapes),
                       compared);
  std::vector<double> some;
  for (size_t k = 0; k < values.size(); k += share) some.push_back(values[k]);
  expectSameEverywhere(some, std::vector<std::string>(all.begin() + kOwnShapes, all.end()),
                       compared);
  return compared;
}

TEST(TemplateNumbers, QuickRoundingWritesWhatTheExactWayWritesOnTheEdges) {
  EXPECT_GT(compareOverShapes(edgeValues(), 9), 2000000u);
}

TEST(TemplateNumbers, QuickRoundingWritesWhatTheExactWayWritesOnRandomDoubles) {
  EXPECT_GT(compareOverShapes(randomValues(), 7), 3000000u);
}

TEST(TemplateNumbers, WholeNumberItemsWriteWhatTheirDoublesWrite) {
  const std::vector<std::string> shapes = numberShapes();
  for (const std::string& shape : shapes) {
    for (int v = -32768; v <= 32767; v += (shape.size() <= 5 ? 1 : 13)) {
      ASSERT_EQ(formatTemplate(shape, {v}), formatNumberField(shape, v, /*exactOnly=*/true))
          << shape << ' ' << v;
    }
    for (int v : {INT32_MIN, INT32_MAX, -1000000, 1000000, 123456789}) {
      ASSERT_EQ(formatTemplate(shape, {v}), formatNumberField(shape, v, /*exactOnly=*/true))
          << shape << ' ' << v;
    }
  }
}

// The comparisons above would pass with no quick way at all; this shows it takes the values a
// report meets and leaves the ones next to a half to the exact way.
TEST(TemplateNumbers, QuickRoundingDecidesAmountsAndLeavesHalvesToTheExactWay) {
  std::mt19937 random(7);
  int decided = 0;
  double balance = 0.0;
  constexpr int kAmounts = 100000;
  for (int k = 0; k < kAmounts; ++k) {
    balance += std::uniform_int_distribution<int>(-99999, 99999)(random) / 100.0;
    if (quickRoundingDecides(std::fabs(balance), 2)) ++decided;
  }
  EXPECT_GT(decided, kAmounts * 999 / 1000);
  for (double half : {2.675, 1.005, 0.125, 0.005, 2.5}) {
    EXPECT_FALSE(quickRoundingDecides(half, half == 2.5 ? 0 : 2)) << half;
  }
  EXPECT_FALSE(quickRoundingDecides(0x1p40, 2));  // too large for the bound
  EXPECT_FALSE(quickRoundingDecides(1.0, 7));     // more decimals than the table
}

}  // namespace
}  // namespace qb
