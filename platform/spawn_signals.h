// The signal handling a program started by this one begins with, whatever this one has set for
// itself: the default action for the signals it catches or ignores (SIGPIPE, SIGINT, SIGTERM,
// SIGHUP) and no signal blocked, as a program normally starts.
#pragma once

#include <signal.h>
#include <spawn.h>

namespace qb {

// Sets `attributes` so; `flags` are the other POSIX_SPAWN_ flags the start wants.
inline void startWithDefaultSignals(posix_spawnattr_t& attributes, short flags = 0) {
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(
      &attributes, static_cast<short>(flags | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
}

}  // namespace qb
