// --help and --version: on standard output with status 0, found among options with values but
// not taken from an option's value; the help's option table agrees with the parser, and the
// version with the title screen.
#include "app/usage.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/options.h"
#include "tests/support/binary.h"

namespace qb::test {
namespace {

TEST(AppUsage, HelpAndVersionGoToStandardOutputWithStatusZero) {
  BinarySandbox box;
  struct Case {
    std::vector<std::string> args;
    std::string firstLine;
  };
  for (const Case& c : std::vector<Case>{
           {{"--help"}, "Usage: quillbay [OPTION]..."},
           {{"--version"}, "quillbay (Quillbay) "},
           {{"--today", "12-22-2026", "--drive", "a=x", "--mono", "--help"}, "Usage:"},
           {{"--help", "--no-such-option"}, "Usage:"},
       }) {
    const BinaryResult r = box.runRaw(c.args);
    EXPECT_EQ(r.status, 0) << c.args.back();
    EXPECT_EQ(r.standardError, "") << c.args.back();
    EXPECT_EQ(r.standardOutput.rfind(c.firstLine, 0), 0u) << r.standardOutput;
  }
  // "--help" as the value of an option is that value: here a key script that does not exist.
  const BinaryResult asValue = box.runRaw({"--keys", "--help"});
  EXPECT_EQ(asValue.status, 2);
  EXPECT_EQ(asValue.standardOutput, "");
  EXPECT_NE(asValue.standardError.find("cannot read key script '--help'"), std::string::npos);
  // A word that is not an option ends the search: what follows belongs to it.
  std::ostringstream out;
  EXPECT_FALSE(answerInformationRequest({"word", "--help"}, out).has_value());
  EXPECT_EQ(out.str(), "");
}

// Every option the help lists is one the parser knows, taking a value exactly when the help
// shows one; and every option of the help is in its text.
TEST(AppUsage, HelpTableAgreesWithTheParser) {
  const std::string help = helpText();
  for (const OptionHelp& o : optionHelpTable()) {
    if (o.name.empty()) continue;  // the second line of an option's text
    const std::string name(o.name);
    EXPECT_NE(help.find("  " + name + (o.value.empty() ? "" : " " + std::string(o.value))),
              std::string::npos)
        << name;
    if (name == "--help" || name == "--version") continue;
    if (o.value.empty()) {
      EXPECT_NO_THROW(parseOptions({name})) << name;
    } else {
      try {
        parseOptions({name});
        ADD_FAILURE() << name << " without its value was accepted";
      } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()), "option " + name + " needs a value");
      }
    }
  }
}

TEST(AppUsage, VersionIsTheOneOnTheTitleScreen) {
  const std::string first = versionText().substr(0, versionText().find('\n'));
  const std::string version = first.substr(first.rfind(' ') + 1);
  BinarySandbox box;
  const BinaryResult r = box.run("");
  ASSERT_EQ(r.dumps.size(), 1u);
  EXPECT_NE(r.dumps[0].rows[4].find("Quillbay-" + version), std::string::npos) << version;
}

}  // namespace
}  // namespace qb::test
