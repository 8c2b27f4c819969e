/*
 * Checks the quoted-item text format from both sides: splitting and writing of items in plain
 * strings, then the config, chain and account-name files built on it. The file tests run a Session
 * over a temporary directory, so bytes put there by a test are read into the session, and session
 * values written out are compared as raw bytes. Reading back into a second or cleared session
 * shows that a value really came from the file.
 */
#include "foundation/files/textfile.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "foundation/values/locations.h"
#include "platform/file_storage.h"
#include "tests/support/doubles.h"
#include "tests/support/temp_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::codeOf;

// Drains a reader until next() yields nothing. An empty item still counts as an item, so "a,,b"
// gives three entries and the empty one does not end the loop.
std::vector<std::string> allItems(std::string_view data) {
  TextItemReader reader(data);
  std::vector<std::string> items;
  while (auto item = reader.next()) items.push_back(*item);
  return items;
}

TEST(TextItemReader, SplitsItemsAsWritten) {
  using Items = std::vector<std::string>;
  const struct {
    std::string data;
    Items items;
  } cases[] = {
      {"\"B:\"\r\n\"1\"\r\n\x1A", {"B:", "1"}},
      {"\"a, b\",\"c\"", {"a, b", "c"}},  // commas inside quotes belong to the item
      {"   x,  \"y\"", {"x", "y"}},       // leading spaces skipped
      {"7,15\r\n0", {"7", "15", "0"}},
      {"a,,b", {"a", "", "b"}},
      {"\"a\"\n\"b\"", {"a", "b"}},     // a bare LF ends a line too
      {"\"a\"\x1A\"b\"", {"a"}},        // 1Ah ends the data
      {"\"a\"tail,\"b\"", {"a", "b"}},  // text after the closing quote is dropped
      {"\"open to the end", {"open to the end"}},
      {"\"\"\r\n\"  two  \"\r\n", {"", "  two  "}},
      {"", {}},
      {"\x1A", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(allItems(c.data), c.items) << c.data;
}

// The first three items show that quotes, blanks around a number and a leading plus sign are
// accepted.
TEST(TextItemReader, IntegersAndMissingItemsLeaveTargetsAlone) {
  TextItemReader reader("\"12\", -3 ,+4,abc,99999999999,\"\",5x");
  int v = 0;
  EXPECT_TRUE(reader.readInteger(v));
  EXPECT_EQ(v, 12);
  EXPECT_TRUE(reader.readInteger(v));
  EXPECT_EQ(v, -3);
  EXPECT_TRUE(reader.readInteger(v));
  EXPECT_EQ(v, 4);
  // A refused integer still uses up its item. Otherwise the loop would stay at abc, and the
  // readText below would find an item instead of the end of the data.
  for (int i = 0; i < 4; ++i) {  // abc, too large, empty, 5x
    v = 42;
    EXPECT_FALSE(reader.readInteger(v));
    EXPECT_EQ(v, 42);
  }
  std::string text = "kept";
  EXPECT_FALSE(reader.readText(text));
  EXPECT_EQ(text, "kept");
}

// A double quote inside an item would end it early on reading, so it is written as a single quote.
// The closing 1Ah is there even when the list is empty.
TEST(TextItemWriter, QuotesEachItemOnItsOwnLine) {
  EXPECT_EQ(writeTextItems({"B:", "", "say \"hi\""}), "\"B:\"\r\n\"\"\r\n\"say 'hi'\"\r\n\x1A");
  EXPECT_EQ(writeTextItems({}), "\x1A");
}

class TextFiles : public test::TempDirTest {
 protected:
  // The comma expression creates directory B before the storage is constructed and then passes on
  // the empty map as its argument.
  TextFiles()
      : storage_((fs::create_directories(dir_ / "B"), std::map<char, std::string>{}), dir_.path),
        s(devices_.platformOver(storage_)) {}

  // Members are initialised in this order, and the session is built from the other two, so it must
  // stay last.
  DirectoryStorage storage_;
  test::QuietDevices devices_;
  Session s;
};

// The nine values all differ, so two settings read in the wrong order would show up.
TEST_F(TextFiles, ConfigSetsDriveAccountAndColours) {
  put("CONFIG.QW",
      "\"B:\"\r\n\"3\"\r\n\"14\"\r\n\"1\"\r\n\"2\"\r\n\"11\"\r\n\"31\"\r\n"
      "\"4\"\r\n\"7\"\r\n\x1A");
  readConfigFile(s);
  EXPECT_EQ(s.files.dataDrive, "B:");
  EXPECT_EQ(s.shell.startAccount, "3");
  const Colors& c = s.screen.colors;
  EXPECT_EQ(c.textColor, 14);
  EXPECT_EQ(c.backgroundColor, 1);
  EXPECT_EQ(c.borderColor, 2);
  EXPECT_EQ(c.frameColor, 11);
  EXPECT_EQ(c.highlightColor, 31);
  EXPECT_EQ(c.alertColor, 4);
  EXPECT_EQ(c.alertBackground, 7);
}

TEST_F(TextFiles, ConfigKeepsDefaultsForMissingAndOutOfRangeColours) {
  const Colors defaults;
  put("config.qw", "\"A:\",\"2\"\r\n\x1A");
  readConfigFile(s);
  EXPECT_EQ(s.files.dataDrive, "A:");
  EXPECT_EQ(s.shell.startAccount, "2");
  EXPECT_EQ(s.screen.colors.textColor, defaults.textColor);
  EXPECT_EQ(s.screen.colors.alertBackground, defaults.alertBackground);

  // 32 is no foreground, 16 no background, -1 nothing at all: those keep their defaults.
  Session t(s.platform);
  // Items are judged one by one: after 32, 16 and -1 are refused, 12 still reaches the frame
  // colour. The word "red" is no number, while 0 and 15 are taken.
  put("config.qw", "\"\",\"1\",\"32\",\"16\",\"-1\",\"12\",\"0\",\"red\",\"15\"");
  readConfigFile(t);
  const Colors& c = t.screen.colors;
  EXPECT_EQ(c.textColor, defaults.textColor);
  EXPECT_EQ(c.backgroundColor, defaults.backgroundColor);
  EXPECT_EQ(c.borderColor, defaults.borderColor);
  EXPECT_EQ(c.frameColor, 12);
  EXPECT_EQ(c.highlightColor, 0);
  EXPECT_EQ(c.alertColor, defaults.alertColor);
  EXPECT_EQ(c.alertBackground, 15);

  fs::remove(dir_ / "config.qw");
  EXPECT_EQ(codeOf([&] { readConfigFile(t); }), code::FileNotFound);
}

TEST_F(TextFiles, ChainFileCarriesTheDataDrive) {
  EXPECT_EQ(codeOf([&] { readChainFile(s); }), code::FileNotFound);
  s.files.dataDrive = "B:";
  writeChainFile(s);
  EXPECT_EQ(get("CHAIN.QW"), "\"B:\"\r\n\x1A");
  // Cleared so that the "B:" expected next can only come from the file.
  s.files.dataDrive = "";
  EXPECT_TRUE(readChainFile(s));
  EXPECT_EQ(s.files.dataDrive, "B:");

  // An existing file without items gives false and keeps the drive, whereas a missing file is a
  // failure.
  put("CHAIN.QW", "");
  EXPECT_FALSE(readChainFile(s));
  EXPECT_EQ(s.files.dataDrive, "B:");
}

TEST_F(TextFiles, AccountNamesRoundTripOnTheDataDrive) {
  s.files.dataDrive = "B:";
  EXPECT_EQ(codeOf([&] { readAccountNames(s); }), code::FileNotFound);

  // Names as the account form stores them: 20 characters with trailing blanks, or "".
  std::array<std::string, 11> names{};
  names[1] = "Household           ";
  names[2] = "Smith, Jo & Co      ";
  names[3] = "The \"Big\" One       ";
  s.shell.accountNames = names;
  writeAccountNames(s);
  const std::string file = get("B/ACCOUNT.QW");
  // One quote, 20 characters, one quote and CR LF make 24 bytes. The file starts with names[1];
  // entry 0 is not written.
  EXPECT_EQ(file.substr(0, 24), "\"Household           \"\r\n");
  EXPECT_EQ(file.back(), '\x1A');

  Session t(s.platform);
  t.files.dataDrive = "B:";
  readAccountNames(t);
  // The only change on the round trip: double quotes come back as single ones. The comma in
  // names[2] and the trailing blanks survive.
  names[3] = "The 'Big' One       ";
  EXPECT_EQ(t.shell.accountNames, names);

  // A short file fills the first names and leaves the rest.
  put("B/account.qw", "\"One\"\r\n\"Two\"\r\n\x1A");
  readAccountNames(t);
  EXPECT_EQ(t.shell.accountNames[1], "One");
  EXPECT_EQ(t.shell.accountNames[2], "Two");
  EXPECT_EQ(t.shell.accountNames[3], "The 'Big' One       ");
}

}  // namespace
}  // namespace qb
