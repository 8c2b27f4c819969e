/*
 * Checks how typed text becomes numbers and dates, and how dates, amounts and balances are
 * compared. The parsing tests come first because the later ones build on them: a date field has to
 * hold a number, lie in its range and still be above zero once rounded. Tests that need program
 * state make their own Harness and set the session's fields directly, so no test depends on
 * another. The form test is the exception in style: it feeds keys to a running form in several
 * steps and looks at the editor's texts between them.
 */
#include "foundation/values/dates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/form.h"
#include "foundation/values/locations.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/screen.h"
#include "tests/support/doubles.h"
#include "tests/support/harness.h"

namespace qb {
namespace {

using test::codeOf;

// Blanks, tabs and line ends are skipped even inside a number, while any other unexpected
// character ends it. So "1e2 5" reads as 1e25, but "12,000" stops at the comma and gives 12. Text
// without a leading number gives 0 and no failure, and an exponent without digits is ignored.
TEST(Dates, NumberFromTextReadsWhatFitsAndStops) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12.50", 12.5}, {"$12", 0},    {"12,000", 12},   {"1 250", 1250}, {"", 0},
      {"   ", 0},      {"abc", 0},    {"-", 0},         {".", 0},        {"-3.5", -3.5},
      {"+7", 7},       {"- 4", -4},   {"\t1\n2", 12},   {"1.2.3", 1.2},  {".5", 0.5},
      {"5.", 5},       {"12a3", 12},  {"1.5E2", 150},   {"1.5d2", 150},  {"2e-1", 0.2},
      {"25D-1", 2.5},  {"1e", 1},     {"1E+", 1},       {"1e2 5", 1e25}, {"3E2x7", 300},
      {"007", 7},      {"1e-400", 0}, {"-0.25", -0.25}, {"1 2", 12},     {"99999", 99999},
  };
  for (const auto& c : cases) EXPECT_EQ(numberFromText(c.text), c.value) << '"' << c.text << '"';
}

// Both texts exceed the largest double, about 1.8e308, one through its exponent and one through
// 400 plain digits. The opposite case, "1e-400", quietly becomes 0 in the test above.
TEST(Dates, NumberFromTextTooLargeIsOverflow) {
  EXPECT_EQ(codeOf([] { numberFromText("1e400"); }), code::Overflow);
  EXPECT_EQ(codeOf([] { numberFromText(std::string(400, '9')); }), code::Overflow);
}

// The range is judged after rounding: 32767.4 becomes 32767 and passes, while 32767.5 becomes
// 32768 and overflows.
TEST(Dates, IntegerFromTextRoundsHalvesAwayFromZeroWithinInt16) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"2.5", 3},         {"-2.5", -3},         {"2.49", 2},        {"-2.49", -2},
      {"0.5", 1},         {"32767", 32767},     {"32767.4", 32767}, {"", 0},
      {"-32768", -32768}, {"-32768.4", -32768}, {"1 2", 12},
  };
  for (const auto& c : cases) EXPECT_EQ(integerFromText(c.text), c.value) << '"' << c.text << '"';
  for (const char* text : {"32767.5", "-32768.5", "40000", "-99999", "1e10"}) {
    EXPECT_EQ(codeOf([&] { integerFromText(text); }), code::Overflow) << text;
  }
}

// The result is 0 for a good date, else 1 for the month, 2 for the day or 3 for the year. A field
// must be above 0 both as typed and once rounded: "0.5" rounds to 1 and passes, ".3" rounds to 0
// and is refused.
TEST(Dates, FirstInvalidDateFieldReportsOnlyTheFirstBadField) {
  const struct {
    const char *month, *day, *year;
    int bad;
  } cases[] = {
      {"2", "31", "86", 0},  // no check against the month's length
      {"12", "31", "99", 0}, {"1", "1", "1", 0},     {"1 2", "15", "86", 0},
      {"0.5", "1", "1", 0},  // unrounded: above 0
      {"13", "1", "86", 1},  {"0", "15", "86", 1},   {"  ", "1", "1", 1},
      {"-1", "1", "1", 1},   {"12.5", "1", "1", 1},  {"x", "1", "1", 1},
      {"13", "0", "86", 1},  // month and day bad: the month first
      {"12", "0", "86", 2},  {"12", "32", "86", 2},  {"12", "31.5", "86", 2},
      {"12", "15", "0", 3},  {"12", "15", "100", 3}, {"12", "15", "", 3},
      // Above 0 as typed but stored as 0 once rounded.
      {".3", "1", "1", 1},   {"1", ".49", "1", 2},   {"1", "1", "0.2", 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstInvalidDateField(c.month, c.day, c.year), c.bad)
        << c.month << '/' << c.day << '/' << c.year;
  }
}

// A key is year * 10000 + month * 100 + day, so comparing keys compares the year first, then month
// and day. The largest, 991231, is far below 2^24, so a float holds each key exactly. Year 0 sorts
// before all others, which puts 2000 ahead of 1999.
TEST(Dates, KeysOrderDatesWithinTheCentury) {
  EXPECT_EQ(dateKey(12, 31, 99), 991231.0f);
  EXPECT_EQ(dateKey(1, 1, 0), 101.0f);
  EXPECT_LT(dateKey(12, 30, 99), dateKey(12, 31, 99));
  EXPECT_LT(dateKey(2, 31, 86), dateKey(3, 1, 86));
  EXPECT_LT(dateKey(12, 31, 85), dateKey(1, 1, 86));

  test::Harness h;
  h.session.files.currentRecord.month = 3;
  h.session.files.currentRecord.day = 15;
  h.session.files.currentRecord.year = 86;
  // Differs from the record's date so that a key taken from the wrong one of the two would show.
  h.session.dates.comparisonDate = DateValue{12, 31, 99};
  EXPECT_EQ(recordDateKey(h.session.files), 860315.0f);
  EXPECT_EQ(rangeDateKey(h.session), 99.0f * 10000 + 12 * 100 + 31);
}

TEST(Dates, ComparisonDateComesFromTheClock) {
  const struct {
    const char* today;
    DateValue date;
  } cases[] = {
      {"03-07-1986", {3, 7, 86}},
      {"12-31-1999", {12, 31, 99}},
      {"01-05-2000", {1, 5, 0}},  // year 00 is kept as 0
  };
  for (const auto& c : cases) {
    // The second argument is the date the session's clock reports, as month-day-year with a
    // four-digit year, of which only the last two digits are kept.
    test::Harness h("", c.today);
    setComparisonDateToToday(h.session);
    const DateValue& d = h.session.dates.comparisonDate;
    EXPECT_EQ(todayText(h.session), c.today);
    EXPECT_EQ(d.month, c.date.month) << c.today;
    EXPECT_EQ(d.day, c.date.day) << c.today;
    EXPECT_EQ(d.year, c.date.year) << c.today;
  }
}

// The three numbers passed to checkDateFields are the places of month, day and year in the field
// texts. Passing does not change the texts: "29.6" is accepted as typed and becomes 30 only when
// integerFromText reads it.
TEST(Dates, DateFieldsPassAndReadAsRoundedWholeNumbers) {
  FieldTexts v{};
  v[2] = " 2";
  v[3] = "29.6";
  v[4] = "86";
  EXPECT_TRUE(checkDateFields(v, 2, 3, 4).passed());
  EXPECT_EQ(integerFromText(v[2]), 2);
  EXPECT_EQ(integerFromText(v[3]), 30);
  EXPECT_EQ(integerFromText(v[4]), 86);
  EXPECT_EQ(codeOf([] { integerFromText("99999"); }), code::Overflow);
}

// Two dates on one form, as the report range has them: fields 1-3 and 4-6. The form loop
// re-edits one bad field per pass, the month before the day.
TEST(Dates, ValidationReEditsOneBadFieldPerPassInOrder) {
  static constexpr int kRange[] = {6, 5,  10, 11, 5,  13, 14, 5,  16, 17,
                                   6, 10, 11, 6,  13, 14, 6,  16, 17};
  const Form range = formFromNumbers<kRange>();
  // The second date is looked at only when the first one passes, so a verdict names at most one
  // field, numbered 1 to 6 across the form.
  const auto check = [](const FieldTexts& v) {
    if (Verdict start = checkDateFields(v, 1, 2, 3); !start.passed()) return start;
    return checkDateFields(v, 4, 5, 6);
  };
  test::Harness h("{Enter}");
  h.run([&](Session& s) {
    // These texts are what the fields start from; " 0" and " 1" are found again below in fields
    // that were not retyped.
    writeAt(s, 5, 10, " 1/ 1/86");
    writeAt(s, 6, 10, "13/ 0/86");
    editForm(s, range);
  });
  // Each call types one answer, then the loop checks again and stops for the next key.
  std::vector<int> refused;
  // Each run starts the form loop anew with the typed keys. The list of verdicts lives outside the
  // lambda and grows across runs, so it is cleared before the pass whose order is checked.
  const auto pass = [&](const std::string& keys) {
    h.type(keys);
    h.run([&](Session& s) {
      checkForm(s, FormRun{range, [&](const FieldTexts& v) {
                             const Verdict verdict = check(v);
                             refused.push_back(verdict.field);
                             return verdict;
                           }});
    });
  };
  pass("12{Enter}");  // month 13 refused first, though the day is bad too
  EXPECT_EQ(h.session.editor.fieldValue[4], "12");
  EXPECT_EQ(h.session.editor.fieldValue[5], " 0");
  refused.clear();
  pass("15{Enter}");
  // The loop first refuses the day still left bad, takes 15, checks again and gets 0, which means
  // that no field is bad.
  EXPECT_EQ(refused, (std::vector<int>{5, 0}));
  EXPECT_EQ(h.session.editor.fieldValue[5], "15");
  EXPECT_EQ(h.session.editor.fieldValue[1], " 1");
}

// The order of the two amounts does not matter. A difference of 0.005 matches, so an amount typed
// with a half cent finds its rounded record, while 0.00601 is already too far.
TEST(Dates, AmountsMatchWithinSixThousandths) {
  const struct {
    double typed, stored;
    bool match;
  } cases[] = {
      {12.345, 12.34, true}, {12.345, 12.33, false}, {12.34, 12.345, true},
      {-5.0, -5.006, true},  {0.0, 0.00601, false},  {100.0, 100.0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(amountsMatch(c.typed, c.stored), c.match) << c.typed << " vs " << c.stored;
  }
}

TEST(Dates, BelowMinimumIsStrict) {
  test::Harness h;
  h.session.files.minimumBalance = 100;
  EXPECT_FALSE(isBelowMinimum(h.session.files, 100.0));
  EXPECT_TRUE(isBelowMinimum(h.session.files, 99.99));
  EXPECT_FALSE(isBelowMinimum(h.session.files, 100.01));
  // With a negative minimum the comparison keeps its sign: -50.5 lies below -50, though its size
  // is larger.
  h.session.files.minimumBalance = -50;
  EXPECT_TRUE(isBelowMinimum(h.session.files, -50.5));
  EXPECT_FALSE(isBelowMinimum(h.session.files, -50.0));
}

// The number is read from the digits in the name, one or two of them, in either letter case.
TEST(Dates, ActiveAccountNumberFromTheCheckFileName) {
  test::Harness h;
  const struct {
    const char* name;
    int number;
  } cases[] = {{"check1.dat", 1}, {"check10.dat", 10}, {"check12.dat", 12}, {"CHECK16.DAT", 16}};
  for (const auto& c : cases) {
    h.session.files.checkFileName = c.name;
    EXPECT_EQ(activeAccountNumber(h.session.files), c.number) << c.name;
  }
}

// Clearing the bit worth 32 makes a capital only of letters: "a" goes from 0x61 to 0x41, but "1"
// goes from 0x31 to 0x11 and a blank to 0. Only the first character is returned, and an empty text
// has none, so it raises.
TEST(Dates, UpperFirstClearsBitFiveOfTheFirstCharacter) {
  const struct {
    std::string text, result;
  } cases[] = {
      {"a", "A"},       {"yes", "Y"}, {"Z", "Z"}, {"1", "\x11"}, {" ", std::string(1, '\0')},
      {"\xE1", "\xC1"},
  };
  for (const auto& c : cases) EXPECT_EQ(upperFirst(c.text), c.result) << c.text;
  EXPECT_EQ(codeOf([] { upperFirst(""); }), code::IllegalFunctionCall);
}

}  // namespace
}  // namespace qb
