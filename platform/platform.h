// The small layer between the program and the machine. Every screen reaches the display,
// keyboard, speaker, clock, files, printer ports and program hand-off only through these
// interfaces, so the same logic runs on a terminal or under a key script in tests.
//
// The display itself is a plain in-memory model (Screen): both front ends write into it and
// the terminal front end paints the shown page whenever the program waits for a key or sounds
// a tone. Everything that differs between the two front ends sits behind KeySource, Speaker,
// Clock, Storage, Printers and Launcher.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qb {

// ---------------------------------------------------------------- display

struct Cell {
  uint8_t ch = ' ';  // code page 437 byte
  uint8_t attr = 7;  // (background & 7) * 16 + (foreground & 15) + 128 when blinking
  bool operator==(const Cell&) const = default;
};

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

using Page = std::array<std::array<Cell, kColumns>, kRows>;

// Two display pages of 80x25 cells; rows and columns count from 1 in every call.
struct Screen {
  std::array<Page, 2> pages{};
  int writePage = 0;  // page that put/text write to
  int shownPage = 0;  // page the user sees
  int cursorRow = 1;
  int cursorColumn = 1;
  bool cursorVisible = false;
  int cursorStart = 0;  // scan lines of the cursor shape (0..7 is a full block)
  int cursorEnd = 7;
  int border = 0;

  void put(int row, int column, uint8_t ch, uint8_t attr);
  // Writes text (code page 437 bytes) from (row, column) on the written page; stops at column 80.
  void text(int row, int column, const std::string& cp437, uint8_t attr);
  Cell cell(int page, int row, int column) const;
  Cell shownCell(int row, int column) const { return cell(shownPage, row, column); }
  void clearPage(int page, uint8_t attr);
};

// ---------------------------------------------------------------- keyboard

enum class ExtKey : uint8_t {
  // clang-format off
  None, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10
  // clang-format on
};

// One keystroke: a one-byte key with its code (0-255), or an extended key.
struct Key {
  bool extended = false;
  uint8_t code = 0;
  ExtKey ext = ExtKey::None;

  static Key byte(uint8_t c) { return Key{false, c, ExtKey::None}; }
  static Key special(ExtKey e) { return Key{true, 0, e}; }
  bool operator==(const Key&) const = default;
};

inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEsc = 27;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kBackspace = 8;

// Raised by a key source that has no keys left (the end of a key script).
struct EndOfInput {};

// Where raw keystrokes come from: the terminal, or a key script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Waits for one key. The terminal front end paints the shown page first.
  virtual Key waitKey() = 0;
};

// Keys as the program sees them: raw keys from the source, with function keys that have been
// given a text typing that text instead (the menus bind F1-F9 to a digit and Enter).
class Keyboard {
 public:
  explicit Keyboard(KeySource& source) : source_(source) {}
  Key read();
  // Binds F1..F10 (number 1-10) to the keys of `text`, one byte each (13 is Enter).
  void bind(int functionKey, const std::string& text);
  void unbindAll();
  bool isBound(int functionKey) const;
  // A line typed with echo at the screen cursor in `attr`: printable keys are written and
  // advance the cursor, Backspace erases the last one, Enter ends the line.
  std::string lineEntry(Screen& screen, uint8_t attr);

 private:
  KeySource& source_;
  std::array<std::string, 10> bindings_{};
  std::string pending_;
};

// ---------------------------------------------------------------- speaker, clock

class Speaker {
 public:
  virtual ~Speaker() = default;
  // A tone of `frequency` Hz for `ticks` clock ticks of 1/18.2 second. 30000 Hz is silent.
  virtual void tone(int frequency, int ticks) = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date as MM-DD-YYYY.
  virtual std::string today() = 0;
  // The time of day as HH:MM:SS (24 hours), which names a backup.
  virtual std::string timeOfDay() = 0;
};

// ---------------------------------------------------------------- files

// Files by their DOS name: "A:CHECK1.DAT", "check1.dat", "CHAIN.qw". A leading drive letter and
// colon pick the drive's directory; no drive means the current directory. Names are matched
// without regard to case; files the system creates get upper-case names. Every failure is raised
// as a Failure (platform/failure.h) with the failure code of the condition.
//
// A name may go down into folders of its drive, each ended by a backslash, as in DOS:
// "A:BACKUP\20270115-093000\CHECK1.DAT". A folder on the way must be a real directory, never a
// symbolic link (76 when missing, 75 when it is a link or a file), and a file inside a folder is
// never opened through a link, so a name inside a folder stays inside it.
class Storage {
 public:
  virtual ~Storage() = default;

  // What a folder holds, as listFolder tells it.
  struct FolderEntry {
    enum class Type { File, Folder, Other };  // Other: a symbolic link, a device, a pipe
    std::string name;
    Type type = Type::Other;
    uint64_t size = 0;  // of a file
  };

  using Handle = int;
  // Opens a record file for reading and writing, creating it empty when missing.
  virtual Handle openRecordFile(const std::string& dosName) = 0;
  // Creates (or empties) a file for sequential output, such as a report file.
  virtual Handle createOutputFile(const std::string& dosName) = 0;
  // The same for a file that, complete and synced, is renamed over another (SORT.DAT): its own
  // name never has to outlive a crash, so its entry is not synced; the rename syncs the one
  // that counts.
  virtual Handle createScratchFile(const std::string& dosName) { return createOutputFile(dosName); }
  // Closes h; an output file is synced first, unless nothing was written since its last sync.
  virtual void close(Handle h) = 0;
  // Reads n bytes at offset; bytes past the end of the file read as zero.
  virtual void readAt(Handle h, uint64_t offset, uint8_t* buffer, size_t n) = 0;
  // Writes n bytes at offset; the write is on disk (flushed and synced) when this returns.
  // A write that fails (the disk full part of the way, an I/O error, a failing sync) has put a
  // file it made longer back to the length it had before the call, so no part of what it wrote
  // past the old end is left; bytes it overwrote before that end may hold some of the new ones.
  virtual void writeAt(Handle h, uint64_t offset, const uint8_t* buffer, size_t n) = 0;
  // Appends to a file made by createOutputFile; `sync` asks for the bytes to reach the disk.
  // An append that fails leaves the file at the length it had before the call, as writeAt does.
  virtual void append(Handle h, const std::string& bytes, bool sync) = 0;
  // Sets the length of a record file to `size`, synced when this returns: the bytes past it are
  // gone, and a file made longer reads zeros up to it. The undoing of writes a caller made in
  // several calls, such as records written past the ones its file counts.
  virtual void truncate(Handle h, uint64_t size) = 0;
  // Makes every byte written through h so far durable (flushed and synced to the disk).
  virtual void sync(Handle h) = 0;
  virtual uint64_t size(Handle h) = 0;

  // Whole text files. readTextFile raises code 53 when the file does not exist, and FileRefused
  // for one that is not a regular file (a device such as /dev/zero never ends) or that holds
  // more than `most` bytes, reading no further than that.
  virtual std::string readTextFile(const std::string& dosName, uint64_t most) = 0;
  std::string readTextFile(const std::string& dosName) { return readTextFile(dosName, UINT64_MAX); }
  // Writes a new file completely, syncs it and renames it over the old one.
  virtual void writeTextFile(const std::string& dosName, const std::string& bytes) = 0;
  // Writes a file that is not there yet straight under its name and syncs it, but not the
  // entry of its folder: for the files of a folder made to be renamed into place once whole,
  // whose entries one syncFolder makes durable together. 75 when the name is in use.
  virtual void writeNewFile(const std::string& dosName, const std::string& bytes) = 0;
  // Makes the entries of a folder durable: the files written into it since it was made.
  virtual void syncFolder(const std::string& dosName) = 0;

  virtual bool exists(const std::string& dosName) = 0;
  virtual void remove(const std::string& dosName) = 0;
  // Replaces `to` by `from` in one atomic step; a folder can be renamed to a name not in use.
  virtual void rename(const std::string& from, const std::string& to) = 0;
  // The names of the plain files of `drive` ("" the current directory, "B:" drive B) that a DOS
  // name can reach, each spelled as it is there, sorted. Raises 71 for a drive not ready.
  virtual std::vector<std::string> fileNames(const std::string& drive) = 0;

  // Makes a new empty folder, the entry synced; 75 when the name is in use.
  virtual void makeFolder(const std::string& dosName) = 0;
  // Every entry of a folder (not "." and ".."), in no particular order; links are not followed.
  virtual std::vector<FolderEntry> listFolder(const std::string& dosName) = 0;
  // Removes an empty folder, the entry synced.
  virtual void removeFolder(const std::string& dosName) = 0;

  // What holding a drive came to.
  struct HeldDrive {
    std::string directory;  // its host directory from the root; "" when the drive is not there
    bool readOnly = false;  // held without a lock: nothing can be written there
  };
  // Makes `drive` ("" the current directory, "B:" drive B) the data drive this program holds
  // against other programs for as long as it uses it, letting go of the one held before.
  // Raises DriveRefused (75) when it cannot be held, and then nothing changes: DriveInUse when
  // another program holds it, DriveRefused itself when its lock cannot be taken. Only a
  // read-only drive (read-only media, or a directory this user may not write to) is used
  // without a lock; a drive not ready is held once its files are opened.
  virtual HeldDrive holdDrive(const std::string& drive) {
    (void)drive;
    return {};
  }
};

// ---------------------------------------------------------------- printers, launcher

class Printers {
 public:
  virtual ~Printers() = default;
  // Sends bytes to LPTport (1-3) as they are. Raises Failure 68 (absent), 24 (time-out),
  // 25 (device fault) or 27 (out of paper).
  virtual void write(int port, const std::string& bytes) = 0;
  // Ends the print job on LPTport (one report): what was sent is handed over for printing now.
  // Raises Failure 24 (time-out) or 25 (the printer failed the job); nothing to do without one.
  virtual void endJob(int port) { (void)port; }
};

class Launcher {
 public:
  virtual ~Launcher() = default;
  // Ends this program and starts `program` from the current directory in its place.
  // Returns only by raising Failure 53 when the program cannot be found.
  virtual void replaceWith(const std::string& program) = 0;
};

// ---------------------------------------------------------------- the bundle

struct Platform {
  Screen& screen;
  Keyboard& keyboard;
  Speaker& speaker;
  Clock& clock;
  Storage& storage;
  Printers& printers;
  Launcher& launcher;
};

}  // namespace qb
