// Clock, printer ports and program hand-off over POSIX.
#include "platform/devices.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <vector>

#include "platform/failure.h"

namespace qb {
namespace {

// A printer in text mode ends every carriage return with a line feed.
std::string withLineFeeds(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (char c : bytes) {
    out += c;
    if (c == '\r') out += '\n';
  }
  return out;
}

bool writeAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string SystemClock::today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

PortPrinters::~PortPrinters() {
  for (auto& [port, p] : ports_) {
    if (p.fd >= 0) ::close(p.fd);
    if (p.pipe) pclose(p.pipe);
  }
}

PortPrinters::Port& PortPrinters::open(int port) {
  auto target = targets_.find(port);
  if (port < 1 || port > 3 || target == targets_.end()) throw Failure(code::DeviceUnavailable);
  Port& p = ports_[port];
  if (p.fd >= 0 || p.pipe) return p;
  const std::string& t = target->second;
  if (!t.empty() && t[0] == '|') {
    p.pipe = popen(t.c_str() + 1, "w");
  } else {
    p.fd = ::open(t.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
  if (p.fd < 0 && !p.pipe) {
    ports_.erase(port);
    throw Failure(code::DeviceFault);
  }
  return p;
}

void PortPrinters::write(int port, const std::string& bytes) {
  Port& p = open(port);
  const std::string out = withLineFeeds(bytes);
  bool ok = false;
  if (p.pipe) {
    ok = std::fwrite(out.data(), 1, out.size(), p.pipe) == out.size() && std::fflush(p.pipe) == 0;
  } else {
    ok = writeAll(p.fd, out);
  }
  if (!ok) throw Failure(code::DeviceFault);
}

std::optional<std::string> findProgram(const std::string& directory, const std::string& program) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, program.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

void ExecLauncher::replaceWith(const std::string& program) {
  const auto name = findProgram(directory_, program);
  if (!name) throw Failure(code::FileNotFound);
  const std::string path = directory_ + "/" + *name;
  if (access(path.c_str(), X_OK) != 0) throw Failure(code::PathFileAccess);
  if (beforeExec_) beforeExec_();
  // The new program starts with the signal handling a program normally starts with.
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
  std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv.data());
  throw Failure(errno == ENOENT ? code::FileNotFound : code::PathFileAccess);
}

}  // namespace qb
