#include "platform/file_storage.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>

#include "foundation/values/locations.h"
#include "tests/support/doubles.h"
#include "tests/support/lock_files.h"
#include "tests/support/temp_dir.h"

namespace qb {
namespace {

namespace fs = std::filesystem;
using test::codeOf;

class Storage_ : public test::TempDirTest {
 protected:
  Storage_()
      : storage_((fs::create_directories(dir_ / "mapped-a"), fs::create_directories(dir_ / "B"),
                  std::map<char, std::string>{{'a', (dir_ / "mapped-a").string()},
                                              {'D', (dir_ / "missing").string()}}),
                 dir_.path) {}

  // The files of a directory, leaving out the lock file that opening a record file there makes.
  std::vector<std::string> entries(const fs::path& sub = {}) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_ / sub))
      if (e.path().filename() != kDriveLockFileName) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  DirectoryStorage storage_;
};

TEST_F(Storage_, DosNamesMapToDirectoriesOrFail) {
  const struct {
    std::string dosName;
    std::string created;  // path below the test directory, or empty when it fails
    int code;
  } cases[] = {
      {"check1.dat", "CHECK1.DAT", 0},
      {"A:check1.dat", "mapped-a/CHECK1.DAT", 0},
      {"a:group2.dat", "mapped-a/GROUP2.DAT", 0},
      {"B:unpaid.dat", "B/UNPAID.DAT", 0},       // no directory given: ./B
      {"Bcheck1.dat", "BCHECK1.DAT", 0},         // a drive "B" without its colon
      {"C:check1.dat", "", code::DiskNotReady},  // ./C does not exist
      {"D:check1.dat", "", code::DiskNotReady},  // given, but missing
      {"G:check1.dat", "", code::BadFileName},
      {"1:check1.dat", "", code::BadFileName},
      {"B:x:y.dat", "", code::BadFileName},
      {"B:", "", code::BadFileName},
      {"", "", code::BadFileName},
      {"my file.dat", "", code::BadFileName},
      {"..", "", code::BadFileName},
      {"B:../escape", "", code::BadFileName},
      {"a\\b", "", code::PathNotFound},  // a name inside a folder that is not there
      {"..\\b", "", code::BadFileName},
      {"B:\\b", "", code::BadFileName},  // an empty folder name
      {"B:..\\..\\b", "", code::BadFileName},
      {"tab\tname", "", code::BadFileName},
  };
  for (const char* bad : {"*", "+", ",", ";", "<", "=", ">", "?", "[", "]", "|", "\""})
    EXPECT_EQ(codeOf([&] { storage_.openRecordFile(std::string("x") + bad); }), code::BadFileName)
        << bad;
  for (const auto& c : cases) {
    if (c.code != 0) {
      EXPECT_EQ(codeOf([&] { storage_.openRecordFile(c.dosName); }), c.code) << c.dosName;
      continue;
    }
    const Storage::Handle h = storage_.openRecordFile(c.dosName);
    storage_.close(h);
    EXPECT_TRUE(fs::exists(dir_ / c.created)) << c.dosName;
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"B", "BCHECK1.DAT", "CHECK1.DAT", "mapped-a"}));
}

TEST_F(Storage_, NamesMatchWithoutRegardToCase) {
  put("B/Check1.Dat", "old");
  const Storage::Handle h = storage_.openRecordFile("b:CHECK1.dat");
  const uint8_t bytes[] = {'n', 'e', 'w'};
  storage_.writeAt(h, 0, bytes, 3);
  storage_.close(h);
  EXPECT_EQ(entries("B"), std::vector<std::string>{"Check1.Dat"});
  EXPECT_EQ(get("B/Check1.Dat"), "new");
  EXPECT_TRUE(storage_.exists("B:check1.DAT"));
  EXPECT_FALSE(storage_.exists("B:check2.dat"));
  EXPECT_EQ(storage_.readTextFile("b:check1.dat"), "new");

  // Rewriting a text file keeps its spelling and leaves no scratch file behind.
  storage_.writeTextFile("B:CHECK1.DAT", "text");
  EXPECT_EQ(entries("B"), std::vector<std::string>{"Check1.Dat"});
  EXPECT_EQ(get("B/Check1.Dat"), "text");
}

// Among several spellings of one name the exact one is taken, else always the first in byte
// order: the capitals where they are there, else the listing's first.
TEST_F(Storage_, OfSeveralSpellingsTheSameFileIsAlwaysTaken) {
  put("B/check1.dat", "lower");
  put("B/Check1.Dat", "mixed");
  put("B/CHECK1.DAT", "capitals");
  put("B/cHECK2.DAT", "second");
  put("B/Check2.dat", "first");
  const struct {
    const char* asked;
    const char* text;
  } cases[] = {{"B:check1.dat", "lower"},    {"B:Check1.Dat", "mixed"},
               {"B:CHECK1.DAT", "capitals"}, {"B:check1.DAT", "capitals"},
               {"B:CHECK2.DAT", "first"},    {"B:cHECK2.DAT", "second"}};
  for (const auto& c : cases) EXPECT_EQ(storage_.readTextFile(c.asked), c.text) << c.asked;
}

TEST_F(Storage_, RecordReadsPastTheEndAndThroughManyHandles) {
  const Storage::Handle a = storage_.openRecordFile("B:CHECK1.DAT");
  const Storage::Handle b = storage_.openRecordFile("b:check1.dat");
  uint8_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), 0xEE);
  storage_.readAt(a, 0, buffer, 8);
  EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), 0), 8);

  // Writes through one handle are seen through the other, inside and past the old end.
  const std::string first(100, 'a');
  storage_.writeAt(a, 0, reinterpret_cast<const uint8_t*>(first.data()), first.size());
  storage_.readAt(b, 96, buffer, 8);
  EXPECT_EQ(std::string(buffer, buffer + 8), std::string("aaaa") + std::string(4, '\0'));
  storage_.writeAt(b, 98, reinterpret_cast<const uint8_t*>("XYZ"), 3);
  storage_.readAt(a, 96, buffer, 8);
  EXPECT_EQ(std::string(buffer, buffer + 8), std::string("aaXYZ") + std::string(3, '\0'));
  storage_.writeAt(a, 10, reinterpret_cast<const uint8_t*>("q"), 1);
  storage_.readAt(b, 8, buffer, 4);
  EXPECT_EQ(std::string(buffer, buffer + 4), "aaqa");
  EXPECT_EQ(storage_.size(b), 101u);

  // A read far past the end, and one larger than the read-ahead block.
  storage_.readAt(a, 1 << 20, buffer, 8);
  EXPECT_EQ(std::count(std::begin(buffer), std::end(buffer), 0), 8);
  std::vector<uint8_t> big(200000, 0xEE);
  storage_.readAt(a, 0, big.data(), big.size());
  EXPECT_EQ(big[10], 'q');
  EXPECT_EQ(std::count(big.begin() + 101, big.end(), 0), static_cast<long>(big.size() - 101));
  // Large reads of a file longer than the block, before and after the file changes, and a
  // small read inside what they covered.
  const Storage::Handle c = storage_.openRecordFile("B:CHECK2.DAT");
  const Storage::Handle d = storage_.openRecordFile("B:CHECK2.DAT");
  std::string pattern(150000, '\0');
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>('a' + i % 23);
  storage_.writeAt(c, 0, reinterpret_cast<const uint8_t*>(pattern.data()), pattern.size());
  storage_.readAt(d, 10, big.data(), big.size());
  EXPECT_EQ(std::string(big.begin(), big.begin() + 149990), pattern.substr(10));
  EXPECT_EQ(std::count(big.begin() + 149990, big.end(), 0), static_cast<long>(big.size() - 149990));
  storage_.writeAt(c, 70000, reinterpret_cast<const uint8_t*>("XYZ"), 3);
  const std::string changed = pattern.replace(70000, 3, "XYZ");
  storage_.readAt(d, 0, big.data(), 100000);
  EXPECT_EQ(std::string(big.begin(), big.begin() + 100000), changed.substr(0, 100000));
  storage_.readAt(d, 69998, buffer, 8);
  EXPECT_EQ(std::string(buffer, buffer + 8), changed.substr(69998, 8));
  storage_.close(c);
  storage_.close(d);

  storage_.close(a);
  storage_.close(b);
  EXPECT_EQ(get("B/CHECK1.DAT").substr(96), "aaXYZ");
  EXPECT_EQ(codeOf([&] { storage_.close(a); }), code::BadFileNumber);
  EXPECT_EQ(codeOf([&] { storage_.readAt(12345, 0, buffer, 1); }), code::BadFileNumber);
}

TEST_F(Storage_, OutputTextRemoveAndRename) {
  const Storage::Handle out = storage_.createOutputFile("B:report.qwp");
  storage_.append(out, "line 1\r\n", false);
  storage_.append(out, "line 2\r\n", true);
  EXPECT_EQ(codeOf([&] { storage_.writeAt(out, 0, reinterpret_cast<const uint8_t*>("x"), 1); }),
            code::BadFileMode);
  storage_.close(out);
  EXPECT_EQ(get("B/REPORT.QWP"), "line 1\r\nline 2\r\n");
  const Storage::Handle again = storage_.createOutputFile("B:REPORT.qwp");  // empties it
  storage_.close(again);
  EXPECT_EQ(get("B/REPORT.QWP"), "");

  EXPECT_EQ(codeOf([&] { storage_.readTextFile("config.qw"); }), code::FileNotFound);
  EXPECT_EQ(codeOf([&] { storage_.remove("B:none.dat"); }), code::FileNotFound);
  EXPECT_EQ(codeOf([&] { storage_.rename("B:none.dat", "B:x.dat"); }), code::FileNotFound);

  // A rebuilt file replaces the old one under the old one's spelling.
  put("B/Check1.dat", "old");
  put("B/SORT.DAT", "sorted");
  storage_.rename("B:sort.dat", "B:CHECK1.DAT");
  EXPECT_EQ(entries("B"), (std::vector<std::string>{"Check1.dat", "REPORT.QWP"}));
  EXPECT_EQ(get("B/Check1.dat"), "sorted");
  storage_.rename("B:check1.dat", "B:new.dat");
  EXPECT_EQ(get("B/NEW.DAT"), "sorted");
  storage_.remove("B:New.Dat");
  EXPECT_EQ(entries("B"), std::vector<std::string>{"REPORT.QWP"});
}

// A text file is read whole however it compares with the read buffer, up to a limit; a file
// past the limit or one that is no regular file is refused at once, never read on.
TEST_F(Storage_, TextFilesAreReadUpToTheirLimitAndOnlyFromRegularFiles) {
  std::string large(600'001, 'x');
  for (size_t i = 0; i < large.size(); i += 997) large[i] = static_cast<char>(i % 251);
  put("B/LARGE.DAT", large);
  EXPECT_EQ(storage_.readTextFile("B:large.dat"), large);
  EXPECT_EQ(storage_.readTextFile("B:large.dat", large.size()), large);
  put("B/EMPTY.DAT", "");
  EXPECT_EQ(storage_.readTextFile("B:empty.dat", 0), "");
  auto refusal = [&](const std::string& name, uint64_t most) -> std::string {
    try {
      storage_.readTextFile(name, most);
    } catch (const FileRefused& refused) {
      EXPECT_EQ(refused.code, code::BadFileMode);
      return (refused.tooLarge ? "large: " : "kind: ") + refused.message;
    }
    return "read";
  };
  EXPECT_EQ(refusal("B:large.dat", large.size() - 1), "large: larger than 600000 bytes");
  fs::create_symlink("/dev/zero", dir_ / "B" / "ZERO.DAT");
  EXPECT_EQ(refusal("B:zero.dat", 1000), "kind: not a regular file (a device, a pipe or a socket)");
  EXPECT_EQ(refusal("B:zero.dat", UINT64_MAX).substr(0, 6), "kind: ");
  ASSERT_EQ(::mkfifo((dir_ / "B" / "PIPE.DAT").c_str(), 0600), 0);  // nobody writes to it
  EXPECT_EQ(refusal("B:pipe.dat", 1000).substr(0, 6), "kind: ");
}

// A scratch file is started empty, written without a sync per piece, synced once, and then
// renamed over the file it replaces: the old name holds the old bytes until the rename, the new
// ones after.
TEST_F(Storage_, ScratchFileSyncedOnceThenRenamedOver) {
  put("B/UNPAID.DAT", "old bytes");
  put("B/SORT.DAT", "left by an earlier run");
  const Storage::Handle out = storage_.createScratchFile("B:sort.dat");
  storage_.append(out, "new ", false);
  storage_.append(out, "bytes", false);
  storage_.sync(out);
  EXPECT_EQ(get("B/UNPAID.DAT"), "old bytes");
  storage_.close(out);
  storage_.rename("B:SORT.DAT", "B:unpaid.dat");
  EXPECT_EQ(get("B/UNPAID.DAT"), "new bytes");
  EXPECT_EQ(entries("B"), std::vector<std::string>{"UNPAID.DAT"});

  const Storage::Handle record = storage_.openRecordFile("B:unpaid.dat");
  storage_.sync(record);  // any open file can be synced
  storage_.close(record);
  EXPECT_EQ(codeOf([&] { storage_.sync(record); }), code::BadFileNumber);
}

// The system's limit on the size of the files this process writes, lowered for as long as it
// lives: a write across it is cut short where it lies and the next one fails (EFBIG), as a
// write is cut short and then refused on a disk that fills up part of the way.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(uint64_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lowered = old_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // the failure, not the end of the process
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

// A write that fails part of the way leaves the file at the length it had before the call, never
// with the front part of what it wrote past the old end; the bytes it overwrote inside that end
// may be the new ones. Every read-ahead block of the file shows it as it is on disk.
TEST_F(Storage_, AWriteCutShortLeavesTheFileAtItsOldLength) {
  const std::string old(100, 'a');
  const struct {
    const char* what;
    uint64_t offset;
    size_t n;
    uint64_t limit;
    std::string after;  // the file once the write has failed
  } cases[] = {
      {"over the end", 90, 40, 110, old.substr(0, 90) + std::string(10, 'n')},
      {"past the end, leaving a hole", 200, 46, 220, old},
      {"from far inside the file", 50, 80, 110, old.substr(0, 50) + std::string(50, 'n')},
      {"at the limit, refused at once", 100, 10, 100, old},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    put("B/CHECK1.DAT", old);
    const Storage::Handle writer = storage_.openRecordFile("B:CHECK1.DAT");
    const Storage::Handle reader = storage_.openRecordFile("B:CHECK1.DAT");
    uint8_t bytes[8];
    storage_.readAt(reader, 0, bytes, sizeof bytes);  // a block that ends at the end of the file
    const std::string written(c.n, 'n');
    {
      FileSizeLimit limit(c.limit);
      EXPECT_EQ(codeOf([&] {
                  storage_.writeAt(writer, c.offset,
                                   reinterpret_cast<const uint8_t*>(written.data()), c.n);
                }),
                code::DeviceIoError);
    }
    EXPECT_EQ(get("B/CHECK1.DAT"), c.after);
    EXPECT_EQ(storage_.size(writer), c.after.size());
    std::string seen(300, '\xEE');
    storage_.readAt(reader, 0, reinterpret_cast<uint8_t*>(seen.data()), seen.size());
    EXPECT_EQ(seen, c.after + std::string(seen.size() - c.after.size(), '\0'));
    storage_.close(writer);
    storage_.close(reader);
  }

  // A report file: the append that fails leaves what was there, and the next one goes after it.
  const Storage::Handle out = storage_.createOutputFile("B:REPORT.QWP");
  storage_.append(out, "line 1\r\n", true);
  {
    FileSizeLimit limit(12);
    EXPECT_EQ(codeOf([&] { storage_.append(out, "line 2\r\n", true); }), code::DeviceIoError);
  }
  EXPECT_EQ(get("B/REPORT.QWP"), "line 1\r\n");
  storage_.append(out, "line 3\r\n", true);
  storage_.close(out);
  EXPECT_EQ(get("B/REPORT.QWP"), "line 1\r\nline 3\r\n");
}

// Cutting a record file back, as a caller undoes records it wrote in more than one call.
TEST_F(Storage_, TruncateSetsTheLengthAndTheBlocksFollow) {
  put("B/CHECK1.DAT", std::string(100, 'a'));
  const Storage::Handle a = storage_.openRecordFile("B:CHECK1.DAT");
  const Storage::Handle b = storage_.openRecordFile("B:check1.dat");
  uint8_t bytes[8];
  storage_.readAt(b, 40, bytes, sizeof bytes);
  storage_.truncate(a, 46);
  EXPECT_EQ(get("B/CHECK1.DAT"), std::string(46, 'a'));
  storage_.readAt(b, 40, bytes, sizeof bytes);
  EXPECT_EQ(std::string(bytes, bytes + 8), std::string(6, 'a') + std::string(2, '\0'));
  storage_.truncate(a, 50);  // a longer file reads zeros up to its new end
  EXPECT_EQ(get("B/CHECK1.DAT"), std::string(46, 'a') + std::string(4, '\0'));
  storage_.close(a);
  storage_.close(b);

  const Storage::Handle out = storage_.createOutputFile("B:REPORT.QWP");
  EXPECT_EQ(codeOf([&] { storage_.truncate(out, 0); }), code::BadFileMode);
  storage_.close(out);
  EXPECT_EQ(codeOf([&] { storage_.truncate(a, 0); }), code::BadFileNumber);
}

// What a tool writes with --output: a plain file is replaced whole; a link keeps pointing to the
// file it names, which gets the bytes; a device or a pipe is written to and stays what it is.
TEST(ReplaceHostFile, ReplacesPlainFilesFollowsLinksAndWritesIntoDevices) {
  test::TempDir dir;
  dir.put("plain.txt", "old");
  replaceHostFile((dir / "plain.txt").string(), "new bytes");
  EXPECT_EQ(dir.get("plain.txt"), "new bytes");

  dir.put("real.txt", "old");
  std::filesystem::create_symlink("real.txt", dir / "link.txt");
  replaceHostFile((dir / "link.txt").string(), "through the link");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
  EXPECT_EQ(dir.get("real.txt"), "through the link");

  std::filesystem::create_symlink("/dev/null", dir / "null");
  replaceHostFile("/dev/null", "gone");
  replaceHostFile((dir / "null").string(), "gone too");
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "null"));

  // A device that refuses the bytes is a failure, and still a device.
  EXPECT_THROW(replaceHostFile("/dev/full", "no room"), Failure);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST(FailureCodeForErrno, MapsEachCondition) {
  const struct {
    int err;
    bool directory;
    int code;
  } cases[] = {
      {ENOSPC, false, 61}, {EDQUOT, false, 61}, {EROFS, false, 70},  {EACCES, false, 75},
      {EPERM, false, 75},  {ENOENT, true, 76},  {ENOENT, false, 53}, {ENOTDIR, false, 76},
      {EMFILE, false, 67}, {ENFILE, false, 67}, {EIO, false, 57},    {ENAMETOOLONG, false, 64},
      {EXDEV, false, 57},  {EISDIR, false, 75},
  };
  for (const auto& c : cases) EXPECT_EQ(failureCodeForErrno(c.err, c.directory), c.code) << c.err;
}

TEST(DirectoryStorageCurrentDirectory, MissingCurrentDirectoryIsAMissingPath) {
  DirectoryStorage storage({}, (fs::temp_directory_path() / "qb-no-such-directory").string());
  try {
    storage.openRecordFile("check1.dat");
    FAIL() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.code, code::PathNotFound);
  }
}

// A record or report file opened to be written never reads as "file not found", which the
// failure handler passes over: the entry form would clear as if saved with nothing on disk.
TEST(DirectoryStorageMissingPaths, FilesOpenedToWriteWhereTheDirectoryIsGoneAreAMissingPath) {
  test::TempDir dir;
  fs::create_symlink("gone/CHECK1.DAT", dir / "CHECK1.DAT");
  fs::create_symlink("gone/REPORT.QWP", dir / "REPORT.QWP");
  DirectoryStorage storage({}, dir.path);
  EXPECT_EQ(codeOf([&] { storage.openRecordFile("check1.dat"); }), code::PathNotFound);
  EXPECT_EQ(codeOf([&] { storage.createOutputFile("report.qwp"); }), code::PathNotFound);

  // The data directory removed under a program that runs in it.
  const fs::path home = fs::current_path();
  fs::create_directories(dir / "data");
  fs::current_path(dir / "data");
  fs::remove(dir / "data");
  DirectoryStorage here({}, ".");
  const int record = codeOf([&] { here.openRecordFile("check2.dat"); });
  const int report = codeOf([&] { here.createOutputFile("jan.qwp"); });
  const int text = codeOf([&] { here.writeTextFile("account.qw", "x"); });
  // Reading a text file that is not there is still "file not found", as the caller expects.
  const int config = codeOf([&] { here.readTextFile("config.qw"); });
  const int removed = codeOf([&] { here.remove("CHAIN.qw"); });
  fs::current_path(home);
  EXPECT_EQ(record, code::PathNotFound);
  EXPECT_EQ(report, code::PathNotFound);
  EXPECT_EQ(text, code::PathNotFound);
  EXPECT_EQ(config, code::FileNotFound);
  EXPECT_EQ(removed, code::FileNotFound);
}

// ---- the data drive's lock

// The message of the refusal a step meets (another program's, unless told); "" when it meets
// none.
template <typename Refusal = DriveInUse>
std::string refusalOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Refusal& refused) {
    EXPECT_EQ(refused.code, code::PathFileAccess);
    return refused.what();
  }
  return "";
}

TEST(DriveLock, OneProgramAtATimeHoldsADrive) {
  test::TempDir dir;
  fs::create_directories(dir / "B");
  auto first = std::make_unique<DirectoryStorage>(std::map<char, std::string>{}, dir.path);
  DirectoryStorage second({}, dir.path);
  const std::string pid = std::to_string(::getpid());
  const std::string message = "the data directory '" + (dir / "B").string() +
                              "' is in use by process " + pid + "; nothing was written";

  // The number of a holder that is gone, longer than this one's, is written over whole.
  dir.put("B/QUILLBAY.LCK", std::string(12, '9') + "\n");
  first->holdDrive("B:");
  EXPECT_EQ(dir.get("B/QUILLBAY.LCK"), pid + "\n");
  EXPECT_EQ(refusalOf([&] { second.holdDrive("B:"); }), message);
  // Nor can the other program reach the drive by opening its files: nothing is made there.
  EXPECT_EQ(refusalOf([&] { second.openRecordFile("B:check1.dat"); }), message);
  EXPECT_EQ(refusalOf([&] { second.createOutputFile("B:jan.qwp"); }), message);
  EXPECT_FALSE(fs::exists(dir / "B/CHECK1.DAT"));
  EXPECT_FALSE(fs::exists(dir / "B/JAN.QWP"));
  first->holdDrive("b:");  // the drive it holds already
  first->openRecordFile("B:check1.dat");

  // The current drive is free. Once the other program holds it, the first cannot fall back to
  // it (as after a failure that empties the data drive) and so keeps drive B.
  second.holdDrive("");
  EXPECT_FALSE(refusalOf([&] { first->openRecordFile("check1.dat"); }).empty());
  EXPECT_FALSE(fs::exists(dir / "CHECK1.DAT"));
  EXPECT_FALSE(refusalOf([&] { second.holdDrive("B:"); }).empty());

  // A program that ends lets go of its drive.
  first.reset();
  second.holdDrive("B:");
  // ... and one that moves on lets go of the drive it leaves.
  DirectoryStorage third({}, dir.path);
  third.holdDrive("");
}

TEST(DriveLock, ADriveMadeReadyLaterIsLockedWhenItsFilesAreOpened) {
  test::TempDir dir;
  DirectoryStorage first({}, dir.path), second({}, dir.path);
  first.holdDrive("C:");  // not ready: nothing to lock yet
  EXPECT_EQ(codeOf([&] { first.openRecordFile("C:check1.dat"); }), code::DiskNotReady);
  fs::create_directories(dir / "C");
  first.openRecordFile("C:check1.dat");
  EXPECT_FALSE(refusalOf([&] { second.holdDrive("C:"); }).empty());
}

// A lock file that cannot be used refuses the drive as a drive in use does, and nothing
// changes: the drive held stays, and nothing is made or written there, not through a link
// either. A read-only drive is held without a lock, and nothing is written there, not even to
// a file that would allow it.
class UnusableLockFiles : public ::testing::TestWithParam<test::LockFileCase> {};

TEST_P(UnusableLockFiles, RefuseTheDriveUnlessItIsReadOnly) {
  const test::LockFileCase& c = GetParam();
  test::TempDir dir;
  const std::string drive = (dir / "B").string();
  fs::create_directories(drive);
  dir.put("B/CHECK1.DAT", "register");
  DirectoryStorage storage({}, dir.path);
  storage.holdDrive("");
  const test::UnusableLockFile made(c, drive);
  if (!made.unavailable.empty()) GTEST_SKIP() << made.unavailable;
  const auto before = test::directoryContents(drive);

  if (c.readOnlyDrive()) {
    const Storage::HeldDrive held = storage.holdDrive("B:");
    EXPECT_TRUE(held.readOnly);
    EXPECT_EQ(held.directory, drive);
    EXPECT_EQ(storage.heldDirectory(), drive);
    // The same code as making a file there meets.
    const int refused =
        c.kind == test::LockFileCase::ReadOnlyMount ? code::WriteProtected : code::PathFileAccess;
    const Storage::Handle h = storage.openRecordFile("B:check1.dat");
    uint8_t first = 0;
    storage.readAt(h, 0, &first, 1);
    EXPECT_EQ(first, 'r');
    EXPECT_EQ(codeOf([&] { storage.writeAt(h, 0, &first, 1); }), refused);
    storage.close(h);
    EXPECT_EQ(codeOf([&] { storage.openRecordFile("B:check2.dat"); }), refused);
    EXPECT_EQ(codeOf([&] { storage.createOutputFile("B:check1.dat"); }), refused);
    EXPECT_EQ(codeOf([&] { storage.createOutputFile("B:jan.qwp"); }), refused);
    // Holding it again, as a restart does, tells the same.
    EXPECT_TRUE(storage.holdDrive("b:").readOnly);
  } else {
    const std::string message =
        "the lock file '" + drive + "/" + kDriveLockFileName + "' cannot be used: " + c.reason;
    EXPECT_EQ(refusalOf<DriveRefused>([&] { storage.holdDrive("B:"); }), message);
    EXPECT_EQ(refusalOf<DriveRefused>([&] { storage.openRecordFile("B:check1.dat"); }), message);
    EXPECT_EQ(refusalOf<DriveRefused>([&] { storage.createOutputFile("B:jan.qwp"); }), message);
    EXPECT_EQ(storage.heldDirectory(), dir.path);
  }
  EXPECT_EQ(test::directoryContents(drive), before);
}

INSTANTIATE_TEST_SUITE_P(DriveLock, UnusableLockFiles, ::testing::ValuesIn(test::kLockFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qb
