// The template language. A call walks the template once per field it fills, copying literals as it
// goes, so the cost is one pass over the template per item and one output string.
//
// Numbers are rounded on their decimal digits, not their binary value: the shortest decimal text
// that reads back as the same double is rounded half away from zero, so 2.675 (held as
// 2.67499999...) still prints as 2.68, as a user who typed it expects.
//
// A number too wide for its field by one to four characters is written whole after a "%". Wider
// still, it is written after the "%" in exponent form: the sign, a mantissa with as many digits as
// the field has "#" positions (d.ddd, no point when there is only one), "E", the exponent's sign
// and at least two exponent digits, e.g. "%1.234E+08". The dollar sign is left out of this form.
#include "foundation/templates.h"

#include <array>
#include <charconv>
#include <cmath>

#include "foundation/locations.h"

namespace qb {

namespace {

constexpr int kMaxNumberPositions = 24;

// The characters that may start a field or an escape.
constexpr auto kFieldOrEscapeStart = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : std::string_view("!&\\$#._")) table[c] = true;
  return table;
}();

bool startsFieldOrEscape(char c) { return kFieldOrEscapeStart[static_cast<unsigned char>(c)]; }

enum class FieldKind : uint8_t { FirstCharacter, FixedText, WholeText, Number };

struct Field {
  FieldKind kind = FieldKind::WholeText;
  size_t end = 0;    // template index just after the field
  int width = 0;     // fixed text: the width, backslashes included
  int before = 0;    // number: positions before the point, both "$$" characters included
  int decimals = 0;  // number: "#" positions after the point
  bool dollar = false;
};

size_t countHashes(std::string_view t, size_t j) {
  size_t k = j;
  while (k < t.size() && t[k] == '#') ++k;
  return k - j;
}

bool pointThenHash(std::string_view t, size_t j) {
  return j + 1 < t.size() && t[j] == '.' && t[j + 1] == '#';
}

// Recognises a field starting at t[i].
bool matchField(std::string_view t, size_t i, Field& f) {
  const char c = t[i];
  f = Field{};
  if (c == '!' || c == '&') {
    f.kind = c == '!' ? FieldKind::FirstCharacter : FieldKind::WholeText;
    f.end = i + 1;
    return true;
  }
  if (c == '\\') {
    size_t j = i + 1;
    while (j < t.size() && t[j] == ' ') ++j;
    if (j >= t.size() || t[j] != '\\') return false;
    f.kind = FieldKind::FixedText;
    f.width = static_cast<int>(j - i + 1);
    f.end = j + 1;
    return true;
  }
  size_t j = i;
  if (c == '$') {
    if (i + 2 >= t.size() || t[i + 1] != '$') return false;
    if (t[i + 2] != '#' && !pointThenHash(t, i + 2)) return false;
    f.dollar = true;
    f.before = 2;
    j = i + 2;
  } else if (c != '#' && !pointThenHash(t, i)) {
    return false;
  }
  f.kind = FieldKind::Number;
  size_t n = countHashes(t, j);
  f.before += static_cast<int>(n);
  j += n;
  if (pointThenHash(t, j)) {
    n = countHashes(t, j + 1);
    f.decimals = static_cast<int>(n);
    j += 1 + n;
  }
  f.end = j;
  return true;
}

// Copies the literal at t[i] (an escaped character counts as one) and returns the next index.
size_t copyLiteral(std::string_view t, size_t i, std::string& out) {
  if (t[i] == '_' && i + 1 < t.size()) {
    out += t[i + 1];
    return i + 2;
  }
  out += t[i];
  return i + 1;
}

// The decimal digits of a magnitude: value = 0.d1d2d3... x 10^pointPos, no leading zero digit
// except for the value zero.
struct Decimal {
  char digits[32];  // the shortest round-trip form has at most 17 significant digits
  int count = 0;
  int pointPos = 0;
};

Decimal decimalOf(double magnitude) {
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
  Decimal d;
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p) {
    if (*p != '.') d.digits[d.count++] = *p;
  }
  int exponent = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exponent);
  d.pointPos = exponent + 1;
  return d;
}

// A run of decimal digits, most significant first, built by rounding.
struct DigitRun {
  char digits[400];  // enough for the largest double plus the widest decimal part
  int count = 0;
};

// Rounds `d` to `keep` leading digits (counted from the start of its digit string; <= 0 keeps
// none), half away from zero, padding with zeros when `keep` exceeds the digits held. Returns
// whether the rounding carried into a new leading digit.
bool roundDigits(const Decimal& d, int keep, DigitRun& run) {
  run.count = 0;
  if (keep < 0) return false;
  const bool up = keep < d.count && d.digits[keep] >= '5';
  for (int k = 0; k < keep; ++k) run.digits[run.count++] = k < d.count ? d.digits[k] : '0';
  if (!up) return false;
  for (int k = run.count - 1; k >= 0; --k) {
    if (run.digits[k] != '9') {
      ++run.digits[k];
      return false;
    }
    run.digits[k] = '0';
  }
  // Every kept digit was a 9 (or none was kept): the carry makes a new leading 1.
  for (int k = run.count; k > 0; --k) run.digits[k] = run.digits[k - 1];
  run.digits[0] = '1';
  ++run.count;
  return true;
}

void appendExponentForm(double magnitude, bool negative, int mantissaDigits, std::string& out) {
  const Decimal d = decimalOf(magnitude);
  DigitRun run;
  int exponent = d.pointPos - 1;
  if (roundDigits(d, mantissaDigits, run)) ++exponent;  // carried: 9.99 became 10.0
  if (negative) out += '-';
  out += run.digits[0];
  if (mantissaDigits > 1) {
    out += '.';
    out.append(run.digits + 1, static_cast<size_t>(mantissaDigits - 1));
  }
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  char buf[8];
  const auto res = std::to_chars(buf, buf + sizeof buf, exponent < 0 ? -exponent : exponent);
  if (res.ptr - buf < 2) out += '0';
  out.append(buf, res.ptr);
}

void formatNumber(const Field& f, double value, std::string& out) {
  if (f.before + f.decimals > kMaxNumberPositions) throw Failure(code::IllegalFunctionCall);
  // Arithmetic that left the range of doubles is an overflow, not something to print.
  if (!std::isfinite(value)) throw Failure(code::Overflow);
  const bool negative = value < 0;  // the sign survives rounding to zero
  const double magnitude = std::fabs(value);

  // N = magnitude x 10^decimals rounded, as digits; integer digits are all but the last D.
  const Decimal d = decimalOf(magnitude);
  DigitRun run;
  roundDigits(d, d.pointPos + f.decimals, run);
  // Split into integer and decimal digits, the decimals padded with leading zeros.
  const int decimalsHeld = run.count < f.decimals ? run.count : f.decimals;
  const int integerEnd = run.count - decimalsHeld;
  int integerStart = 0;
  while (integerStart < integerEnd && run.digits[integerStart] == '0') ++integerStart;
  const int integerDigits = integerEnd - integerStart;

  int needed = integerDigits + (f.dollar ? 1 : 0) + (negative ? 1 : 0);
  const int excess = needed - f.before;
  if (excess >= 5) {
    out += '%';
    appendExponentForm(magnitude, negative, f.before - (f.dollar ? 2 : 0) + f.decimals, out);
    return;
  }
  bool zeroDigit = false;
  if (excess > 0) {
    out += '%';
  } else {
    zeroDigit = integerDigits == 0 && needed < f.before;
    if (zeroDigit) ++needed;
    out.append(static_cast<size_t>(f.before - needed), ' ');
  }
  if (negative) out += '-';
  if (f.dollar) out += '$';
  if (zeroDigit) out += '0';
  out.append(run.digits + integerStart, static_cast<size_t>(integerDigits));
  if (f.decimals > 0) {
    out += '.';
    out.append(static_cast<size_t>(f.decimals - decimalsHeld), '0');
    out.append(run.digits + integerEnd, static_cast<size_t>(decimalsHeld));
  }
}

void formatText(const Field& f, const std::string& text, std::string& out) {
  switch (f.kind) {
    case FieldKind::FirstCharacter:
      out += text.empty() ? ' ' : text[0];
      break;
    case FieldKind::FixedText: {
      const size_t width = static_cast<size_t>(f.width);
      if (text.size() >= width) {
        out.append(text, 0, width);
      } else {
        out += text;
        out.append(width - text.size(), ' ');
      }
      break;
    }
    default:
      out += text;
      break;
  }
}

void pour(const Field& f, const TemplateItem& item, std::string& out) {
  const bool textItem = item.kind == TemplateItem::Kind::Text;
  if (textItem != (f.kind != FieldKind::Number)) throw Failure(code::TypeMismatch);
  if (textItem) {
    formatText(f, item.text, out);
  } else {
    formatNumber(
        f, item.kind == TemplateItem::Kind::Whole ? static_cast<double>(item.whole) : item.floating,
        out);
  }
}

}  // namespace

std::string formatTemplate(std::string_view tmpl, const std::vector<TemplateItem>& items) {
  std::string out;
  out.reserve(tmpl.size() + 16);
  size_t pos = 0;
  Field field;
  // Copies literals up to the next field. With `wrap`, the end of the template starts a new pass
  // from its beginning; a pass that started there and found nothing means there is no field.
  auto nextField = [&](bool wrap) -> bool {
    for (;;) {
      const bool freshPass = pos == 0;
      while (pos < tmpl.size()) {
        // Characters that can never start a field or an escape are copied as one run.
        size_t run = pos;
        while (run < tmpl.size() && !startsFieldOrEscape(tmpl[run])) ++run;
        out.append(tmpl.data() + pos, run - pos);
        pos = run;
        if (pos == tmpl.size()) break;
        if (matchField(tmpl, pos, field)) return true;
        pos = copyLiteral(tmpl, pos, out);
      }
      if (freshPass) throw Failure(code::IllegalFunctionCall);
      if (!wrap) return false;
      pos = 0;
    }
  };

  if (items.empty()) {
    nextField(false);
    return out;
  }
  for (const TemplateItem& item : items) {
    nextField(true);
    pour(field, item, out);
    pos = field.end;
  }
  // The literals after the last filled field, up to the next field or the template's end.
  if (pos < tmpl.size()) nextField(false);
  return out;
}

std::string numberOnItsOwn(int value) {
  const long v = value;
  return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " ";
}

}  // namespace qb
