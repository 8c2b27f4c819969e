// The devices a benchmark that runs screens or the record module in its own process gives the
// run: no keys (the first wait for one ends the run), no tones, printers that take every line
// and a launcher that starts nothing. The clock is platform/devices.h's FixedClock.
#pragma once

#include <string>

#include "platform/platform.h"

namespace bench {

struct NoKeys : qb::KeySource {
  qb::Key waitKey() override { throw qb::EndOfInput{}; }
};
struct QuietSpeaker : qb::Speaker {
  void tone(int, int) override {}
};
struct NoPrinters : qb::Printers {
  void write(int, const std::string&) override {}
};
struct NoLauncher : qb::Launcher {
  void replaceWith(const std::string&) override {}
};

}  // namespace bench
