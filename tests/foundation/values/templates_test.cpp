/*
 * Pins down, case by case, what a template writes for given items, with the expected characters
 * spelled out by hand. Most tests are tables run through expectAll, which calls formatTemplate and
 * compares the whole text; failures go through failureCode, which turns the raised Failure into a
 * number. The first tables cover one kind of field or rule each, and later tests cover reuse of a
 * template, failures and repeated fills of a CompiledTemplate. The last test puts whole templates
 * of the program together with items like those their callers pass.
 */
#include "foundation/values/templates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/values/locations.h"

namespace qb {
namespace {

// n must not be negative, as the cast would turn it into an enormous length.
std::string sp(int n) { return std::string(static_cast<size_t>(n), ' '); }

// `text` cut or filled to `width` characters.
std::string pad(const std::string& text, int width) {
  // Cutting first keeps the text within the width, so the count of blanks below cannot fall under
  // zero.
  std::string s = text.substr(0, static_cast<size_t>(width));
  return s + sp(width - static_cast<int>(s.size()));
}

// The items convert from plain numbers and texts, so a row can list them in braces. A whole number
// and a double make different kinds of item, which is why 5 and 5.0 are not the same test.
struct Case {
  std::string tmpl;
  std::vector<TemplateItem> items;
  std::string expected;
};

// A wrong text is reported and the table goes on, but a Failure raised by a row is not caught here
// and ends the whole test.
void expectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(formatTemplate(c.tmpl, c.items), c.expected) << '"' << c.tmpl << '"';
  }
}

// Returns 0 when nothing was raised, so a row expecting 0 states that the template can be filled.
// The text written is dropped.
int failureCode(std::string_view tmpl, const std::vector<TemplateItem>& items) {
  try {
    formatTemplate(tmpl, items);
  } catch (const Failure& e) {
    return e.code;
  }
  return 0;
}

TEST(Templates, NumberFieldsFillAndSign) {
  expectAll({
      {"##_/##_/##", {1, 5, 86}, " 1/ 5/86"},
      {"##/##/##", {1, 5, 86}, " 1/ 5/86"},
      {"$$######.##", {45.5}, "     $45.50"},
      {"$$######.##", {-1234.56}, "  -$1234.56"},
      {"$$######.##", {1234567.8}, "$1234567.80"},
      {"$$######.##", {-1234567.8}, "%-$1234567.80"},
      {"$$######.##", {-0.001}, "     -$0.00"},
      {"$$######.##", {0.5}, "      $0.50"},
      {"$########.##", {-123.456}, "$    -123.46"},
      {"$########.##", {0.0}, "$       0.00"},
      {"#######.##", {0.5}, "      0.50"},
      {"#######.##", {-0.5}, "     -0.50"},
      {"##", {0}, " 0"},
      {"#", {0.3}, "0"},
      {".##", {0.5}, ".50"},    // no room for the 0
      {"##.##", {5}, " 5.00"},  // whole numbers take decimals too
      {"####", {10000}, "%10000"},
      {"####", {-1000}, "%-1000"},
      {"####", {-999}, "-999"},
      {"##", {123456}, "%123456"},  // four too many: still written whole
      {"##", {99.5}, "%100"},
      {"#.##", {9.995}, "%10.00"},
  });
}

// The digits rounded are those of the short decimal form, not of the binary value. The double
// nearest to 2.675 lies slightly below it and would round to 2.67 if taken exactly; the expected
// text is 2.68. Halves go away from zero on both sides, so -0.5 gives -1.
TEST(Templates, RoundsTheDecimalDigitsHalfAwayFromZero) {
  expectAll({
      {"#.##", {2.675}, "2.68"},
      {"#.##", {1.005}, "1.01"},
      {"#.##", {0.994}, "0.99"},
      {"#.##", {0.995}, "1.00"},
      {".##", {0.125}, ".13"},
      {"##.##", {-0.001}, "-0.00"},
      {"##", {0.5}, " 1"},
      {"##", {-0.5}, "-1"},
      {"##", {2.5}, " 3"},
      {"##", {0.49}, " 0"},
      {"#.##", {0.005}, "0.01"},
      {"#.##", {0.0049}, "0.00"},
      {"###.###", {1e-300}, "  0.000"},
      {"####.##", {999.999}, "1000.00"},
  });
}

// The excess counts the sign too. 123456 is four characters too wide for "##" and is still written
// whole, but -999999 takes seven, five too many, and changes form. Its mantissa 9.99999 rounds to
// 10.0 at one decimal, so it is written as 1.0 with the exponent raised from 5 to 6.
TEST(Templates, TooWideByFiveOrMoreIsWrittenInExponentForm) {
  expectAll({
      {"##", {1234567.0}, "%1.2E+06"},
      {"##", {-999999.0}, "%-1.0E+06"},  // the mantissa carries into the exponent
      {"#", {-32768}, "%-3E+04"},
      {"$$##.##", {123456789.0}, "%1.235E+08"},
      {".##", {12345.0}, "%1.2E+04"},
      {"##", {1e300}, "%1.0E+300"},
      {"Total ## end", {1234567.0}, "Total %1.2E+06 end"},
  });
}

// The backslashes count towards the width: five blanks between them make a field of seven. Longer
// text is cut and shorter text filled with blanks on the right. "!" writes a blank for an empty
// text, while "&" writes the text as it is, so an empty one adds nothing.
TEST(Templates, TextFields) {
  expectAll({
      {"!", {"yes"}, "y"},
      {"!", {""}, " "},
      {"\\     \\", {"ABCDEFGHIJ"}, "ABCDEFG"},
      {"\\     \\", {"AB"}, "AB     "},
      {"\\\\", {"ABC"}, "AB"},  // a fixed field with no spaces is two wide
      {"[&]", {"whole text"}, "[whole text]"},
      {"[&]", {""}, "[]"},
      {"! ##", {"x", 5}, "x  5"},
  });
}

// A character opens a field only where a whole field can be read; otherwise it is written as it
// stands. In "$$$##" the first dollar sign is literal and the remaining "$$##" is a field four
// wide, which gives "$  $5" for 5. An underscore makes the next character literal, and one at the
// very end is written itself.
TEST(Templates, LiteralsAndEscapes) {
  expectAll({
      {"$#", {5}, "$5"},      // a single dollar sign is literal
      {"a.b#", {5}, "a.b5"},  // a point not followed by # is literal
      {"##.", {5}, " 5."},
      {"\\x!", {"Q"}, "\\xQ"},        // an unclosed backslash is literal
      {"\\ \\ \\", {"A"}, "A   \\"},  // ... and so is one left over
      {"_#_!_&_\\#", {5}, "#!&\\5"},
      {"$$$##", {5}, "$  $5"},
      {"##_", {5}, " 5_"},
  });
}

// Literals after the last filled field are still written, up to the next field that has no item.
// With one item "A## B## C" therefore gives "A 1 B", and a third item starts the template over
// right after the C.
TEST(Templates, TemplateIsReusedAndOutputStopsAtAPendingField) {
  expectAll({
      {"##", {5, 6, 7}, " 5 6 7"},
      {"A## B## C", {1}, "A 1 B"},
      {"A## B## C", {1, 2}, "A 1 B 2 C"},
      {"A## B## C", {1, 2, 3}, "A 1 B 2 CA 3 B"},
      {"Start date: ##/##/##  [MM/DD/YY]", {1, 1, 1}, "Start date:  1/ 1/ 1  [MM/DD/YY]"},
      {"Ab## cd", {}, "Ab"},
  });
  // Only three items are given for four fields, so the output ends before the final "&" and no
  // line end is written. The width is 2 + 1 + 21 + 2 + 1 + 11 = 38.
  const std::string grand =
      formatTemplate("\\\\ \\                   \\  $########.##&", {"**", "Grand Total", 123.45});
  EXPECT_EQ(grand, "** " + pad("Grand Total", 21) + "  $     123.45");
  EXPECT_EQ(grand.size(), 38u);
}

// A template without a field fails even when there are no items. A number field may have 24
// positions, dollar signs included and the point left out: 2 + 12 + 10 = 24 passes, 13 + 12 = 25
// does not. In "## !" the first item fits and the second does not, so a mismatch is found at any
// field.
TEST(Templates, FailuresForBadTemplatesAndMismatchedItems) {
  const struct {
    std::string tmpl;
    std::vector<TemplateItem> items;
    int code;
  } cases[] = {
      {"no fields", {5}, code::IllegalFunctionCall},
      {"", {5}, code::IllegalFunctionCall},
      {"no fields", {}, code::IllegalFunctionCall},
      {"$ . \\x _#", {"a"}, code::IllegalFunctionCall},
      {std::string(25, '#'), {1}, code::IllegalFunctionCall},
      {"$$" + std::string(23, '#'), {1}, code::IllegalFunctionCall},
      {std::string(13, '#') + "." + std::string(12, '#'), {1.0}, code::IllegalFunctionCall},
      {std::string(24, '#'), {1}, 0},
      {"$$" + std::string(12, '#') + "." + std::string(10, '#'), {1.0}, 0},
      {"##", {"x"}, code::TypeMismatch},
      {"!", {5}, code::TypeMismatch},
      {"&", {2.5}, code::TypeMismatch},
      {"\\ \\", {1}, code::TypeMismatch},
      {"## !", {1, 2}, code::TypeMismatch},
      {"##", {INFINITY}, code::Overflow},
      {"##", {NAN}, code::Overflow},
  };
  for (const auto& c : cases) EXPECT_EQ(failureCode(c.tmpl, c.items), c.code) << c.tmpl;
}

TEST(Templates, ATemplateReadOnceFillsAgainAndAgainAndLeavesTheOutputAloneWhenItRaises) {
  const std::string tmpl = "#### \\   \\ $$###.##|";
  const CompiledTemplate compiled(tmpl);
  std::string out = "kept:";
  // Two fills of one object go to the same output, so the second must append and start again from
  // the first field.
  compiled.appendTo(out, std::vector<TemplateItem>{7, "abcdefg", -2.5});
  compiled.appendTo(out, std::vector<TemplateItem>{8, "x", 1234.5});
  EXPECT_EQ(out, "kept:" + formatTemplate(tmpl, {7, "abcdefg", -2.5}) +
                     formatTemplate(tmpl, {8, "x", 1234.5}));
  // Written out by hand as well, since the comparison above would also hold if both ways shared a
  // mistake.
  EXPECT_EQ(out, "kept:   7 abcde   -$2.50|   8 x     $1234.50|");

  // Pieces longer than what a fill gathers before handing it on, and a failure after that.
  const std::string longText(1000, 'w');
  const CompiledTemplate wide(std::string(300, '-') + "&" + std::string(300, '=') + "##");
  std::string filled;
  wide.appendTo(filled, std::vector<TemplateItem>{longText, 5});
  EXPECT_EQ(filled, std::string(300, '-') + longText + std::string(300, '=') + " 5");
  // In both rows the long text comes before the bad item, so more than a thousand characters have
  // been passed over when the failure is raised, and none of them may remain in the output.
  const struct {
    std::vector<TemplateItem> items;
    int code;
  } failing[] = {
      {{longText, "not a number"}, code::TypeMismatch},
      {{longText, INFINITY}, code::Overflow},
  };
  for (const auto& f : failing) {
    std::string untouched = "before";
    try {
      wide.appendTo(untouched, f.items);
      // Reached only when nothing was raised; without it a fill that wrongly succeeds would be
      // reported only as a changed output.
      ADD_FAILURE() << "no failure";
    } catch (const Failure& e) {
      EXPECT_EQ(e.code, f.code);
    }
    EXPECT_EQ(untouched, "before");
  }
}

// A number that is not negative has a blank where the minus sign would stand, so 12 takes four
// characters.
TEST(Templates, NumberOnItsOwnHasItsSignPlaceAndATrailingBlank) {
  EXPECT_EQ(numberOnItsOwn(12), " 12 ");
  EXPECT_EQ(numberOnItsOwn(0), " 0 ");
  EXPECT_EQ(numberOnItsOwn(-5), "-5 ");
  EXPECT_EQ(numberOnItsOwn(-32768), "-32768 ");
}

// Every template the program uses, once, with items like its caller's.
TEST(Templates, EveryTemplateOfTheProgram) {
  // Both "##/##/##" and "##_/##_/##" write the date this way: the month is filled with a blank,
  // not a zero.
  const std::string date8 = " 3/15/86";
  // The widths given to pad are two more than the blanks between the backslashes, so 23 blanks
  // make a column of 25. Where "$$######.##" and "$$#######.##" stand side by side, the second
  // "$$" begins a new field and the columns touch. The headings end in "&&", which takes two
  // separate texts, the page text and the line end, and an empty page text leaves no gap.
  expectAll({
      {"### \\                  \\ ", {5, "Groceries"}, "  5 " + pad("Groceries", 20) + " "},
      {"\\                   \\     \xFE\xFE\xFE\xFE\xFE\xFE\xFE Quillbay-5.15 "
       "\xFE\xFE\xFE\xFE\xFE\xFE\xFE         \\        \\",
       {"Jane Q. Public", "12-22-2026"},
       pad("Jane Q. Public", 21) +
           "     \xFE\xFE\xFE\xFE\xFE\xFE\xFE Quillbay-5.15 \xFE\xFE\xFE\xFE\xFE\xFE\xFE" + sp(9) +
           "12-22-2026"},
      {"Error ##  has occurred in line #####", {53, 4001}, "Error 53  has occurred in line  4001"},
      {"##/##/##", {3, 15, 86}, date8},
      {"#######.##", {1234.5}, "   1234.50"},
      {"##", {7}, " 7"},
      {"####", {123}, " 123"},
      {"##] \xDE", {3}, " 3] \xDE"},
      {"$########.##", {-123.456}, "$    -123.46"},
      {" ####    ##_/##_/##      \\     \\    \\                       \\      $#######.##",
       {101, 3, 15, 86, "Check", "Rent for March", -850.0},
       "  101    " + date8 + sp(6) + pad("Check", 7) + sp(4) + pad("Rent for March", 25) + sp(6) +
           "$   -850.00"},
      {"CHECKBOOK BALANCE= $#######.##", {1500.25}, "CHECKBOOK BALANCE= $   1500.25"},
      {"STATEMENT BALANCE= $#######.##", {0.0}, "STATEMENT BALANCE= $      0.00"},
      {"Enter new data disk drive: [!:]", {"B"}, "Enter new data disk drive: [B:]"},
      {"[##_/##_/##]", {12, 1, 99}, "[12/ 1/99]"},
      {"[####]", {42}, "[  42]"},
      {"Start date: ##/##/##  [MM/DD/YY]", {1, 1, 86}, "Start date:  1/ 1/86  [MM/DD/YY]"},
      {"End date:   ##/##/##", {12, 31, 86}, "End date:   12/31/86"},
      {"##_/##_/##           \\                                           \\      ##_/##_/##&&",
       {1, 1, 86, "CHECK REGISTER", 12, 31, 86, "  Page 1", "\r\n"},
       " 1/ 1/86" + sp(11) + pad("CHECK REGISTER", 45) + sp(6) + "12/31/86  Page 1\r\n"},
      {"#### ##_/##_/## \\     \\ ! ! ##  \\                       \\ $$######.##$$#######.##",
       {1, 3, 15, 86, "Check", "Y", "N", 12, "Groceries", -45.5, 1234.56},
       "   1 " + date8 + " " + pad("Check", 7) + " Y N 12  " + pad("Groceries", 25) +
           "     -$45.50    $1234.56"},
      {"\\              \\    $########.##        $########.##",
       {"Deposits", 100.0, 2000.5},
       pad("Deposits", 16) + "    $     100.00        $    2000.50"},
      {"####      ##_/##_/##   \\     \\    ##     \\" + sp(23) + "\\   $$######.##",
       {7, 3, 15, 86, "Check", 5, "Doctor", 75.0},
       "   7      " + date8 + "   " + pad("Check", 7) + "     5     " + pad("Doctor", 25) +
           "        $75.00"},
      {"####  ##_/##_/##    !      ##     ##    \\" + sp(23) + "\\ $$######.## ",
       {3, 3, 15, 86, "M", 2, 4, "Phone", 30.25},
       "   3  " + date8 + "    M       2      4    " + pad("Phone", 25) + "      $30.25 "},
      {"####  ##_/##_/##  \\     \\ ! \\                       \\ $$######.## $$#######.##",
       {9, 3, 15, 86, "Budget", "Y", "Utilities", 60.0, 120.0},
       "   9  " + date8 + "  " + pad("Budget", 7) + " Y " + pad("Utilities", 25) +
           "      $60.00      $120.00"},
      {"##_/##_/##        \\" + sp(45) + "\\      ##_/##_/##&&",
       {1, 1, 86, "TOTALS LISTING", 12, 31, 86, "", "\r\n"},
       " 1/ 1/86" + sp(8) + pad("TOTALS LISTING", 47) + sp(6) + "12/31/86\r\n"},
      {"\\\\ \\                   \\  $########.##&",
       {"12", "Rent", 850.0, "\r\n"},
       "12 " + pad("Rent", 21) + "  $     850.00\r\n"},
      {"####  ##_/##_/##  \\     \\  \\                       \\   $$######.##   $$#######.##",
       {2, 3, 15, 86, "Buy", "Acme Fund", 1000.0, -250.75},
       "   2  " + date8 + "  " + pad("Buy", 7) + "  " + pad("Acme Fund", 25) +
           "      $1000.00       -$250.75"},
  });
}

}  // namespace
}  // namespace qb
