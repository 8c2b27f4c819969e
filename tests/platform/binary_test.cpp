#include "tests/support/binary.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace qb::test {
namespace {

size_t codePoints(const std::string& utf8) {
  size_t n = 0;
  for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
  return n;
}

bool directoryEmpty(const std::string& dir) { return std::filesystem::is_empty(dir); }

TEST(PlatformBinary, UsageErrorsRunNothing) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"1{Enterr}", {}},
      {"{Code:300}", {}},
      {"", {"--today", "13-45-2026"}},
      {"", {"--drive", "Q=somewhere"}},
      {"", {"--printer", "5=out.prn"}},
      {"", {"--bogus"}},
  };
  for (const auto& [keys, args] : cases) {
    BinarySandbox box;
    const BinaryResult r = box.run(keys, args);
    const std::string what = keys + (args.empty() ? "" : " " + args[0]);
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_FALSE(r.standardError.empty()) << what;
    EXPECT_EQ(r.standardError.find('\n'), r.standardError.size() - 1)
        << what << ": " << r.standardError;
    EXPECT_TRUE(r.dumps.empty()) << what;
    EXPECT_TRUE(directoryEmpty(box.directory)) << what;
  }
}

TEST(PlatformBinary, MissingKeyScriptIsUsageError) {
  BinarySandbox box;
  const BinaryResult r = box.runRaw({"--keys", box.root + "/no-such-script"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.standardError.find("no-such-script"), std::string::npos);
}

TEST(PlatformBinary, KeysRunningOutEndWithAFinalDump) {
  BinarySandbox box;
  // The dump in the script is taken when the program first waits for a key; the keys are then
  // gone, so the final dump shows the same page.
  const BinaryResult r = box.run("{Dump}", {"--dump-attrs", "--today", "12-22-2026"});
  EXPECT_EQ(r.status, 0) << r.standardError;
  ASSERT_EQ(r.dumps.size(), 2u) << r.dumpText;
  for (size_t i = 0; i < r.dumps.size(); ++i) {
    const DumpRecord& d = r.dumps[i];
    EXPECT_EQ(d.header.rfind("--- dump " + std::to_string(i + 1) + " page ", 0), 0u) << d.header;
    ASSERT_EQ(d.rows.size(), 25u);
    ASSERT_EQ(d.attrs.size(), 25u);
    for (int row = 0; row < 25; ++row) {
      EXPECT_EQ(codePoints(d.rows[row]), 80u) << row;
      EXPECT_EQ(d.attrs[row].size(), 160u) << row;
    }
  }
  EXPECT_EQ(r.dumps[0].rows, r.dumps[1].rows);
  EXPECT_EQ(r.dumps[0].header.substr(10), r.dumps[1].header.substr(10));
}

TEST(PlatformBinary, DumpAfterTheLastKeyOfAnEndingProgram) {
  BinarySandbox box;
  // The exit screen is answered and the program ends without waiting again: the dump after
  // the last key shows the page it ends on, and no final dump follows.
  const BinaryResult r = box.run("x6{Enter}{Dump}y{Enter}{Dump}{Dump}", {"--today", "12-22-2026"});
  EXPECT_EQ(r.status, 0) << r.standardError;
  ASSERT_EQ(r.dumps.size(), 3u) << r.dumpText;
  EXPECT_NE(r.dumps[0].rows[11].find("Enter Y to return to DOS"), std::string::npos);
  for (const auto& row : r.dumps[1].rows) EXPECT_EQ(row, std::string(80, ' '));
  EXPECT_EQ(r.dumps[2].header.substr(10), r.dumps[1].header.substr(10));
}

}  // namespace
}  // namespace qb::test
