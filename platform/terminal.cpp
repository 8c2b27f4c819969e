// The terminal front end. The whole shown page is handed to curses on every paint; curses
// works out the difference from what the terminal already shows, so painting at each key wait
// costs only what changed.
//
// Colour numbers of the display run black, blue, green, cyan, red, magenta, brown, grey (then
// the same eight bright); curses numbers red and blue the other way round, so every colour goes
// through kCursesColor. Pair n is background * 16 + foreground on a 16-colour terminal (bright
// foregrounds are their own colours) and background * 8 + foreground on an 8-colour one (bright
// foregrounds drawn bold). Pair 0 is made black on black to fit that numbering.
//
// Each of the 256 bytes gets its terminal character once, at start: its Unicode glyph where the
// locale can encode it, else the line-drawing character or nearest ASCII of cp437.h.
//
// Keys: curses decodes the sequences it knows. One it does not know (or Alt with a key) comes
// as Esc and then the rest as typed characters; the rest is read at once (it is already there,
// or follows within the escape delay) and the whole sequence dropped, so that a stray key on a
// form neither leaves it nor types into it.
#include "platform/terminal.h"

#include <ncursesw/curses.h>
#include <ncursesw/term.h>
// term.h names every capability as a macro; this one is also the speaker's method.
#undef tone
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace qb {
namespace {

constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int kEscapeDelayMs = 25;
constexpr double kTicksPerSecond = 18.2;
constexpr int kSilentFrequency = 30000;
constexpr const char* kTooSmallNotice[] = {
    "Quillbay needs a terminal of at least 80 columns by 25 rows.",
    "Please make this window larger; the program goes on as soon as it fits.",
};
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
// DECSCUSR style of the cursor the program shows: a steady block, as the display's full-cell
// cursor (scan lines 0-7) looks. Terminals that cannot set a style keep their own.
constexpr int kBlockCursorStyle = 2;

// A terminfo string capability, or null when the terminal lacks it.
char* capability(const char* name) {
  char* s = tigetstr(name);
  return s == reinterpret_cast<char*>(-1) ? nullptr : s;
}

constexpr const char* kUnusableTerminal = "cannot use this terminal (check TERM)";

// Whether the terminal named by TERM is known and can move the cursor; a terminal without
// cursor addressing (dumb, a printing terminal) could not show a page at all.
bool terminalAddressable() {
  int error = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return false;
  const bool addressable = capability("cup") != nullptr;
  del_curterm(cur_term);
  cur_term = nullptr;
  return addressable;
}

// NO_COLOR set to anything but an empty text asks every program for no colours.
bool noColorRequested() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

bool localeEncodes(wchar_t ch) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  return std::wcrtomb(bytes, ch, &state) != static_cast<size_t>(-1);
}

void onEndingSignal(int sig) {
  if (!isendwin()) endwin();
  _exit(128 + sig);
}

void setEndingSignals(bool restoreFirst) {
  struct sigaction action {};
  action.sa_handler = restoreFirst ? onEndingSignal : SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int sig : kEndingSignals) sigaction(sig, &action, nullptr);
}

}  // namespace

Terminal::Terminal(Screen& screen, bool monochrome) : screen_(screen) {
  std::setlocale(LC_ALL, "");
  set_escdelay(kEscapeDelayMs);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal (or use --keys)");
  }
  if (!terminalAddressable() || !newterm(nullptr, stdout, stdin)) {
    throw std::runtime_error(kUnusableTerminal);
  }
  active_ = true;
  setEndingSignals(true);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscapeDelayMs);
  chooseGlyphs();
  terminalColors_ = has_colors();
  if (terminalColors_ && !monochrome && !noColorRequested()) {
    start_color();
    colors_ = true;
    sixteen_ = COLORS >= 16 && COLOR_PAIRS >= 128;
    assume_default_colors(COLOR_BLACK, COLOR_BLACK);
    const int foregrounds = sixteen_ ? 16 : 8;
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < foregrounds; ++fg) {
        const int pair = bg * foregrounds + fg;
        if (pair == 0 || pair >= COLOR_PAIRS) continue;
        init_pair(static_cast<short>(pair), static_cast<short>(kCursesColor[fg & 7] + (fg & 8)),
                  kCursesColor[bg]);
      }
    }
  }
}

Terminal::~Terminal() { restore(); }

void Terminal::chooseGlyphs() {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    const wchar_t glyph = b == 0 ? L' ' : static_cast<wchar_t>(cp437ToUnicode(byte));
    if (localeEncodes(glyph)) {
      glyphs_[b] = {glyph, A_NORMAL};
      continue;
    }
    // The library knows which line-drawing letters this terminal has (acsc).
    const NarrowGlyph narrow = narrowGlyph(byte);
    if (narrow.lineDrawing != 0 && (NCURSES_ACS(narrow.lineDrawing) & A_ALTCHARSET) != 0) {
      glyphs_[b] = {static_cast<wchar_t>(narrow.lineDrawing), A_ALTCHARSET};
    } else {
      glyphs_[b] = {static_cast<wchar_t>(narrow.ascii), A_NORMAL};
    }
  }
}

void Terminal::restore() {
  if (!active_) return;
  if (cursorStyled_) {
    if (char* reset = capability("Se")) putp(reset);
    cursorStyled_ = false;
  }
  curs_set(1);
  endwin();
  active_ = false;
  setEndingSignals(false);
}

bool Terminal::largeEnough() const { return LINES >= kRows && COLS >= kColumns; }

int Terminal::pairFor(uint8_t attr, unsigned& extra) const {
  const int fg = attr & 15;
  const int bg = (attr >> 4) & 7;
  extra = (attr & 128) ? A_BLINK : A_NORMAL;
  if (!colors_) {
    // As a monochrome adapter shows attributes: reverse, underline (blue), bright, invisible.
    if (bg != 0 && (fg & 7) == 0) {
      extra |= A_REVERSE;
    } else if (fg == 0 && bg == 0) {
      extra |= A_INVIS;
    } else if ((fg & 7) == 1) {
      extra |= A_UNDERLINE;
    }
    if (fg & 8) extra |= A_BOLD;
    return 0;
  }
  if (sixteen_) return bg * 16 + fg;
  if (fg & 8) extra |= A_BOLD;
  return bg * 8 + (fg & 7);
}

void Terminal::paintNotice() {
  // Grey on black: pair 0 is black on black here.
  unsigned extra = 0;
  bkgdset(COLOR_PAIR(colors_ ? pairFor(0x07, extra) : 0));
  erase();
  curs_set(0);
  move(0, 0);
  for (const char* line : kTooSmallNotice) {
    addstr(line);
    addstr("\n");
  }
  addstr(("(now " + std::to_string(COLS) + " x " + std::to_string(LINES) + ")").c_str());
  refresh();
  bkgdset(COLOR_PAIR(0));
}

void Terminal::paint() {
  if (!active_) {
    // Back from a hand-off that failed after the terminal had been given back.
    refresh();
    active_ = true;
    setEndingSignals(true);
  }
  if (!largeEnough()) {
    paintNotice();
    return;
  }
  const Page& page = screen_.pages[screen_.shownPage & 1];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const Cell& cell = page[r][c];
      unsigned extra = 0;
      const int pair = pairFor(cell.attr, extra);
      const Glyph& glyph = glyphs_[cell.ch];
      const wchar_t text[2] = {glyph.ch, L'\0'};
      cchar_t cc;
      setcchar(&cc, text, extra | glyph.attrs, static_cast<short>(pair), nullptr);
      mvadd_wch(r, c, &cc);  // the bottom-right cell reports an error yet is drawn
    }
  }
  // Beyond the 80x25 page the terminal shows the border colour, as the screen's overscan does.
  unsigned extra = 0;
  const int borderPair =
      colors_ ? pairFor(static_cast<uint8_t>((screen_.border & 7) << 4), extra) : 0;
  cchar_t blank;
  wchar_t space[2] = {L' ', L'\0'};
  setcchar(&blank, space, A_NORMAL, static_cast<short>(borderPair), nullptr);
  for (int r = 0; r < LINES; ++r) {
    for (int c = r < kRows ? kColumns : 0; c < COLS; ++c) mvadd_wch(r, c, &blank);
  }
  const bool cursorShown = screen_.cursorVisible && screen_.cursorRow >= 1 &&
                           screen_.cursorRow <= kRows && screen_.cursorColumn >= 1 &&
                           screen_.cursorColumn <= kColumns;
  if (cursorShown) {
    move(screen_.cursorRow - 1, screen_.cursorColumn - 1);
    // The normal cursor, not the "very visible" one: on several terminals (screen, tmux) the
    // latter does not undo a hidden cursor.
    curs_set(1);
    if (!cursorStyled_) {
      if (char* style = capability("Ss")) putp(tiparm(style, kBlockCursorStyle));
      cursorStyled_ = true;
    }
  } else {
    curs_set(0);
  }
  refresh();
}

Key Terminal::Keys::waitKey() {
  for (;;) {
    terminal_.paint();
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    if (kind == ERR) {
      if (errno == EINTR) continue;
      throw EndOfInput{};  // the terminal has gone
    }
    // Keys typed while the notice covers the page would act on a screen nobody can see.
    if (!terminal_.largeEnough()) continue;
    if (kind == KEY_CODE_YES) {
      if (auto key = keyForTerminalCode(static_cast<int>(ch))) return *key;
      continue;
    }
    if (ch == kEsc) {
      if (auto key = afterEscape()) return *key;
      continue;
    }
    if (ch == L'\n') return Key::byte(kEnter);
    if (ch == 127) return Key::byte(kBackspace);
    if (auto byte = unicodeToCp437(static_cast<char32_t>(ch))) return Key::byte(*byte);
  }
}

std::optional<Key> Terminal::Keys::afterEscape() {
  std::u32string rest;
  // What curses gave back after the Esc is there at once; a lone Esc has nothing after it.
  timeout(0);
  while (!escapeSequenceComplete(rest)) {
    wint_t ch = 0;
    const int kind = get_wch(&ch);
    timeout(kEscapeDelayMs);
    if (kind == ERR) break;  // nothing more within the delay: the sequence ends here
    // A decoded key, or an Esc that does not end a command, begins the next key.
    const bool commandEnd = !rest.empty() && rest[0] == U']';
    if (kind == KEY_CODE_YES || (ch == kEsc && !commandEnd)) {
      if (kind == KEY_CODE_YES) {
        ungetch(static_cast<int>(ch));
      } else {
        unget_wch(ch);
      }
      break;
    }
    rest += static_cast<char32_t>(ch);
  }
  timeout(-1);
  if (rest.empty()) return Key::byte(kEsc);
  return std::nullopt;
}

void Terminal::Beeper::tone(int frequency, int ticks) {
  terminal_.paint();
  if (ticks <= 0) return;
  if (frequency != kSilentFrequency) beep();
  std::this_thread::sleep_for(
      std::chrono::milliseconds(static_cast<long>(ticks * 1000 / kTicksPerSecond)));
}

}  // namespace qb
