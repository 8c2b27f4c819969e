// The intent of a save: what it holds reads back exactly and nothing else reads as one; a save
// found pending is written whole, any number of times, and one that is not whole writes nothing.
#include "foundation/files/pending_save.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_storage.h"
#include "tests/support/faulty_storage.h"
#include "tests/support/temp_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;

// The bytes include a zero and a one, so an encoding that stopped at a zero byte would lose data;
// the explicit length 3 keeps the literal from being cut there too. Each write is 46 bytes long (3
// + 43 in the first), and the two for check1.dat are given with the higher offset first.
PendingSave sampleSave() {
  PendingSave save;
  save.writes.push_back({"check1.dat", 46, std::string("C\0\1", 3) + std::string(43, 'x')});
  save.writes.push_back({"check1.dat", 0, std::string(46, '\0')});
  save.writes.push_back({"unpaid.dat", 92, std::string(46, 'U')});
  save.renames.push_back({"check1.idn", "check1.ids"});
  return save;
}

// Order counts: entries are compared position by position. The sizes are compared first, which
// keeps the indexing into b within range.
bool sameSave(const PendingSave& a, const PendingSave& b) {
  if (a.writes.size() != b.writes.size() || a.renames.size() != b.renames.size()) return false;
  for (size_t i = 0; i < a.writes.size(); ++i) {
    const PendingWrite &x = a.writes[i], &y = b.writes[i];
    if (x.file != y.file || x.offset != y.offset || x.bytes != y.bytes) return false;
  }
  for (size_t i = 0; i < a.renames.size(); ++i)
    if (a.renames[i].from != b.renames[i].from || a.renames[i].to != b.renames[i].to) return false;
  return true;
}

TEST(PendingSave, ReadsBackAsWrittenAndRefusesWhatIsNotWhole) {
  const std::string bytes = encodePendingSave(sampleSave());
  PendingSave read;
  ASSERT_TRUE(decodePendingSave(bytes, read));
  EXPECT_TRUE(sameSave(read, sampleSave()));

  std::string flipped = bytes;
  // One bit changes and the length stays the same, so a check of lengths alone would not notice
  // it.
  flipped[30] = static_cast<char>(flipped[30] ^ 1);
  std::string longer = bytes;
  // The extra byte goes in before the last eight, so the data still ends as the intact encoding
  // does.
  longer.insert(longer.size() - 8, "x");
  const struct {
    const char* what;
    std::string bytes;
  } damaged[] = {
      {"empty", ""},
      {"cut in its entries", bytes.substr(0, bytes.size() / 2)},
      {"cut in its check sum", bytes.substr(0, bytes.size() - 1)},
      {"a byte changed", flipped},
      {"a byte put in", longer},
      {"another file", "QBPEND2\n" + bytes.substr(8)},
  };
  for (const auto& d : damaged) {
    PendingSave none;
    EXPECT_FALSE(decodePendingSave(d.bytes, none)) << d.what;
  }
}

// disk_ is declared before files_ because files_ is built on it and members are constructed in
// declaration order. The base class provides dir_ before either.
class PendingSaveOnDisk : public test::TempDirTest {
 protected:
  PendingSaveOnDisk() : disk_({}, dir_.path), files_(disk_) {}

  // Leaves the directory as a program stopped after recording its intent would, with none of the
  // places written by this call.
  void putPending(const PendingSave& save) { put("PENDING.QW", encodePendingSave(save)); }

  DirectoryStorage disk_;
  FileState files_;
};

TEST_F(PendingSaveOnDisk, APendingSaveIsWrittenWholeAndAgainChangesNothing) {
  // 138 bytes are three stretches of 46. The sample writes the first two of this file and the last
  // of UNPAID.DAT, so any "o" left in the third stretch here shows that nothing beyond the writes
  // was touched.
  put("CHECK1.DAT", std::string(138, 'o'));
  put("UNPAID.DAT", std::string(138, 'o'));
  put("CHECK1.IDN", "2 ID-1\n");
  // The target of the rename already exists, so the rename has to replace it.
  put("CHECK1.IDS", "old ids\n");
  putPending(sampleSave());

  EXPECT_TRUE(completePendingSave(files_));
  const std::string check = get("CHECK1.DAT");
  EXPECT_EQ(check.substr(0, 46), std::string(46, '\0'));
  EXPECT_EQ(check.substr(46, 46), std::string("C\0\1", 3) + std::string(43, 'x'));
  EXPECT_EQ(check.substr(92), std::string(46, 'o'));
  EXPECT_EQ(get("UNPAID.DAT").substr(92), std::string(46, 'U'));
  EXPECT_EQ(get("CHECK1.IDS"), "2 ID-1\n");
  EXPECT_FALSE(fs::exists(dir_ / "CHECK1.IDN"));
  EXPECT_FALSE(fs::exists(dir_ / "PENDING.QW"));

  // A kill after the places were written and before the intent was removed: the next start
  // writes them again, to the same bytes, and a rename already made is not made twice.
  putPending(sampleSave());
  // CHECK1.IDN is gone by now. The missing source must neither raise a failure nor cost the
  // CHECK1.IDS made the first time.
  EXPECT_TRUE(completePendingSave(files_));
  EXPECT_EQ(get("CHECK1.DAT"), check);
  EXPECT_EQ(get("CHECK1.IDS"), "2 ID-1\n");
  EXPECT_FALSE(completePendingSave(files_));
}

TEST_F(PendingSaveOnDisk, AnIntentThatIsNotWholeIsRemovedAndWritesNothing) {
  put("CHECK1.DAT", std::string(138, 'o'));
  const std::string bytes = encodePendingSave(sampleSave());
  // Three bytes short, so the entries are there and only the end is cut; even then not one of them
  // may be written.
  put("PENDING.QW", bytes.substr(0, bytes.size() - 3));
  EXPECT_FALSE(completePendingSave(files_));
  EXPECT_EQ(get("CHECK1.DAT"), std::string(138, 'o'));
  EXPECT_FALSE(fs::exists(dir_ / "PENDING.QW"));
}

TEST_F(PendingSaveOnDisk, AFailingWriteKeepsTheIntentForTheNextStart) {
  put("CHECK1.DAT", std::string(138, 'o'));
  put("UNPAID.DAT", std::string(138, 'o'));
  putPending(sampleSave());
  // The fault sits in a wrapper around the same disk, used through a second FileState. The later
  // call through files_ reaches the same files without the fault, like a next start.
  FaultyStorage faulty(disk_);
  faulty.failOnName("unpaid", code::DeviceIoError, FaultyStorage::Op::Write);
  FileState files(faulty);
  try {
    completePendingSave(files);
    ADD_FAILURE() << "the failing write was not raised";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, code::DeviceIoError);
  }
  EXPECT_TRUE(fs::exists(dir_ / "PENDING.QW"));
  EXPECT_TRUE(completePendingSave(files_));
  EXPECT_EQ(get("UNPAID.DAT").substr(92), std::string(46, 'U'));
}

TEST_F(PendingSaveOnDisk, BeginningASaveCompletesTheOneBeforeIt) {
  put("CHECK1.DAT", std::string(138, 'o'));
  put("UNPAID.DAT", std::string(138, 'o'));
  putPending(sampleSave());
  PendingSave next;
  next.writes.push_back({"check1.dat", 92, std::string(46, 'n')});
  // The earlier save has to be completed here, since the check that follows runs before
  // finishSave. The new write at offset 92 does not overlap the earlier ones to this file, which
  // end at byte 91.
  beginSave(files_, next);
  EXPECT_EQ(get("UNPAID.DAT").substr(92), std::string(46, 'U'));  // the earlier save, whole
  finishSave(files_);
  EXPECT_EQ(get("CHECK1.DAT").substr(92), std::string(46, 'n'));
  EXPECT_FALSE(fs::exists(dir_ / "PENDING.QW"));
}

}  // namespace
}  // namespace qb
