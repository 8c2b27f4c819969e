// The test harness itself: other suites trust what it reports.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include "foundation/values/locations.h"

namespace qb::test {
namespace {

TEST(PlatformHarness, RunsUntilTheKeysRunOutAndRecordsEverything) {
  Harness h("ab{Dump}{F1}");
  h.keyboard.bind(1, "\xDF");  // ▀
  const RunEnd end = h.run([](Session& s) {
    auto& p = s.platform;
    // The loop has no exit of its own. The script gives three reads (a, b and the byte bound to
    // F1), so columns 1 to 3 are filled and the fourth read ends the run.
    for (int column = 1;; ++column) {
      const Key key = p.keyboard.read();
      p.screen.put(3, column, key.code, 0x1E);
      p.speaker.tone(440 + column, column);
      p.printers.write(1, std::string(1, static_cast<char>(key.code)));
    }
  });
  EXPECT_EQ(end, RunEnd::KeysExhausted);
  // Text is UTF-8, so the last glyph takes three of the five bytes; rowBytes gives one byte per
  // cell.
  EXPECT_EQ(h.rowText(3).substr(0, 5), "ab\xE2\x96\x80");
  EXPECT_EQ(h.rowBytes(3).substr(0, 4), "ab\xDF ");
  EXPECT_EQ(h.attrAt(3, 3), 0x1E);
  EXPECT_EQ(h.charAt(3, 2), 'b');
  EXPECT_EQ(h.speaker.tones, (std::vector<Tone>{{441, 1}, {442, 2}, {443, 3}}));
  EXPECT_EQ(h.printers.output[1], "ab\xDF");
  ASSERT_EQ(h.dumps.size(), 1u);
  const std::string blank(80, ' ');
  // Searching back from position 0 makes this a prefix check. The dump is taken inside the third
  // read, so row 3 holds ab but not yet the third character.
  EXPECT_EQ(h.dumps[0].rfind("--- dump 1 page 0 cursor 1,1 hidden border 0\n" + blank + "\n" +
                                 blank + "\nab" + std::string(78, ' ') + "\n",
                             0),
            0u);
  EXPECT_EQ(h.session.platform.clock.today(), "12-22-2026");
}

TEST(PlatformHarness, FilesDrivesPrinterFailuresAndHandOff) {
  Harness h;
  h.writeFile("B:check1.dat", "xyz");
  EXPECT_TRUE(h.fileExists("b:CHECK1.DAT"));
  EXPECT_EQ(h.readFile("B:CHECK1.DAT"), "xyz");
  EXPECT_TRUE(h.session.platform.storage.exists("B:CHECK1.DAT"));
  EXPECT_THROW(h.readFile("missing.dat"), std::runtime_error);

  // Port 2 is also absent from the present set, yet its own failure code is the one reported; port
  // 3, with no entry, reports DeviceUnavailable.
  h.printers.failures[2] = code::OutOfPaper;
  h.printers.present = {1};
  auto codeOf = [&](int port) {
    try {
      h.printers.write(port, "x");
    } catch (const Failure& f) {
      return f.code;
    }
    return 0;
  };
  EXPECT_EQ(codeOf(1), 0);
  EXPECT_EQ(codeOf(2), code::OutOfPaper);
  EXPECT_EQ(codeOf(3), code::DeviceUnavailable);

  // The body catches the Failure, so the run ends normally. A launch that succeeds leaves the body
  // and gives ProgramReplaced instead.
  EXPECT_EQ(h.run([](Session& s) {
    try {
      s.platform.launcher.replaceWith("plotaux.exe");
    } catch (const Failure& f) {
      EXPECT_EQ(f.code, code::FileNotFound);
    }
  }),
            RunEnd::Returned);
  h.writeFile("PLOTAUX.EXE", "");
  EXPECT_EQ(h.run([](Session& s) { s.platform.launcher.replaceWith("plotaux.exe"); }),
            RunEnd::ProgramReplaced);
  // The refused request is recorded too, and in the spelling the caller used.
  EXPECT_EQ(h.launcher.requested, (std::vector<std::string>{"plotaux.exe", "plotaux.exe"}));
}

}  // namespace
}  // namespace qb::test
