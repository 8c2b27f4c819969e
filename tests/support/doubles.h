// Stand-ins for the devices of a Platform when a test drives only the file layer: no user, no
// sound, no printers and no other program to hand over to.
//
//   DirectoryStorage storage({}, dir.path);
//   QuietDevices devices;
//   Session s(devices.platformOver(storage));
#pragma once

#include <functional>
#include <string>

#include "foundation/values/locations.h"
#include "platform/devices.h"
#include "platform/platform.h"

namespace qb::test {

// The first wait for a key ends the run.
struct NoKeys : KeySource {
  Key waitKey() override { throw EndOfInput{}; }
};
struct QuietSpeaker : Speaker {
  void tone(int, int) override {}
};
struct NoPrinters : Printers {
  void write(int, const std::string&) override { throw Failure(code::DeviceUnavailable); }
};
struct NoLauncher : Launcher {
  void replaceWith(const std::string&) override { throw Failure(code::FileNotFound); }
};

// Every device of a Platform but its storage, the date standing at 01-01-1991.
struct QuietDevices {
  Platform platformOver(Storage& storage) {
    return Platform{screen, keyboard, speaker, clock, storage, printers, launcher};
  }

  Screen screen;
  NoKeys keys;
  Keyboard keyboard{keys};
  QuietSpeaker speaker;
  FixedClock clock{"01-01-1991"};
  NoPrinters printers;
  NoLauncher launcher;
};

// The code of the Failure that `step` raises, or 0 when it returns.
inline int codeOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Failure& f) {
    return f.code;
  }
  return 0;
}

}  // namespace qb::test
