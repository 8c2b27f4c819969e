/*
 * Checks the rules file of the import from its text to its use. Parsing turns the lines into an
 * ImportRules or throws an ImportError that names the file and line; a separate step then decides
 * whether those rules are enough for a CSV file. The patterns and date formats that rules carry
 * are tested through the functions that apply them, matchesPattern, groupRuleFor and readDate.
 * Most tests are tables of inputs with the expected value or the exact message. The matcher is
 * also compared with a simple second implementation over random input.
 */
#include "exchange/import_rules.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "exchange/statement.h"

namespace qb {
namespace {

// Returns the message of the refusal, or an empty string when the text parses. An exception of
// another type is not caught and fails the test.
std::string errorOf(std::string_view text) {
  try {
    parseImportRules(text, "bank.rules");
  } catch (const ImportError& e) {
    return e.what();
  }
  return "";
}

TEST(ImportRules, ReadsEveryRule) {
  // The text also holds what a parser may trip over: a byte order mark before the first line, a
  // comment, an empty line, leading blanks and one line ending in a carriage return. The # in the
  // last pattern is part of the pattern, as a comment is only recognised at the start of a line.
  const ImportRules r = parseImportRules(
      "\xEF\xBB\xBF# Example Bank\n"
      "separator ;\n"
      "encoding Windows-1252\n"
      "decimal ,\n"
      "skip 2\n"
      "skip-if Pending*\n"
      "skip-if *Opening balance*\n"
      "\n"
      "   date 1 DD.MM.YYYY\r\n"
      "payee 3 4\n"
      "debit 5\n"
      "credit 6\n"
      "check 2\n"
      "id 7\n"
      "group 4 *GROCER*\n"
      "group 2 Café #1*\n",
      "bank.rules");
  EXPECT_EQ(r.file, "bank.rules");
  EXPECT_EQ(r.separator, ';');
  EXPECT_EQ(r.encoding, TextEncoding::Windows1252);
  EXPECT_EQ(r.decimalMark, ',');
  EXPECT_EQ(r.skipLines, 2);
  EXPECT_EQ(r.skipPatterns, (std::vector<std::string>{"Pending*", "*Opening balance*"}));
  EXPECT_EQ(r.dateColumn, 1);
  EXPECT_EQ(r.dateFormat, "DD.MM.YYYY");
  EXPECT_EQ(r.payeeColumns, (std::vector<int>{3, 4}));
  // Columns are numbered from 1, so 0 means that the rule was not given.
  EXPECT_EQ(r.amountColumn, 0);
  EXPECT_EQ(r.debitColumn, 5);
  EXPECT_EQ(r.creditColumn, 6);
  EXPECT_EQ(r.checkColumn, 2);
  EXPECT_EQ(r.idColumn, 7);
  ASSERT_EQ(r.groups.size(), 2u);
  EXPECT_EQ(r.groups[0].line, 15);
  EXPECT_EQ(r.groups[0].group, 4);
  EXPECT_EQ(r.groups[1].pattern, "Caf\x82 #1*");  // compared in code page 437, as stored
  EXPECT_NO_THROW(requireCsvRules(r));
  EXPECT_EQ(parseImportRules("separator tab\n", "r").separator, '\t');
}

TEST(ImportRules, EachMistakeNamesItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"date 1 MM/DD/YYYY\nfrobnicate 3\n", "bank.rules:2: unknown rule 'frobnicate'"},
      {"date 0 MM/DD/YYYY\n", "bank.rules:1: 'date' wants a column number from 1 to 1000, not '0'"},
      {"date 1 MM/DD\n",
       "bank.rules:1: 'date' wants a format such as MM/DD/YYYY after its column, "
       "not 'MM/DD'"},
      {"date 1 YYY-MM-DD\n",
       "bank.rules:1: 'date' wants a format such as MM/DD/YYYY after its "
       "column, not 'YYY-MM-DD'"},
      {"amount 4\namount 5\n", "bank.rules:2: a second 'amount' rule"},
      {"amount 4 5\n", "bank.rules:1: 'amount' takes no more than that, not '5'"},
      {"payee\n", "bank.rules:1: 'payee' wants a column number"},
      {"payee 2 x\n", "bank.rules:1: 'payee' wants a column number from 1 to 1000, not 'x'"},
      {"group 100 *X*\n", "bank.rules:1: 'group' wants a group number from 1 to 99, not '100'"},
      {"group 3\n", "bank.rules:1: 'group' wants a payee pattern after its number"},
      {"separator ab\n", "bank.rules:1: 'separator' wants one character or 'tab', not 'ab'"},
      {"encoding ebcdic\n", "bank.rules:1: 'encoding' wants utf-8 or windows-1252, not 'ebcdic'"},
      {"decimal ;\n", "bank.rules:1: 'decimal' wants . or , not ';'"},
      {"skip -1\n", "bank.rules:1: 'skip' wants a number of lines, not '-1'"},
      {"skip-if\n", "bank.rules:1: 'skip-if' wants a pattern"},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.text), c.error) << c.text;
}

TEST(ImportRules, ACsvFileNeedsADateAPayeeAndOneKindOfAmount) {
  // The third case, a file with only a group rule, parses well and is enough for an OFX statement,
  // but not for a CSV file. That is why this check is separate from parsing.
  const struct {
    const char* text;
    const char* error;  // empty: enough
  } cases[] = {
      {"date 1 MM/DD/YYYY\npayee 2\namount 3\n", ""},
      {"date 1 MM/DD/YYYY\npayee 2\ndebit 3\ncredit 4\n", ""},
      {"group 1 *\n", "r: no 'date' rule, which a CSV file needs"},
      {"date 1 MM/DD/YYYY\namount 3\n", "r: no 'payee' rule, which a CSV file needs"},
      {"date 1 MM/DD/YYYY\npayee 2\n",
       "r: no 'amount' rule (or 'debit' and 'credit'), which a CSV file needs"},
      {"date 1 MM/DD/YYYY\npayee 2\namount 3\ndebit 4\ncredit 5\n",
       "r: 'amount' and 'debit'/'credit' both given: one or the other"},
      {"date 1 MM/DD/YYYY\npayee 2\ndebit 4\n", "r: 'debit' and 'credit' go together: give both"},
  };
  for (const auto& c : cases) {
    // Parsed outside the try block: these texts are all valid as rules, so an error here is a
    // failure of the test and not an expected refusal.
    const ImportRules rules = parseImportRules(c.text, "r");
    std::string error;
    try {
      requireCsvRules(rules);
    } catch (const ImportError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The run-by-run matcher against the plain recursive reading of a pattern, over random patterns
// and texts of a few letters, where stars and repeats make every kind of overlap.
TEST(ImportRules, PatternsMatchAsThePlainReadingOfAPattern) {
  // A std::function, because the lambda has to call itself by name. A star either matches nothing
  // and is dropped, or takes one character and stays. This tries every split, which can take
  // exponential time, so the strings drawn below are kept short.
  std::function<bool(std::string_view, std::string_view)> reference = [&](std::string_view p,
                                                                          std::string_view t) {
    if (p.empty()) return t.empty();
    if (p.front() == '*')
      return reference(p.substr(1), t) || (!t.empty() && reference(p, t.substr(1)));
    if (t.empty()) return false;
    // Only A-Z are folded; the bytes above 127 are compared as they are.
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return (p.front() == '?' || fold(p.front()) == fold(t.front())) &&
           reference(p.substr(1), t.substr(1));
  };
  // The seed is fixed and the numbers are reduced with %, not through a standard distribution,
  // whose results differ between libraries. A failing pair therefore comes up again on each run.
  std::mt19937 random(20240611);
  const std::string patternLetters = "aAb*?\x82", textLetters = "aAbB\x82\x90";
  // Gives a string of 0 to `most` letters, so empty patterns and texts occur too.
  auto draw = [&](const std::string& letters, size_t most) {
    std::string s(random() % (most + 1), ' ');
    for (char& c : s) c = letters[random() % letters.size()];
    return s;
  };
  int matched = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::string pattern = draw(patternLetters, 7), text = draw(textLetters, 9);
    const bool expected = reference(pattern, text);
    ASSERT_EQ(matchesPattern(pattern, text), expected) << pattern << " / " << text;
    matched += expected ? 1 : 0;
  }
  EXPECT_GT(matched, 1000);  // the draw makes matches as well as misses
}

TEST(ImportRules, PatternsMatchTheWholeTextInAnyCase) {
  // In "*ab*ab" against "xab" the two parts would need the same "ab", and a piece of text can be
  // used only once. "a*?" needs at least two characters, as the star may be empty but the question
  // mark may not.
  const struct {
    const char* pattern;
    const char* text;
    bool matches;
  } cases[] = {
      {"*GROCER*", "Acme grocery #12", true},
      {"*GROCER*", "ACME GROCE", false},
      {"ATM", "atm", true},
      {"ATM", "ATM 12", false},
      {"ATM*", "ATM 12", true},
      {"A?M", "ARM", true},
      {"A?M", "AM", false},
      {"*", "", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"**x", "abx", true},
      {"Caf\x82*", "caf\x82 Roma", true},
      {"CAF\x90", "caf\x82", false},  // only A-Z have a case: code page 437's \x90 is not \x82's
      {"*ab*ab", "xabab", true},
      {"*ab*ab", "xab", false},
      {"a*?", "a", false},
      {"?*?", "ab", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(matchesPattern(c.pattern, c.text), c.matches) << c.pattern << " / " << c.text;
  }
  const ImportRules rules = parseImportRules("group 4 *GROCER*\ngroup 2 *\n", "r");
  // Both rules match this payee and the first in the file wins, so a catch-all such as "*" belongs
  // last. The result can be used without a null check only because "*" matches everything.
  EXPECT_EQ(groupRuleFor(rules, "ACME GROCERY")->group, 4);
  EXPECT_EQ(groupRuleFor(rules, "anything")->group, 2);
  // With no matching rule the result is a null pointer, which a caller has to test before using
  // it.
  EXPECT_EQ(groupRuleFor(ImportRules{}, "anything"), nullptr);
}

TEST(ImportRules, DatesByTheirFormat) {
  // One M or D in the text is enough for MM or DD, but YYYY wants all four digits: "01/15/24" is
  // refused rather than read as the year 24. The separators must be those of the format, nothing
  // but blanks may surround the date, and the day must exist: February 29 is accepted in 2024 and
  // refused in 2023.
  const struct {
    const char* text;
    const char* format;
    int year, month, day;  // year 0: refused
  } cases[] = {
      {"01/15/2024", "MM/DD/YYYY", 2024, 1, 15},
      {"1/5/2024", "MM/DD/YYYY", 2024, 1, 5},
      {" 1/5/2024 ", "M/D/YYYY", 2024, 1, 5},
      {"15.01.24", "DD.MM.YY", 2024, 1, 15},
      {"31.12.85", "DD.MM.YY", 1985, 12, 31},
      // Two-digit years as the export takes a stored one: 00-49 of the 2000s, 50-99 of the 1900s.
      {"31.12.49", "DD.MM.YY", 2049, 12, 31},
      {"01.01.50", "DD.MM.YY", 1950, 1, 1},
      {"01.01.69", "DD.MM.YY", 1969, 1, 1},
      {"2024-02-29", "YYYY-MM-DD", 2024, 2, 29},
      {"20240115", "YYYYMMDD", 2024, 1, 15},
      {"15 Jan 2024", "DD MMM YYYY", 2024, 1, 15},
      {"15 january 2024", "DD MMM YYYY", 2024, 1, 15},
      {"2023-02-29", "YYYY-MM-DD", 0, 0, 0},
      {"13/01/2024", "MM/DD/YYYY", 0, 0, 0},
      {"01/15/24", "MM/DD/YYYY", 0, 0, 0},
      {"01-15-2024", "MM/DD/YYYY", 0, 0, 0},
      {"01/15/2024x", "MM/DD/YYYY", 0, 0, 0},
      {"2024011", "YYYYMMDD", 0, 0, 0},
      {"15 Jum 2024", "DD MMM YYYY", 0, 0, 0},
      {"", "MM/DD/YYYY", 0, 0, 0},
      {"01/00/2024", "MM/DD/YYYY", 0, 0, 0},
  };
  for (const auto& c : cases) {
    const std::optional<CalendarDate> d = readDate(c.text, c.format);
    if (c.year == 0) {
      EXPECT_FALSE(d.has_value()) << c.text << " as " << c.format;
      continue;
    }
    // ASSERT ends the test here, since the lines below would read through an empty optional.
    ASSERT_TRUE(d.has_value()) << c.text << " as " << c.format;
    EXPECT_EQ(d->year, c.year) << c.text;
    EXPECT_EQ(d->month, c.month) << c.text;
    EXPECT_EQ(d->day, c.day) << c.text;
  }
}

}  // namespace
}  // namespace qb
