// A compiled template against the plain reading of formatTemplate: the same characters, or the
// same failure with the output left as it was, for the report templates of the program and for
// random templates of every field kind, filled with random items (negative, huge, zero, the
// halves that rounding decides on their decimal digits, blank and over-long texts), one pass,
// several, or stopping inside a pass.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "foundation/values/locations.h"
#include "foundation/values/templates.h"

namespace qb {
namespace {

using FieldKind = CompiledTemplate::FieldKind;

// What a fill gives: its characters, or the failure code it raised (output unchanged).
struct Outcome {
  // Left empty on failure, so two failing fills are compared by their code alone.
  std::string text;
  int failure = 0;
  bool operator==(const Outcome&) const = default;
};

// Gives the reference result. Only a Failure is caught; any other exception leaves the helper and
// fails the running test.
Outcome plain(const std::string& tmpl, const std::vector<TemplateItem>& items) {
  try {
    return {formatTemplate(tmpl, items), 0};
  } catch (const Failure& e) {
    return {"", e.code};
  }
}

// Fills an output that already holds text, so appending can be told from overwriting. After a
// failure the text is empty only if the output is still exactly the kept prefix; otherwise it
// reads "output changed", which cannot equal the empty text that plain() gives for a failure.
Outcome compiled(const CompiledTemplate& tmpl, const std::vector<TemplateItem>& items) {
  const std::string kept = "kept:";
  std::string out = kept;
  try {
    tmpl.appendTo(out, items);
    if (out.compare(0, kept.size(), kept) != 0) return {"prefix lost", -1};
    return {out.substr(kept.size()), 0};
  } catch (const Failure& e) {
    return {out == kept ? "" : "output changed", e.code};
  }
}

std::string describe(const std::vector<TemplateItem>& items) {
  std::string s;
  char buf[40];
  for (const TemplateItem& item : items) {
    switch (item.kind) {
      case TemplateItem::Kind::Whole:
        s += std::to_string(item.whole);
        break;
      case TemplateItem::Kind::Floating:
        // Seventeen significant digits tell any two doubles apart, so a failing value can be typed
        // back exactly. The longest results take 24 characters and fit the buffer.
        std::snprintf(buf, sizeof buf, "%.17g", item.floating);
        s += buf;
        break;
      case TemplateItem::Kind::Text:
        s += '"' + std::string(item.text) + '"';
        break;
    }
    s += ", ";
  }
  return s;
}

// Draws templates and matching items from one seeded generator. Every draw advances the same
// state, so adding, removing or reordering a draw changes all the values after it, while an
// unchanged sequence repeats from run to run.
class Values {
 public:
  explicit Values(unsigned seed) : rng_(seed) {}
  // Gives 0 to n - 1. n must be at least 1, since the distribution needs its lower bound not above
  // its upper one.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  double floating() {
    static constexpr double kEdges[] = {0.0,     -0.0,   0.005,  -0.005,   2.675,      -2.675,
                                        1.005,   0.5,    -0.5,   0.125,    9.995,      99.995,
                                        999.5,   9999.5, 1e6,    -1e6,     123456.785, 1e15,
                                        -1e15,   1e30,   -1e300, 4.9e-324, 0.0049999,  0.0050001,
                                        1234.56, -45.5,  32767,  -32768,   9999999.995};
    switch (pick(4)) {
      case 0:
        return kEdges[pick(static_cast<int>(std::size(kEdges)))];
      case 1:  // cents, as amounts are typed
        return std::uniform_int_distribution<int>(-2000000, 2000000)(rng_) / 100.0;
      case 2:  // any size, any sign
        // The exponent runs from -40 to 79, which reaches values that round to zero as well as
        // ones far too wide for their field.
        return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng_), pick(120) - 40);
      default:  // halves on the last decimal of two to four
        // With 267 drawn and two decimals this is 267.5 / 100 = 2.675, a decimal half whose
        // nearest double lies slightly below it.
        return (std::uniform_int_distribution<int>(-99999, 99999)(rng_) + 0.5) /
               std::pow(10.0, 2 + pick(3));
    }
  }

  // Half the draws are edges where the digit count or the sign changes; the rest go up to 40000
  // either way, beyond the 16-bit range on both sides.
  int whole() {
    static constexpr int kEdges[] = {0, 1, -1, 9, 10, 99, 100, 9999, 10000, -9999, 32767, -32768};
    if (pick(2) == 0) return kEdges[pick(static_cast<int>(std::size(kEdges)))];
    return std::uniform_int_distribution<int>(-40000, 40000)(rng_);
  }

  std::string text() {
    switch (pick(4)) {
      case 0:
        return "";
      case 1:
        return std::string(static_cast<size_t>(1 + pick(3)), ' ');
      // Gives 20 to 79 copies of one letter.
      case 2:  // over-long for most fields
        return std::string(static_cast<size_t>(20 + pick(60)), static_cast<char>('a' + pick(26)));
      default: {
        std::string s;
        // pick(12) is drawn once, as the loop starts, for 0 to 11 characters. Their codes run from
        // 32 to 255, so control characters are left out and bytes above 127 are included.
        for (int k = pick(12); k > 0; --k) s += static_cast<char>(32 + pick(224));
        return s;
      }
    }
  }

  // An item for a field of `kind`; now and then one of the wrong kind.
  TemplateItem item(FieldKind kind) {
    const bool wrong = pick(40) == 0;
    // The comparison works as an exclusive or: a number is drawn for a number field, or for a text
    // field when the item is meant to be wrong. About one item in forty is of the wrong kind,
    // which keeps type failures in the mix without ending most fills early.
    if ((kind == FieldKind::Number) != wrong) {
      if (pick(2) == 0) return TemplateItem(whole());
      return TemplateItem(floating());
    }
    return TemplateItem(text());
  }

  // Joins one to eight pieces with nothing between them, so neighbours can change each other's
  // meaning: "_" followed by "#" becomes a literal instead of a number field. The result may hold
  // no field at all.
  std::string randomTemplate() {
    static const char* const kPieces[] = {"!",
                                          "&",
                                          "\\\\",
                                          "\\  \\",
                                          "\\          \\",
                                          "#",
                                          "##",
                                          "####",
                                          ".##",
                                          "#.#",
                                          "##.##",
                                          "$$#.##",
                                          "$$######.##",
                                          "$$##",
                                          "#######.###",
                                          "###.######",
                                          " ",
                                          "  / ",
                                          "_#",
                                          "__",
                                          "_!",
                                          "_",
                                          "$",
                                          "$$",
                                          ".",
                                          "\\ ",
                                          "TOTAL: ",
                                          "\xFE\xDE",
                                          "#####################.###",
                                          "\r\n"};
    std::string t;
    for (int k = 1 + pick(8); k > 0; --k) t += kPieces[pick(static_cast<int>(std::size(kPieces)))];
    return t;
  }

  std::vector<TemplateItem> items(const CompiledTemplate& tmpl) {
    std::vector<TemplateItem> out;
    const auto& fields = tmpl.fields();
    // Without fields there is no kind to draw for, and the remainder below would divide by zero.
    // The fill is then tried with no items, which formatTemplate answers with a failure.
    if (fields.empty()) return out;
    // None, part of a pass, one pass, or several.
    const int count = pick(3 * static_cast<int>(fields.size()) + 2);
    // Item k belongs to field k modulo the field count, as the template starts over after its last
    // field. With two fields the count runs from 0 to 7, at most three passes and one item more.
    for (int k = 0; k < count; ++k)
      out.push_back(item(fields[static_cast<size_t>(k) % fields.size()].kind));
    return out;
  }

 private:
  std::mt19937 rng_;
};

// Compiles once and fills many times, so state left over from one fill would show in the next. The
// construction stands outside any try block: a template that cannot be filled, such as one with no
// field, must raise in appendTo and not in the constructor. A failed assertion ends only this
// call, and the caller goes on to its next template.
void expectSame(const std::string& tmpl, Values& values, int fills) {
  const CompiledTemplate once(tmpl);
  for (int k = 0; k < fills; ++k) {
    const std::vector<TemplateItem> items = values.items(once);
    ASSERT_EQ(compiled(once, items), plain(tmpl, items))
        << "template \"" << tmpl << "\" items " << describe(items);
  }
}

TEST(CompiledTemplates, WriteWhatTheReportTemplatesWriteForRandomItems) {
  const std::string reportTemplates[] = {
      "#### ##_/##_/## \\     \\ ! ! ##  \\                       \\ $$######.##$$#######.##",
      "####  ##_/##_/##  \\     \\ ! \\                       \\ $$######.## $$#######.##",
      "####      ##_/##_/##   \\     \\    ##     \\                       \\   $$######.##",
      "####  ##_/##_/##    !      ##     ##    \\                       \\ $$######.## ",
      "####  ##_/##_/##  \\     \\  \\                       \\   $$######.##   $$#######.##",
      "##_/##_/##        \\                                             \\      ##_/##_/##&&",
      "##_/##_/##           \\                                           \\      ##_/##_/##&&",
      "\\\\ \\                   \\  $########.##&",
      "\\              \\    $########.##        $########.##",
      "Start date: ##/##/##  [MM/DD/YY]",
  };
  // One generator serves all ten templates, so the items of each depend on the fills made before
  // it.
  Values values(20260101);
  for (const std::string& tmpl : reportTemplates) expectSame(tmpl, values, 3000);
}

TEST(CompiledTemplates, WriteWhatRandomTemplatesOfEveryFieldKindWrite) {
  Values values(7);
  // Indexed by the numeric value of the field kind, so the kinds must be numbered 0 to 3. A new
  // kind needs a larger array.
  int kinds[4] = {};
  for (int k = 0; k < 3000; ++k) {
    const std::string tmpl = values.randomTemplate();
    // Compiled here only to count the fields; expectSame compiles the template again for its
    // fills.
    const CompiledTemplate once(tmpl);
    for (const auto& field : once.fields()) ++kinds[static_cast<int>(field.kind)];
    expectSame(tmpl, values, 10);
  }
  // Every kind of field was met many times.
  for (int count : kinds) EXPECT_GT(count, 200);
}

}  // namespace
}  // namespace qb
