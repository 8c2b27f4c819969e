// Clock, printer ports and program hand-off over POSIX.
//
// A printer port writes through a non-blocking descriptor and waits for room with poll, so the
// time-out bounds every write; a command target is started with posix_spawn in a process group
// of its own, so that a command that hangs can be stopped together with what it started.
#include "platform/devices.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <vector>

#include "platform/failure.h"
#include "platform/spawn_signals.h"

namespace qb {
namespace {

using SteadyClock = std::chrono::steady_clock;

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

int millisecondsUntil(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A command that has stopped reading must fail the write, not end this program: SIGPIPE is
// held back while writing, and one raised by the write is taken away again.
class PipeSignalHeld {
 public:
  PipeSignalHeld() {
    sigemptyset(&pipeSignal_);
    sigaddset(&pipeSignal_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    alreadyPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_);
  }
  ~PipeSignalHeld() {
    if (!alreadyPending_) {
      const timespec none{};
      while (sigtimedwait(&pipeSignal_, nullptr, &none) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  PipeSignalHeld(const PipeSignalHeld&) = delete;
  PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

 private:
  sigset_t pipeSignal_{}, previous_{};
  bool alreadyPending_ = false;
};

enum class Sent { All, TimedOut, Failed };

// Writes everything to a non-blocking descriptor, waiting for room no longer than `timeoutMs`
// in all.
Sent sendAll(int fd, const std::string& bytes, int timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  PipeSignalHeld held;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n >= 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return Sent::Failed;
    pollfd ready{fd, POLLOUT, 0};
    const int wait = millisecondsUntil(deadline);
    if (wait == 0 || ::poll(&ready, 1, wait) == 0) return Sent::TimedOut;
  }
  return Sent::All;
}

// Starts `sh -c command` in a process group of its own (so that it can be stopped with every
// process it starts), reading from a pipe and writing to `output`. Returns the pipe's writing
// end (non-blocking) and the process, or -1 when it cannot be started.
int startCommand(const std::string& command, int output, pid_t& pid) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  posix_spawnattr_setpgroup(&attributes, 0);  // its own group, stopped with whatever it starts
  startWithDefaultSignals(attributes, POSIX_SPAWN_SETPGROUP);
  std::string shell = "sh", flag = "-c", text = command;
  char* argv[] = {shell.data(), flag.data(), text.data(), nullptr};
  const int failed = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(fds[0]);
  if (failed != 0) {
    ::close(fds[1]);
    return -1;
  }
  ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  return fds[1];
}

// Stops the command and whatever it started, and collects it.
void stopCommand(pid_t pid) {
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Waits for the command to end, no longer than `timeoutMs`; past it the command is stopped.
// The failure code of the job: 0, 24 (time-out) or 25.
int awaitCommand(pid_t pid, int timeoutMs) {
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return code::DeviceFault;
    if (millisecondsUntil(deadline) == 0) {
      stopCommand(pid);
      return code::DeviceTimeout;
    }
    ::usleep(5000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : code::DeviceFault;
}

std::string localNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

}  // namespace

std::string SystemClock::today() { return localNow("%m-%d-%Y"); }
std::string SystemClock::timeOfDay() { return localNow("%H:%M:%S"); }
std::string FixedClock::timeOfDay() { return time_.empty() ? localNow("%H:%M:%S") : time_; }

PortPrinters::~PortPrinters() {
  std::vector<int> open;
  for (const auto& [port, p] : ports_) open.push_back(port);
  for (int port : open) finish(port, false);
}

PortPrinters::Port& PortPrinters::open(int port) {
  auto target = targets_.find(port);
  if (port < 1 || port > 3 || target == targets_.end()) throw Failure(code::DeviceUnavailable);
  if (auto it = ports_.find(port); it != ports_.end()) return it->second;
  const std::string& t = target->second;
  Port p;
  if (!t.empty() && t[0] == '|') {
    std::string log = "/dev/null";
    if (logDirectory_) {
      const std::string directory = logDirectory_();
      log = (directory.empty() ? std::string(".") : directory) + "/" + kPrinterLogName;
    }
    int output = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (output < 0) output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (output >= 0) {
      p.fd = startCommand(t.substr(1), output, p.pid);
      ::close(output);
    }
  } else {
    // Not blocking: a device or a pipe with no reader must not hold the program either.
    p.fd = ::open(t.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
  }
  if (p.fd < 0) throw Failure(code::DeviceFault);
  return ports_.emplace(port, p).first->second;
}

int PortPrinters::finish(int port, bool timedOut) {
  const auto it = ports_.find(port);
  if (it == ports_.end()) return 0;
  const Port p = it->second;
  ports_.erase(it);
  ::close(p.fd);
  if (p.pid < 0) return 0;
  if (timedOut) {
    stopCommand(p.pid);
    return code::DeviceTimeout;
  }
  return awaitCommand(p.pid, timeoutMs_);
}

void PortPrinters::write(int port, const std::string& bytes) {
  const Port& p = open(port);
  switch (sendAll(p.fd, withLineFeeds(bytes), timeoutMs_)) {
    case Sent::All:
      return;
    case Sent::TimedOut:
      finish(port, true);
      throw Failure(code::DeviceTimeout);
    case Sent::Failed:
      // A command that stopped reading tells how it ended; it failed the job either way.
      finish(port, false);
      throw Failure(code::DeviceFault);
  }
}

void PortPrinters::endJob(int port) {
  if (const int failed = finish(port, false); failed != 0) throw Failure(failed);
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
  // A program named with its folder is looked for there, a bare name in the program's folder.
  const size_t slash = program.rfind('/');
  const std::string directory = slash == std::string::npos ? directory_
                                : slash == 0               ? std::string("/")
                                                           : program.substr(0, slash);
  const auto name = findProgram(directory, program.substr(slash + 1));
  if (!name) throw Failure(code::FileNotFound);
  const std::string path = directory + "/" + *name;
  if (access(path.c_str(), X_OK) != 0) throw Failure(code::PathFileAccess);
  if (beforeExec_) beforeExec_();
  // The new program starts with the signal handling a program normally starts with.
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) signal(sig, SIG_DFL);
  std::vector<char*> argv{const_cast<char*>(path.c_str()), nullptr};
  execv(path.c_str(), argv.data());
  throw Failure(errno == ENOENT ? code::FileNotFound : code::PathFileAccess);
}

}  // namespace qb
