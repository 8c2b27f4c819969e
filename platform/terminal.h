// The terminal front end on ncursesw. The program draws into the in-memory Screen; this front
// end paints the shown page onto the terminal whenever the program waits for a key or sounds a
// tone, which is exactly when a user could look at it.
//
// Only one Terminal exists at a time. It owns the terminal from construction to restore() (or
// destruction); signals that end the program (SIGINT, SIGTERM, SIGHUP) restore it before the
// process exits with 128 + the signal number.
#pragma once

#include "platform/platform.h"

namespace qb {

class Terminal {
 public:
  explicit Terminal(Screen& screen);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // False on a terminal without colours: the program then runs as on a monochrome adapter.
  bool hasColors() const { return colors_; }
  // Gives the terminal back in the state it was found; safe to call more than once.
  void restore();
  // Paints the shown page (or the too-small notice) and positions the cursor.
  void paint();

  KeySource& keys() { return keys_; }
  Speaker& speaker() { return speaker_; }

 private:
  class Keys : public KeySource {
   public:
    explicit Keys(Terminal& t) : terminal_(t) {}
    Key waitKey() override;

   private:
    Terminal& terminal_;
  };
  class Beeper : public Speaker {
   public:
    explicit Beeper(Terminal& t) : terminal_(t) {}
    void tone(int frequency, int ticks) override;

   private:
    Terminal& terminal_;
  };

  bool largeEnough() const;
  void paintNotice();
  int pairFor(uint8_t attr, unsigned& extraAttrs) const;

  Screen& screen_;
  bool active_ = false;
  bool colors_ = false;
  bool sixteen_ = false;       // 16 colours: bright foregrounds as colours rather than bold
  bool cursorStyled_ = false;  // the block cursor style has been sent
  Keys keys_{*this};
  Beeper speaker_{*this};
};

}  // namespace qb
