// An in-process program run for tests: a Session over a key script, the in-memory screen, a
// recording speaker, a fixed clock, real files in a fresh temporary directory, recording
// printers and a recording launcher.
//
//   Harness h("1{Enter}{Esc}");
//   h.writeFile("A:CHECK1.DAT", bytes);        // drive A is the subdirectory A
//   auto end = h.run([](qb::Session& s) { qb::runProgram(s); });
//   EXPECT_EQ(h.rowText(4), "...");
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/session.h"
#include "platform/devices.h"
#include "platform/file_storage.h"
#include "platform/scripted.h"
#include "tests/support/temp_dir.h"

namespace qb::test {

struct Tone {
  int frequency = 0;
  int ticks = 0;
  bool operator==(const Tone&) const = default;
};

class RecordingSpeaker : public Speaker {
 public:
  void tone(int frequency, int ticks) override { tones.push_back({frequency, ticks}); }
  std::vector<Tone> tones;
};

// Bytes sent per port, as sent (no CR LF translation). A port listed in `failures` raises that
// code instead; a port in neither map (and not in `present`) is absent and raises 68.
class RecordingPrinters : public Printers {
 public:
  void write(int port, const std::string& bytes) override;
  // The bytes sent since the last end of a job become one job in `jobs`.
  void endJob(int port) override;
  std::map<int, std::string> output;
  std::map<int, std::vector<std::string>> jobs;
  std::map<int, std::string> openJob;
  std::map<int, int> failures;
  std::vector<int> present{1, 2, 3};
};

// Thrown by RecordingLauncher in place of ending the process.
struct ProgramReplaced {
  std::string program;
};

// Looks for the program (case-insensitively) in the harness directory like the real launcher:
// missing raises 53, present throws ProgramReplaced.
class RecordingLauncher : public Launcher {
 public:
  explicit RecordingLauncher(std::string directory) : directory_(std::move(directory)) {}
  void replaceWith(const std::string& program) override;
  std::vector<std::string> requested;

 private:
  std::string directory_;
};

enum class RunEnd { Returned, KeysExhausted, ProgramReplaced };

// The notice of a refused field, as code page 437 bytes: columns 29-56 of row 25.
inline const std::string kDataErrorNotice =
    "\xB0\xB0\xB1\xB1\xB2\xB2\xDB\xDB DATA ERROR \xDB\xDB\xB2\xB2\xB1\xB1\xB0\xB0";

struct Harness {
  explicit Harness(const std::string& keyScript = "", const std::string& today = "12-22-2026");
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  // Appends keys (key-script syntax, as for --keys); a bad script fails the test by throwing.
  void type(const std::string& keyScript);
  // Runs `body` until it returns, the keys run out (EndOfInput) or the program hands off.
  RunEnd run(const std::function<void(Session&)>& body);
  // Runs the whole program (runProgram) the same way; its status lands in returnedStatus.
  RunEnd runProgram();
  // These devices over another storage, such as a FaultyStorage wrapped around `storage`.
  Platform platformOver(Storage& other) {
    return Platform{screen, keyboard, speaker, clock, other, printers, launcher};
  }

  // The shown page: row text as UTF-8 (byte 0 as a space) or as code page 437 bytes.
  std::string rowText(int row) const;
  std::string rowBytes(int row) const;
  // Columns first..last of a row of the shown page as code page 437 bytes.
  std::string cells(int row, int first, int last) const;
  bool showsDataError() const { return cells(25, 29, 56) == kDataErrorNotice; }
  uint8_t attrAt(int row, int column) const;
  char charAt(int row, int column) const;

  // Files by harness name: "config.qw" is in the current directory, "B:CHECK1.DAT" on drive B
  // (the subdirectory B, created by writeFile or makeDrive). Lookup ignores case.
  std::string path(const std::string& name) const;
  void makeDrive(char letter);
  void writeFile(const std::string& name, const std::string& bytes);
  std::string readFile(const std::string& name) const;  // throws when missing
  bool fileExists(const std::string& name) const;

  TempDir home;                    // removed after everything else here has gone
  std::string directory;           // the current directory of the run: home.path
  std::vector<std::string> dumps;  // one formatDump (with attributes) per {Dump} in the keys
  int returnedStatus = 0;          // set by runProgram()

  Screen screen;
  ScriptedKeySource keys;
  Keyboard keyboard{keys};
  RecordingSpeaker speaker;
  FixedClock clock;
  DirectoryStorage storage;
  RecordingPrinters printers;
  RecordingLauncher launcher;
  Session session;
};

}  // namespace qb::test
