// The terminal front end on ncursesw. The program draws into the in-memory Screen; this front
// end paints the shown page onto the terminal whenever the program waits for a key or sounds a
// tone, which is exactly when a user could look at it.
//
// Glyphs the locale cannot show (a locale that is not UTF-8) are drawn with the terminal's
// line-drawing characters or the nearest ASCII; only the painting changes, never the page.
// A terminal that cannot address the cursor (TERM=dumb) is refused before anything is drawn.
//
// Only one Terminal exists at a time. It owns the terminal from construction to restore() (or
// destruction); signals that end the program (SIGINT, SIGTERM, SIGHUP) restore it before the
// process exits with 128 + the signal number.
#pragma once

#include <array>
#include <optional>

#include "platform/platform.h"

namespace qb {

class Terminal {
 public:
  // `monochrome` (or a NO_COLOR environment) paints as a monochrome display shows the
  // attributes: normal, bright, underline, reverse, without colours.
  Terminal(Screen& screen, bool monochrome);
  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // False on a terminal without colours: the program then runs as on a monochrome adapter.
  bool hasColors() const { return terminalColors_; }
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
    // After an Esc the library could not decode: the rest of the sequence is read and the
    // whole of it is one key that nothing answers to. A lone Esc is Esc.
    std::optional<Key> afterEscape();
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
  void chooseGlyphs();

  // How each code page 437 byte is put on the terminal: a character and the attributes it
  // needs (the alternate character set for line drawing).
  struct Glyph {
    wchar_t ch;
    unsigned attrs;
  };

  Screen& screen_;
  bool active_ = false;
  bool terminalColors_ = false;  // the terminal can show colours
  bool colors_ = false;          // and they are used
  bool sixteen_ = false;         // 16 colours: bright foregrounds as colours rather than bold
  bool cursorStyled_ = false;    // the block cursor style has been sent
  std::array<Glyph, 256> glyphs_{};
  Keys keys_{*this};
  Beeper speaker_{*this};
};

}  // namespace qb
