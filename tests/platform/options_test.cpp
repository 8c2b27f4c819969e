/*
 * Checks how a list of argument strings becomes an Options value, and which lists are refused with
 * UsageError. One test sets every field and then parses an empty list to pin the defaults. Another
 * runs a table of bad command lines, many of them one step away from a valid one. The last calls
 * isValidDate directly, the form and calendar check that values like those given to --today have
 * to meet.
 */
#include "platform/options.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

TEST(PlatformOptions, EveryOption) {
  const Options o = parseOptions({"--keys",       "k.txt",
                                  "--dump",       "d.txt",
                                  "--dump-attrs", "--dump-tones",
                                  "--sound-log",  "s.log",
                                  "--today",      "02-29-2024",
                                  "--drive",      "b=/data/b",
                                  "--drive",      "F=x=y",
                                  "--drive",      "B=/new",
                                  "--printer",    "1=out.prn",
                                  "--printer",    "3=|lpr -P x",
                                  "--mono",       "--printer-timeout",
                                  "2.5",          "--graphing-program",
                                  "tools/plot"});
  EXPECT_EQ(o.keysFile, "k.txt");
  EXPECT_EQ(o.dumpFile, "d.txt");
  EXPECT_TRUE(o.dumpAttrs);
  EXPECT_TRUE(o.dumpTones);
  EXPECT_EQ(o.soundLog, "s.log");
  EXPECT_EQ(o.today, "02-29-2024");
  // Drive letters are stored in upper case and a later mapping replaces an earlier one, so
  // b=/data/b gives way to B=/new. Only the first equals sign splits, which leaves x=y as the
  // directory for F.
  EXPECT_EQ(o.drives, (std::map<char, std::string>{{'B', "/new"}, {'F', "x=y"}}));
  // The leading bar stays in the stored value, as do the spaces after it.
  EXPECT_EQ(o.printers, (std::map<int, std::string>{{1, "out.prn"}, {3, "|lpr -P x"}}));
  EXPECT_TRUE(o.mono);
  // The argument is in seconds and may have a fraction; the field holds milliseconds, so 2.5
  // becomes 2500.
  EXPECT_EQ(o.printerTimeoutMs, 2500);
  EXPECT_EQ(o.graphingProgram, "tools/plot");
  EXPECT_EQ(parseOptions({"--printer-timeout", "30"}).printerTimeoutMs, 30000);
  EXPECT_EQ(parseOptions({"--printer-timeout", ".25"}).printerTimeoutMs, 250);

  const Options none = parseOptions({});
  // These fields convert to false when their option was not given.
  EXPECT_FALSE(none.keysFile || none.dumpFile || none.soundLog || none.today ||
               none.graphingProgram);
  EXPECT_FALSE(none.dumpAttrs || none.dumpTones || none.mono);
  EXPECT_TRUE(none.drives.empty() && none.printers.empty());
  EXPECT_EQ(none.printerTimeoutMs, 10000);
}

TEST(PlatformOptions, BadUsage) {
  // Each entry is a full argument list. The ranges are tested at their edges: drive G follows the
  // accepted F, printers 0 and 4 surround 1 to 3, and a timeout of 0 or 86401 seconds is refused.
  const std::vector<std::vector<std::string>> cases = {
      {"--frobnicate"},
      {"--graphing-program"},
      {"--graphing-program", ""},
      {"--graphing-program", "tools/"},
      {"file.txt"},
      {"--keys"},
      {"--dump"},
      {"--today"},
      {"--today", "13-01-2026"},
      {"--today", "00-10-2026"},
      {"--today", "02-30-2026"},
      {"--today", "02-29-2025"},
      {"--today", "2-1-2026"},
      {"--today", "12/22/2026"},
      {"--today", "12-22-26"},
      {"--today", "1a-22-2026"},
      {"--drive", "G=dir"},
      {"--drive", "A"},
      {"--drive", "A="},
      {"--drive", "AB=dir"},
      {"--drive", "1=dir"},
      {"--printer", "4=x"},
      {"--printer", "0=x"},
      {"--printer", "1="},
      {"--printer", "1=|"},
      {"--printer", "LPT1=x"},
      {"--mono=yes"},
      {"--printer-timeout"},
      {"--printer-timeout", "0"},
      {"--printer-timeout", "-1"},
      {"--printer-timeout", "ten"},
      {"--printer-timeout", "1s"},
      {"--printer-timeout", "."},
      {"--printer-timeout", "86401"},
  };
  for (const auto& args : cases) {
    // Some cases hold a single argument, so the second is read for the message only when it
    // exists; every case needs at least one.
    EXPECT_THROW(parseOptions(args), UsageError)
        << args[0] << " " << (args.size() > 1 ? args[1] : "");
  }
}

TEST(PlatformOptions, CalendarDates) {
  // The year 2000 divides by 400 and is a leap year, while 1900 in the list below is not.
  for (const std::string good : {"01-01-1980", "12-31-2099", "02-29-2000", "04-30-2026"}) {
    EXPECT_TRUE(isValidDate(good)) << good;
  }
  for (const std::string bad : {"02-29-1900", "04-31-2026", "12-32-2026", "", "12-22-2026x"}) {
    EXPECT_FALSE(isValidDate(bad)) << bad;
  }
}

}  // namespace
}  // namespace qb
