// Runs the built program (QUILLBAY_BINARY) in scripted mode inside a fresh temporary
// directory and collects what it leaves: exit status, standard output and error, dumps and the
// sound log.
//
//   BinarySandbox box;
//   box.writeFile("config.qw", "...");
//   auto r = box.run("1{Enter}{Dump}{Esc}", {"--today", "01-02-2027"});
//   EXPECT_EQ(r.status, 0);
//   EXPECT_EQ(r.dumps.back().rows[3].substr(0, 10), "...");
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace qb::test {

struct DumpRecord {
  std::string header;              // "--- dump 1 page 0 cursor 1,1 hidden border 0"
  std::vector<std::string> rows;   // 25 rows as UTF-8
  std::vector<std::string> attrs;  // 25 rows of 160 hex digits, with --dump-attrs
};

struct BinaryResult {
  int status = -1;  // exit status; 128 + n when ended by signal n; -1 when killed on time-out
  std::string standardOutput;
  std::string standardError;
  std::string dumpText;  // the raw dump file
  std::vector<DumpRecord> dumps;
  std::string soundLog;
};

// Splits a dump file into its dumps.
std::vector<DumpRecord> parseDumps(const std::string& text);

// `kills` moments spread evenly over a run that takes `runTime`, each in the middle of its
// share: where to kill copies of that run so that the kills try all of it.
std::vector<std::chrono::microseconds> killMoments(std::chrono::microseconds runTime, int kills);

class BinarySandbox {
 public:
  BinarySandbox();
  ~BinarySandbox();
  BinarySandbox(const BinarySandbox&) = delete;
  BinarySandbox& operator=(const BinarySandbox&) = delete;

  // Runs with --keys, --dump and --sound-log (in a directory beside the current one) followed
  // by `extraArgs`.
  BinaryResult run(const std::string& keyScript, const std::vector<std::string>& extraArgs = {});
  // Runs with exactly these arguments (nothing added).
  BinaryResult runRaw(const std::vector<std::string>& args);
  // Starts the program with exactly these arguments, its output thrown away, and sends it
  // SIGKILL after `delay`. True when it had ended by itself by then.
  bool runAndKill(const std::vector<std::string>& args, std::chrono::microseconds delay);
  // Runs with exactly these arguments and gives how long the run took, to time kills by.
  std::chrono::microseconds timedRun(const std::vector<std::string>& args, BinaryResult& result);

  // Names as in the program's current directory ("config.qw", "A/CHECK1.DAT").
  void writeFile(const std::string& name, const std::string& bytes);
  std::string readFile(const std::string& name) const;  // throws when missing
  bool fileExists(const std::string& name) const;

  std::string root;       // holds the key script, dump and log files
  std::string directory;  // the program's current directory
  int timeoutSeconds = 60;
  std::string binary = QUILLBAY_BINARY;  // the program run: a copy elsewhere, to try its place
};

}  // namespace qb::test
