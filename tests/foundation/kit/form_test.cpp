// The form kit: screen texts by colour role, and the one edit-check-re-edit loop with its
// helps, its leave and its failing check.
#include "foundation/kit/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/kit/navigation.h"
#include "tests/support/harness.h"

namespace qb {
namespace {

TEST(FormKit, ScreenTextsTakeTheirRoleColoursAndEndInTextColours) {
  test::Harness h;
  Session& s = h.session;
  s.screen.colors = Colors{7, 1, 0, 3, 14, 4, 6};
  const ScreenText texts[] = {
      {3, 4, "Q", ColorRole::Highlight}, {5, 1, "plain"}, {20, 76, "warn", ColorRole::Alert}};
  drawTexts(s, texts);
  EXPECT_EQ(h.charAt(3, 4), 'Q');
  EXPECT_EQ(h.attrAt(3, 4), attributeFor(14, 1));
  EXPECT_EQ(h.rowText(5).substr(0, 5), "plain");
  EXPECT_EQ(h.attrAt(5, 1), attributeFor(7, 1));
  EXPECT_EQ(h.rowText(20).substr(75, 4), "warn");
  EXPECT_EQ(h.attrAt(20, 76), attributeFor(4, 6));
  EXPECT_EQ(s.screen.currentAttr, attributeFor(7, 1));
}

enum class Field { Code = 1, Count };
constexpr int kNumbers[] = {2, 5, 10, 11, 6, 10, 15};

// Code must be "ok" or "no" (no leaves the form); count 0 asks for help, below 0 is refused.
Verdict check(const FieldTexts& v) {
  const std::string& code = fieldText(v, Field::Code);
  if (code == "no") return Verdict::leave();
  if (code != "ok") return Verdict::refuse(Field::Code);
  const int count = integerFromText(fieldText(v, Field::Count));
  if (count == 0) return Verdict::refuse(Field::Count, 7);
  if (count < 0) return Verdict::refuse(Field::Count);
  return Verdict::pass();
}

struct FormTry {
  FormEnd end = FormEnd::Esc;
  std::vector<int> helps;
  test::Harness h;
  explicit FormTry(const std::string& keys, Location step = Location::Unknown) : h(keys) {
    const Form form = formFromNumbers<kNumbers>();
    h.run([&](Session& s) {
      writeAt(s, 5, 10, "  ");
      writeAt(s, 6, 10, " 1");
      end = runForm(s, FormRun{form, check, [&](int help) { helps.push_back(help); }, step});
    });
  }
};

TEST(FormKit, LoopEndsByPassLeaveOrEscAndReEditsTheBadField) {
  const struct {
    const char* keys;
    FormEnd end;
    std::vector<int> helps;
    bool dataError;  // the notice of the last re-edit is still shown
  } cases[] = {
      {"ok{Enter}", FormEnd::Passed, {}, false},
      {"no{Enter}", FormEnd::Left, {}, false},
      {"{Esc}", FormEnd::Esc, {}, false},
      {"xx{Enter}ok{Enter}", FormEnd::Passed, {}, true},
      {"ok 0{Enter}3{Enter}", FormEnd::Passed, {7}, true},
      {"ok-1{Enter}{Esc}", FormEnd::Esc, {}, true},
      // Home is checked like Enter: its marker stands in the first field.
      {"{Home}ok{Enter}", FormEnd::Passed, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    FormTry run(c.keys);
    EXPECT_EQ(run.end, c.end);
    EXPECT_EQ(run.helps, c.helps);
    EXPECT_EQ(run.h.showsDataError(), c.dataError);
  }
}

TEST(FormKit, CheckThatFailsIsItsStepsAndEditsTheFirstFieldAgain) {
  // A failure the handler goes on from (input past end) is the check step's: the form is edited
  // again from its first field. One it leaves for the main menu leaves the form too.
  const Form form = formFromNumbers<kNumbers>();
  const auto failingOnce = [](int failureCode) {
    return [failureCode, calls = 0](const FieldTexts& v) mutable {
      if (calls++ == 0) throw Failure(failureCode);
      return check(v);
    };
  };
  {
    test::Harness h("xx{Enter}ok{Enter}");
    FormEnd end = FormEnd::Esc;
    h.run([&](Session& s) {
      writeAt(s, 6, 10, " 1");
      end = runForm(s, FormRun{form, failingOnce(code::InputPastEnd), {}, Location::EntrySave});
    });
    EXPECT_EQ(end, FormEnd::Passed);
    EXPECT_EQ(h.session.editor.fieldValue[1], "ok");
  }
  {
    test::Harness h("ok{Enter}{Enter}");
    bool unwound = false;
    h.run([&](Session& s) {
      writeAt(s, 6, 10, " 1");
      try {
        runForm(s, FormRun{form, failingOnce(code::DiskFull), {}, Location::EntrySave});
      } catch (const Unwind& u) {
        unwound = u.to == Next::MainMenu;
      }
    });
    EXPECT_TRUE(unwound);
    EXPECT_EQ(h.cells(9, 30, 38), "DISK FULL");
  }
}

}  // namespace
}  // namespace qb
