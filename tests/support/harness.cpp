/*
 * Backs an in-process run of the program with real files in a temporary directory and devices that
 * record what is sent to them. A test queues keys, run passes the session to a body, and the
 * exceptions that end a run become a RunEnd value. Afterwards the test reads the shown page, the
 * printer jobs and the files. File names go through path, which maps a drive letter to a
 * subdirectory.
 */
#include "tests/support/harness.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/program.h"
#include "foundation/values/locations.h"
#include "platform/cp437.h"

namespace qb::test {
namespace {

// The existing spelling of `name` in `dir` ignoring case, or `name` itself.
std::string existingSpelling(const std::string& dir, const std::string& name) {
  // With the error code, a directory that cannot be opened gives an empty loop instead of an
  // exception, so the name comes back as given.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string found = entry.path().filename().string();
    if (strcasecmp(found.c_str(), name.c_str()) == 0) return found;
  }
  return name;
}

}  // namespace

void RecordingPrinters::write(int port, const std::string& bytes) {
  // Checked before presence, so a port listed in failures raises its own code even when it is
  // absent; either way no bytes are recorded.
  if (auto f = failures.find(port); f != failures.end()) throw Failure(f->second);
  if (std::find(present.begin(), present.end(), port) == present.end()) {
    throw Failure(code::DeviceUnavailable);
  }
  output[port] += bytes;
  openJob[port] += bytes;
}

void RecordingPrinters::endJob(int port) {
  auto it = openJob.find(port);
  // An end of job with nothing sent since the last one adds no empty job.
  if (it == openJob.end() || it->second.empty()) return;
  jobs[port].push_back(std::move(it->second));
  openJob.erase(it);
}

void RecordingLauncher::replaceWith(const std::string& program) {
  // Recorded before the lookup, so a request for a missing program is listed too.
  requested.push_back(program);
  if (!findProgram(directory_, program)) throw Failure(code::FileNotFound);
  throw ProgramReplaced{program};
}

Harness::Harness(const std::string& keyScript, const std::string& today)
    : directory(home.path),
      keys(parseKeyScript(keyScript)),
      clock(today),
      storage({}, directory),
      launcher(directory),
      session(platformOver(storage)) {
  // The size is read before the push, so the first dump is numbered 1.
  keys.setDumpAction([this] { dumps.push_back(formatDump(screen, int(dumps.size()) + 1, true)); });
}

void Harness::type(const std::string& keyScript) { keys.append(parseKeyScript(keyScript)); }

// Any other exception, such as Killed or an unhandled Failure, passes through to the caller.
RunEnd Harness::run(const std::function<void(Session&)>& body) {
  try {
    body(session);
    return RunEnd::Returned;
  } catch (const EndOfInput&) {
    return RunEnd::KeysExhausted;
  } catch (const ProgramReplaced&) {
    return RunEnd::ProgramReplaced;
  }
}

RunEnd Harness::runProgram() {
  // returnedStatus keeps its earlier value when the run ends by an exception.
  return run([this](Session& s) { returnedStatus = qb::runProgram(s); });
}

std::string Harness::rowBytes(int row) const {
  std::string out;
  for (int c = 1; c <= kColumns; ++c) out += static_cast<char>(screen.shownCell(row, c).ch);
  return out;
}

std::string Harness::cells(int row, int first, int last) const {
  // Columns count from 1 and both ends are included: 29 to 56 takes 28 bytes from offset 28.
  return rowBytes(row).substr(static_cast<size_t>(first - 1),
                              static_cast<size_t>(last - first + 1));
}

std::string Harness::rowText(int row) const { return cp437ToUtf8(rowBytes(row)); }

uint8_t Harness::attrAt(int row, int column) const { return screen.shownCell(row, column).attr; }

char Harness::charAt(int row, int column) const {
  return static_cast<char>(screen.shownCell(row, column).ch);
}

std::string Harness::path(const std::string& name) const {
  // "b:check1.dat" becomes B/CHECK1.DAT under the directory if that spelling exists there, so a
  // write replaces that file instead of adding a second one.
  if (name.size() >= 2 && name[1] == ':') {
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    const std::string drive = directory + "/" + std::string(1, letter);
    return drive + "/" + existingSpelling(drive, name.substr(2));
  }
  return directory + "/" + existingSpelling(directory, name);
}

void Harness::makeDrive(char letter) {
  std::filesystem::create_directories(
      directory + "/" +
      std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))));
}

void Harness::writeFile(const std::string& name, const std::string& bytes) {
  // Opening a stream creates no directories, so the drive must exist first.
  if (name.size() >= 2 && name[1] == ':') makeDrive(name[0]);
  std::ofstream out(path(name), std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write test file " + name);
}

std::string Harness::readFile(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  if (!in) throw std::runtime_error("test file missing: " + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Harness::fileExists(const std::string& name) const {
  return std::filesystem::exists(path(name));
}

}  // namespace qb::test
