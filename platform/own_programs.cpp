// Finding and running the programs that come with this one; see own_programs.h.
#include "platform/own_programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/spawn_signals.h"

extern char** environ;

namespace qb {
namespace {

// Only what is kept is limited: runOwnProgram goes on reading past this and drops the rest, so a
// program with much to report does not stall on a full pipe.
constexpr size_t kErrorsKept = 4096;

// The error_code form makes a missing path plain false instead of an exception. The file type is
// tested too because X_OK also succeeds on a folder that may be searched.
bool isExecutableFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> findOwnProgram(const std::string& name, const std::string& installed) {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const std::filesystem::path folder = self.parent_path();
  // The order decides: a copy beside the executable wins. With folder /opt/bin, an `installed` of
  // "../lib/x" becomes /opt/lib/x once normalized.
  for (const std::filesystem::path& candidate : {folder / name, folder / installed}) {
    if (isExecutableFile(candidate)) return candidate.lexically_normal().string();
  }
  return std::nullopt;
}

ProgramRun runOwnProgram(const std::string& path, const std::vector<std::string>& args,
                         size_t outputLimit) {
  ProgramRun run;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) {
    run.startError = errno;
    return run;
  }
  if (::pipe2(err, O_CLOEXEC) != 0) {
    run.startError = errno;
    ::close(out[0]);
    ::close(out[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  startWithDefaultSignals(attributes);
  std::vector<std::string> texts = {path};
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `texts`, so `texts` must not change until posix_spawn has
  // returned.
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(out[1]);
  ::close(err[1]);
  if (failed != 0) {
    run.startError = failed;
    ::close(out[0]);
    ::close(err[0]);
    return run;
  }

  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  char buffer[65536];
  // Both pipes are drained together, since a child blocked on a full one would never finish the
  // other. End of file can arrive only because this process closed its own write ends above.
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (pollfd& p : fds) {
      // The over-limit branch below may have closed the other pipe in this same pass, with its
      // revents still set.
      if (p.fd < 0 || p.revents == 0) continue;
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        ::close(p.fd);
        p.fd = -1;
        continue;
      }
      const size_t got = static_cast<size_t>(n);
      if (&p == &fds[1]) {
        // With 4000 bytes kept and 500 read, 96 are added; at 4096, none.
        run.errors.append(buffer,
                          std::min(got, kErrorsKept - std::min(kErrorsKept, run.errors.size())));
      } else if (run.output.size() + got > outputLimit) {
        // The chunk that crosses the limit is dropped whole: with a limit of 100, 90 held and 20
        // read, output stays at 90. The child has not been waited for yet, so pid still names it.
        run.tooLong = true;
        ::kill(pid, SIGKILL);
        for (pollfd& q : fds) {
          if (q.fd >= 0) ::close(q.fd);
          q.fd = -1;
        }
      } else {
        run.output.append(buffer, got);
      }
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed for writing too much normally shows here as signal SIGKILL, with exitStatus
  // left at -1.
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  return run;
}

}  // namespace qb
