/*
 * Runs the built program as a child process in a temporary directory of its own and collects what
 * it leaves behind. run() writes the key script, passes its path and those of the dump and the
 * sound log as options, lets runRaw() start the program and wait for it, and then reads both files
 * back, with parseDumps() splitting the dump into screens. The program works in cwd below the
 * root, while the scripts and logs lie beside that directory, out of the way of its data files.
 * For tests of interrupted runs, timedRun() measures a full run, killMoments() spreads moments
 * over that time, and runAndKill() stops the program at one of them.
 */
#include "tests/support/binary.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace qb::test {
namespace {

constexpr const char* kDumpMarker = "--- dump ";
constexpr int kPageRows = 25;

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file reads as empty, so a run that wrote no dump or log gives empty results instead
  // of an error.
  if (!in) return {};
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void spit(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // A failed open also leaves the stream in a failed state, so this one check covers it.
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

std::vector<DumpRecord> parseDumps(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<DumpRecord> dumps;
  size_t i = 0;
  while (i < lines.size()) {
    // rfind from position 0 tests for a prefix without searching the rest of the line.
    if (lines[i].rfind(kDumpMarker, 0) != 0)
      throw std::runtime_error("dump file: stray line " + lines[i]);
    DumpRecord d;
    d.header = lines[i++];
    for (int r = 0; r < kPageRows && i < lines.size(); ++r) d.rows.push_back(lines[i++]);
    // The attribute rows are optional: they follow if the next line is not another header. A dump
    // thus takes 26 lines without them and 51 with them.
    if (i < lines.size() && lines[i].rfind(kDumpMarker, 0) != 0) {
      for (int r = 0; r < kPageRows && i < lines.size(); ++r) d.attrs.push_back(lines[i++]);
    }
    dumps.push_back(std::move(d));
  }
  return dumps;
}

BinarySandbox::BinarySandbox() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quillbay-run-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs the string's own writable
  // buffer, and pattern holds the real path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
  root = pattern;
  directory = root + "/cwd";
  std::filesystem::create_directories(directory);
}

BinarySandbox::~BinarySandbox() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root, ec);
}

void BinarySandbox::writeFile(const std::string& name, const std::string& bytes) {
  spit(directory + "/" + name, bytes);
}

std::string BinarySandbox::readFile(const std::string& name) const {
  const std::string path = directory + "/" + name;
  // Checked here because slurp would return the same empty text for a missing file as for an empty
  // one.
  if (!std::filesystem::exists(path)) throw std::runtime_error("missing file " + name);
  return slurp(path);
}

bool BinarySandbox::fileExists(const std::string& name) const {
  return std::filesystem::exists(directory + "/" + name);
}

BinaryResult BinarySandbox::run(const std::string& keyScript,
                                const std::vector<std::string>& extraArgs) {
  const std::string keys = root + "/keys.txt", dump = root + "/dump.txt", log = root + "/sound.log";
  spit(keys, keyScript);
  // One sandbox can run several times; without this, a run that writes no dump would be given the
  // previous one's.
  std::filesystem::remove(dump);
  std::filesystem::remove(log);
  std::vector<std::string> args{"--keys", keys, "--dump", dump, "--sound-log", log};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  BinaryResult r = runRaw(args);
  r.dumpText = slurp(dump);
  r.dumps = parseDumps(r.dumpText);
  r.soundLog = slurp(log);
  return r;
}

BinaryResult BinarySandbox::runRaw(const std::vector<std::string>& args) {
  const std::string errPath = root + "/stderr.txt";
  const std::string outPath = root + "/stdout.txt";
  std::vector<std::string> argvText{binary};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers are taken once argvText is complete, since adding a string could move the earlier
  // ones.
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // The directory changes in the child alone. Failures there leave through _exit, which skips
    // the exit handlers and output buffers copied from the test process.
    if (chdir(directory.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  BinaryResult r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // A killed child must still be waited for, or it stays behind as a zombie. Status -1 then
      // marks the timeout.
      waitpid(pid, &status, 0);
      r.status = -1;
      r.standardError = slurp(errPath);
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // An end by signal becomes 128 plus its number, as in a shell: signal 11 gives 139.
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.standardOutput = slurp(outPath);
  r.standardError = slurp(errPath);
  return r;
}

bool BinarySandbox::runAndKill(const std::vector<std::string>& args,
                               std::chrono::microseconds delay) {
  std::vector<std::string> text{binary};
  text.insert(text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : text) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (chdir(directory.c_str()) != 0 || null < 0) _exit(127);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::this_thread::sleep_for(delay);
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs. True therefore means that the
  // program finished before the delay was over and nothing was interrupted.
  const bool ended = waitpid(pid, &status, WNOHANG) == pid;
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  return ended;
}

std::chrono::microseconds BinarySandbox::timedRun(const std::vector<std::string>& args,
                                                  BinaryResult& result) {
  const auto start = std::chrono::steady_clock::now();
  result = runRaw(args);
  // runRaw looks for the end every 5 milliseconds, so the time can come out longer than the
  // program took by about that much.
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

std::vector<std::chrono::microseconds> killMoments(std::chrono::microseconds runTime, int kills) {
  std::vector<std::chrono::microseconds> out;
  // Takes the middle of each of the equal parts: 1000 microseconds and 4 kills give 125, 375, 625
  // and 875. With 0 kills the loop never runs, so nothing is divided by zero.
  for (int k = 0; k < kills; ++k) out.push_back(runTime * (2 * k + 1) / (2 * kills));
  return out;
}

}  // namespace qb::test
