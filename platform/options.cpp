// Command-line parsing. Options take their value as the following argument.
#include "platform/options.h"

#include <cctype>

namespace qb {
namespace {

// Turns the argument list into one Options value in a single left-to-right pass. The first
// argument that is unknown, lacks its value or fails its check throws UsageError, so no partly
// filled result is returned. Dates and printer timeouts go through helpers that only report
// failure, by false or -1, and the parser words the message. Of the date pattern here only the
// length is used; the positions of dashes and digits are fixed in the date check.
constexpr std::string_view kDateFormat = "MM-DD-YYYY";
constexpr int kMostPrinterSeconds = 86400;

// Does no checking itself: the range must lie inside the string and hold only decimal digits,
// which isValidDate makes sure of first.
int digits(const std::string& s, size_t from, size_t count) {
  int v = 0;
  for (size_t i = from; i < from + count; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// Seconds as a decimal number above 0 and at most a day, to whole milliseconds; -1 otherwise.
int millisecondsFromSeconds(const std::string& text) {
  int whole = 0, fraction = 0, scale = 1000;
  size_t i = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    whole = whole * 10 + (text[i] - '0');
    // Stopping inside the loop keeps a long run of digits from overflowing int.
    if (whole > kMostPrinterSeconds) return -1;
  }
  const bool hasWhole = i > 0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
      // Each digit weighs a tenth of the one before: "2.5" adds 5 * 100 to 2000 and gives 2500.
      // After three digits scale is 1 and further ones are read but dropped, so "0.0005" comes to
      // 0 and is refused below.
      if (scale > 1) fraction += (text[i] - '0') * (scale /= 10);
    }
  }
  // An untouched scale means no digit followed the point, so "" and "." fail while "5." and ".5"
  // pass.
  if (!hasWhole && scale == 1000) return -1;
  if (i != text.size()) return -1;
  const int ms = whole * 1000 + fraction;
  return ms > 0 && ms <= kMostPrinterSeconds * 1000 ? ms : -1;
}

}  // namespace

// The month must be 1 to 12, as it indexes the table; isValidDate tests that before calling.
int daysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

bool isValidDate(const std::string& d) {
  if (d.size() != kDateFormat.size() || d[2] != '-' || d[5] != '-') return false;
  for (size_t i : {0, 1, 3, 4, 6, 7, 8, 9}) {
    if (!std::isdigit(static_cast<unsigned char>(d[i]))) return false;
  }
  const int month = digits(d, 0, 2), day = digits(d, 3, 2), year = digits(d, 6, 4);
  return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(month, year);
}

Options parseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Advances the loop's own index, so the value is not then read as an option. Whatever comes
    // next is taken, even text starting with dashes.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
      return args[++i];
    };
    if (name == "--keys") {
      o.keysFile = value();
    } else if (name == "--dump") {
      o.dumpFile = value();
    } else if (name == "--dump-attrs") {
      o.dumpAttrs = true;
    } else if (name == "--dump-tones") {
      o.dumpTones = true;
    } else if (name == "--sound-log") {
      o.soundLog = value();
    } else if (name == "--graphing-program") {
      const std::string& v = value();
      if (v.empty() || v.back() == '/') {
        throw UsageError("--graphing-program wants the path of a program, not '" + v + "'");
      }
      o.graphingProgram = v;
    } else if (name == "--mono") {
      o.mono = true;
    } else if (name == "--today") {
      const std::string& d = value();
      if (!isValidDate(d)) throw UsageError("--today wants a date as MM-DD-YYYY, not '" + d + "'");
      o.today = d;
    } else if (name == "--drive") {
      const std::string& v = value();
      const char letter =
          v.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(v[0])));
      if (v.size() < 3 || v[1] != '=' || letter < 'A' || letter > 'F') {
        throw UsageError("--drive wants X=DIR with a drive letter A-F, not '" + v + "'");
      }
      // The letter is stored in upper case, and a repeated drive replaces the earlier directory.
      o.drives[letter] = v.substr(2);
    } else if (name == "--printer") {
      const std::string& v = value();
      if (v.size() < 3 || v[1] != '=' || v[0] < '1' || v[0] > '3' || v.substr(2) == "|") {
        throw UsageError("--printer wants N=TARGET with a port 1-3, not '" + v + "'");
      }
      o.printers[v[0] - '0'] = v.substr(2);
    } else if (name == "--printer-timeout") {
      const std::string& v = value();
      o.printerTimeoutMs = millisecondsFromSeconds(v);
      if (o.printerTimeoutMs < 0) {
        throw UsageError("--printer-timeout wants seconds above 0 (such as 10 or 2.5), not '" + v +
                         "'");
      }
    } else {
      throw UsageError("unknown argument '" + name + "'");
    }
  }
  return o;
}

}  // namespace qb
