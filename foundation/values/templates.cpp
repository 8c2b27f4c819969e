// The template language. A template is read once into its literals (escapes resolved) and its
// fields; filling it pours the items into the fields in turn, writing the literal before each
// field, the literal between the last field and the first one when the template starts again,
// and after the last item the literal that follows its field.
//
// Numbers are rounded on their decimal digits, not their binary value: the shortest decimal text
// that reads back as the same double is rounded half away from zero, so 2.675 (held as
// 2.67499999...) still prints as 2.68, as a user who typed it expects. Making that text is the
// costly part of a report line, so an amount is first rounded from its binary value: whenever
// every decimal that reads back as the same double lies clearly on one side of the rounding
// boundary, that shortest text does too and rounds to the same digits, and it need not be made.
// Only a value next to a boundary (the 2.675s) or too large for the test takes the exact way.
//
// A number too wide for its field by one to four characters is written whole after a "%". Wider
// still, it is written after the "%" in exponent form: the sign, a mantissa with as many digits as
// the field has "#" positions (d.ddd, no point when there is only one), "E", the exponent's sign
// and at least two exponent digits, e.g. "%1.234E+08". The dollar sign is left out of this form.
#include "foundation/values/templates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "foundation/files/scope_guard.h"
#include "foundation/values/locations.h"

namespace qb {

namespace {

using Field = CompiledTemplate::Field;
using FieldKind = CompiledTemplate::FieldKind;

constexpr int kMaxNumberPositions = 24;

// The characters that may start a field or an escape.
constexpr auto kFieldOrEscapeStart = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : std::string_view("!&\\$#._")) table[c] = true;
  return table;
}();

bool startsFieldOrEscape(char c) { return kFieldOrEscapeStart[static_cast<unsigned char>(c)]; }

size_t countHashes(std::string_view t, size_t j) {
  size_t k = j;
  while (k < t.size() && t[k] == '#') ++k;
  return k - j;
}

bool pointThenHash(std::string_view t, size_t j) {
  return j + 1 < t.size() && t[j] == '.' && t[j + 1] == '#';
}

// Recognises a field starting at t[i]; `end` is the index just after it.
bool matchField(std::string_view t, size_t i, Field& f, size_t& end) {
  const char c = t[i];
  f = Field{};
  if (c == '!' || c == '&') {
    f.kind = c == '!' ? FieldKind::FirstCharacter : FieldKind::WholeText;
    end = i + 1;
    return true;
  }
  if (c == '\\') {
    size_t j = i + 1;
    while (j < t.size() && t[j] == ' ') ++j;
    if (j >= t.size() || t[j] != '\\') return false;
    f.kind = FieldKind::FixedText;
    f.width = static_cast<int>(j - i + 1);
    end = j + 1;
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
  end = j;
  return true;
}

// ---- numbers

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

// The exponent form after its "%", written from `p`; returns the end.
char* writeExponentForm(const Field& f, bool negative, double magnitude, char* p) {
  const int mantissaDigits = f.before - (f.dollar ? 2 : 0) + f.decimals;
  const Decimal d = decimalOf(magnitude);
  DigitRun run;
  int exponent = d.pointPos - 1;
  if (roundDigits(d, mantissaDigits, run)) ++exponent;  // carried: 9.99 became 10.0
  *p++ = '%';
  if (negative) *p++ = '-';
  *p++ = run.digits[0];
  if (mantissaDigits > 1) {
    *p++ = '.';
    std::memcpy(p, run.digits + 1, static_cast<size_t>(mantissaDigits - 1));
    p += mantissaDigits - 1;
  }
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  const int shown = exponent < 0 ? -exponent : exponent;
  if (shown < 10) *p++ = '0';
  return std::to_chars(p, p + 8, shown).ptr;
}

// n bytes (from sizeof(Word) to twice that) as two overlapping words, the first and the last.
template <typename Word>
void copyAsTwoWords(char* to, const char* from, size_t n) {
  Word head = 0, tail = 0;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Copies the short pieces a line is made of (most are below 16 characters) with a few moves
// instead of a call; returns the end.
inline char* copyShort(char* to, const char* from, size_t n) {
  if (n > 16) {
    std::memcpy(to, from, n);
  } else if (n >= 8) {
    copyAsTwoWords<uint64_t>(to, from, n);
  } else if (n >= 4) {
    copyAsTwoWords<uint32_t>(to, from, n);
  } else {
    for (size_t k = 0; k < n; ++k) to[k] = from[k];
  }
  return to + n;
}

// Literals are copied as one 16-byte move when they are that short, which most are (a blank or
// two between columns): the literals are stored with that much to spare after them, and the
// output is given that much room beyond what a fill writes.
constexpr size_t kLiteralMove = 16;

inline char* copyLiteral(char* to, const char* from, size_t n) {
  if (n <= kLiteralMove) {
    std::memcpy(to, from, kLiteralMove);
  } else {
    std::memcpy(to, from, n);
  }
  return to + n;
}

// A magnitude rounded to a field's decimals: its integer digits without leading zeros (none for
// a value below 1), then exactly `decimals` decimal digits, at `digits`.
struct Rounded {
  char buffer[400];
  const char* digits = buffer;
  int integerDigits = 0;
};

// The exact way: the shortest round-trip text of the magnitude, rounded on its digits.
void roundExactly(double magnitude, int decimals, Rounded& r) {
  const Decimal d = decimalOf(magnitude);
  DigitRun run;
  roundDigits(d, d.pointPos + decimals, run);
  // Split into integer and decimal digits, the decimals padded with leading zeros.
  const int decimalsHeld = run.count < decimals ? run.count : decimals;
  const int integerEnd = run.count - decimalsHeld;
  int integerStart = 0;
  while (integerStart < integerEnd && run.digits[integerStart] == '0') ++integerStart;
  int n = 0;
  for (int k = integerStart; k < integerEnd; ++k) r.buffer[n++] = run.digits[k];
  r.integerDigits = n;
  for (int k = decimalsHeld; k < decimals; ++k) r.buffer[n++] = '0';
  for (int k = integerEnd; k < run.count; ++k) r.buffer[n++] = run.digits[k];
  r.digits = r.buffer;
}

constexpr int kQuickMaxDecimals = 6;
constexpr double kPowersOfTen[kQuickMaxDecimals + 1] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
// 10^0 to 10^19, every power of ten a 64-bit whole number holds.
constexpr auto kWholePowersOfTen = [] {
  std::array<uint64_t, 20> powers{};
  uint64_t p = 1;
  for (uint64_t& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

constexpr int kDoubleFractionBits = 52;
constexpr uint64_t kExponentMask = 0x7FF;

// 2^(e-50) for a magnitude in [2^(e-1), 2^e), put together from its exponent bits; at least
// 2^-1022, which is more than enough for the smallest magnitudes.
double marginUnit(double magnitude) {
  const auto biased = static_cast<int64_t>(
      std::bit_cast<uint64_t>(magnitude) >> kDoubleFractionBits & kExponentMask);
  // e = biased - 1022, so 2^(e-50) has the biased exponent biased - 49.
  const int64_t unit = biased - 49 < 1 ? 1 : biased - 49;
  return std::bit_cast<double>(static_cast<uint64_t>(unit) << kDoubleFractionBits);
}

// The quick way: magnitude x 10^decimals rounded to a whole number from the binary value,
// when that provably gives what the exact way gives.
//
// Let m lie in [2^(e-1), 2^e). Every decimal that reads back as m (its shortest text among them)
// lies within half a unit in the last place, 2^(e-54), of m; the product x = m x 10^D is off
// the true one by at most half a unit of its own last place, below 2^(e-52) x 10^D. So the
// shortest text times 10^D lies within 1.25 x 2^(e-52) x 10^D of x. Where x's fraction is
// farther than `margin` (four times that bound) from one half, every such decimal rounds to the
// same whole number as x itself, with no tie to break: that is the exact way's result. The
// magnitude is kept below 2^40, so x stays far inside the doubles' exact whole numbers.
bool roundQuickly(double magnitude, int decimals, uint64_t& scaled) {
  if (decimals > kQuickMaxDecimals || !(magnitude < 0x1p40)) return false;
  const double margin = marginUnit(magnitude) * kPowersOfTen[decimals];
  if (margin >= 0.25) return false;
  const double x = magnitude * kPowersOfTen[decimals];
  const auto whole = static_cast<uint64_t>(x);  // x is not negative: this is its floor
  const double fraction = x - static_cast<double>(whole);
  if (std::fabs(fraction - 0.5) <= margin) return false;
  scaled = whole + (fraction > 0.5 ? 1 : 0);
  return true;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of `v` backwards, ending just before `end`.
inline void digitsBackwards(uint64_t v, char* end) {
  char* p = end;
  while (v >= 10) {
    const size_t pair = static_cast<size_t>(v % 100) * 2;
    v /= 100;
    p -= 2;
    p[0] = kDigitPairs[pair];
    p[1] = kDigitPairs[pair + 1];
  }
  if (v > 0) *--p = static_cast<char>('0' + v);
}

// The number of decimal digits of v (none for 0): from its bit length, 1233 / 4096 being just
// above log10(2), then one comparison.
inline int digitCount(uint64_t v) {
  if (v == 0) return 0;
  const int guess = ((64 - std::countl_zero(v)) * 1233) >> 12;
  return guess + (v >= kWholePowersOfTen[static_cast<size_t>(guess)] ? 1 : 0);
}

// Where a number stands in its field: a "%" when it is too wide by one to four characters
// (excess > 0), otherwise blanks before it, and a 0 before the point when it has no integer
// digits and the field has room for one.
struct Placement {
  int excess = 0;
  bool zeroDigit = false;
  int blanks = 0;
};

inline Placement placeNumber(const Field& f, bool negative, int integerDigits) {
  Placement at;
  int needed = integerDigits + (f.dollar ? 1 : 0) + (negative ? 1 : 0);
  at.excess = needed - f.before;
  if (at.excess <= 0) {
    at.zeroDigit = integerDigits == 0 && needed < f.before;
    if (at.zeroDigit) ++needed;
    at.blanks = f.before - needed;
  }
  return at;
}

// The "%" or the blanks, the sign, the dollar sign and the 0 before the point, from `p` on,
// which has room for a whole field: the blanks are written as a full field's worth and the
// number over them.
inline char* writeNumberStart(const Field& f, bool negative, const Placement& at, char* p) {
  if (at.excess > 0) {
    *p++ = '%';
  } else {
    std::memset(p, ' ', kMaxNumberPositions);
    p += at.blanks;
  }
  if (negative) *p++ = '-';
  if (f.dollar) *p++ = '$';
  if (at.zeroDigit) *p++ = '0';
  return p;
}

// A number from the digits of the exact way.
char* writeRounded(const Field& f, bool negative, double magnitude, const Rounded& r, char* p) {
  const Placement at = placeNumber(f, negative, r.integerDigits);
  if (at.excess >= 5) return writeExponentForm(f, negative, magnitude, p);
  p = writeNumberStart(f, negative, at, p);
  for (int k = 0; k < r.integerDigits; ++k) *p++ = r.digits[k];
  if (f.decimals > 0) {
    *p++ = '.';
    for (int k = 0; k < f.decimals; ++k) *p++ = r.digits[r.integerDigits + k];
  }
  return p;
}

// A number from `scaled`, its magnitude times 10^decimals rounded (decimals <= 6). Its integer
// digits are counted from the digits of `scaled`, so where it stands is known before anything
// is written; then every digit is written backwards from the end of the field, two at a time,
// the point put in on the way. Taking the decimals off by divisions by 100 and 10, which compile
// to multiplications, spares a division by 10^decimals, known only at run time and one of the
// slowest instructions there is.
inline char* writeScaled(const Field& f, bool negative, double magnitude, uint64_t scaled,
                         char* p) {
  const int digits = digitCount(scaled);
  const int integerDigits = digits > f.decimals ? digits - f.decimals : 0;
  const Placement at = placeNumber(f, negative, integerDigits);
  if (at.excess >= 5) return writeExponentForm(f, negative, magnitude, p);
  char* const integerStart = writeNumberStart(f, negative, at, p);
  char* const end = integerStart + integerDigits + (f.decimals > 0 ? 1 + f.decimals : 0);
  char* q = end;
  uint64_t v = scaled;
  int decimals = f.decimals;
  for (; decimals >= 2; decimals -= 2, v /= 100) {
    const size_t pair = static_cast<size_t>(v % 100) * 2;
    q -= 2;
    q[0] = kDigitPairs[pair];
    q[1] = kDigitPairs[pair + 1];
  }
  if (decimals == 1) {
    *--q = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  if (f.decimals > 0) *--q = '.';
  digitsBackwards(v, q);
  return end;
}

inline void checkNumberField(const Field& f) {
  if (f.before + f.decimals > kMaxNumberPositions) throw Failure(code::IllegalFunctionCall);
}

char* formatNumber(const Field& f, double value, bool exactOnly, char* p) {
  checkNumberField(f);
  // Arithmetic that left the range of doubles is an overflow, not something to print.
  if (!std::isfinite(value)) throw Failure(code::Overflow);
  const bool negative = value < 0;  // the sign survives rounding to zero
  const double magnitude = std::fabs(value);
  uint64_t scaled = 0;
  if (!exactOnly && roundQuickly(magnitude, f.decimals, scaled))
    return writeScaled(f, negative, magnitude, scaled, p);
  Rounded r;
  roundExactly(magnitude, f.decimals, r);
  return writeRounded(f, negative, magnitude, r, p);
}

// A whole number is exact in a double and is its own shortest text: its digits are the
// rounded digits at once.
inline char* formatWhole(const Field& f, int value, char* p) {
  if (f.decimals > kQuickMaxDecimals) return formatNumber(f, static_cast<double>(value), false, p);
  checkNumberField(f);
  // Most of a report's columns: a number that fits a field of whole positions, right-aligned
  // over blanks (a zero as "0").
  if (f.decimals == 0 && !f.dollar && value >= 0 && f.before < 20 &&
      static_cast<uint64_t>(value) < kWholePowersOfTen[static_cast<size_t>(f.before)]) {
    std::memset(p, ' ', kMaxNumberPositions);
    char* const end = p + f.before;
    digitsBackwards(static_cast<uint64_t>(value), end);
    if (value == 0) end[-1] = '0';
    return end;
  }
  const bool negative = value < 0;
  const uint64_t magnitude =
      negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  return writeScaled(f, negative, static_cast<double>(magnitude),
                     magnitude * kWholePowersOfTen[static_cast<size_t>(f.decimals)], p);
}

inline char* formatText(const Field& f, std::string_view text, char* p) {
  switch (f.kind) {
    case FieldKind::FirstCharacter:
      *p = text.empty() ? ' ' : text[0];
      return p + 1;
    case FieldKind::FixedText: {
      const size_t width = static_cast<size_t>(f.width);
      if (text.size() >= width) return copyShort(p, text.data(), width);
      p = copyShort(p, text.data(), text.size());
      std::memset(p, ' ', width - text.size());
      return p + (width - text.size());
    }
    default:
      return copyShort(p, text.data(), text.size());
  }
}

// The most characters a field writes from where it starts, the blanks a number field lays down
// under its digits included; a whole-text field adds its text's length.
size_t roomFor(const Field& f) {
  switch (f.kind) {
    case FieldKind::FirstCharacter:
      return 1;
    case FieldKind::FixedText:
      return static_cast<size_t>(f.width);
    case FieldKind::WholeText:
      return 0;
    case FieldKind::Number:
      // "%", sign, mantissa, point, "E", the exponent's sign and up to three digits; or the
      // "%" and up to four characters over the field's width.
      return static_cast<size_t>(
          std::max(kMaxNumberPositions, std::min(f.before + f.decimals, kMaxNumberPositions) + 8));
  }
  return 0;
}

// Writes `item` through `f` from `p`, which has roomFor(f) characters (and the item's text
// length) of room; returns the end.
inline char* pour(const Field& f, const TemplateItem& item, char* p) {
  const bool textItem = item.kind == TemplateItem::Kind::Text;
  if (textItem != (f.kind != FieldKind::Number)) throw Failure(code::TypeMismatch);
  if (textItem) return formatText(f, item.text, p);
  if (item.kind == TemplateItem::Kind::Whole) return formatWhole(f, item.whole, p);
  return formatNumber(f, item.floating, /*exactOnly=*/false, p);
}

}  // namespace

CompiledTemplate::CompiledTemplate(std::string_view tmpl) : text_(tmpl) {
  const std::string_view t = text_;
  uint32_t literalStart = 0;
  size_t pos = 0;
  while (pos < t.size()) {
    // Characters that can never start a field or an escape are copied as one run.
    size_t run = pos;
    while (run < t.size() && !startsFieldOrEscape(t[run])) ++run;
    literals_.append(t.substr(pos, run - pos));
    pos = run;
    if (pos == t.size()) break;
    Field field;
    size_t end = 0;
    if (matchField(t, pos, field, end)) {
      field.literalStart = literalStart;
      field.literalLength = static_cast<uint32_t>(literals_.size()) - literalStart;
      fields_.push_back(field);
      literalStart = static_cast<uint32_t>(literals_.size());
      pos = end;
      continue;
    }
    // A literal; an escaped character counts as one.
    if (t[pos] == '_' && pos + 1 < t.size()) ++pos;
    literals_ += t[pos];
    ++pos;
  }
  trailingStart_ = literalStart;
  trailingLength_ = static_cast<uint32_t>(literals_.size()) - literalStart;
  passRoom_ = literals_.size();
  for (const Field& field : fields_) {
    passRoom_ += roomFor(field);
    if (field.kind == FieldKind::WholeText) countsTexts_ = true;
  }
  literals_.append(kLiteralMove, '\0');
}

// The output is grown once by the most a fill can write and the fields write into it directly;
// what was not used is cut off at the end.
void CompiledTemplate::appendTo(std::string& out, std::span<const TemplateItem> items) const {
  // A pass over the template without a field is a bad template, with or without items.
  if (fields_.empty()) throw Failure(code::IllegalFunctionCall);
  const size_t before = out.size();
  const size_t passes = items.empty() ? 1 : (items.size() + fields_.size() - 1) / fields_.size();
  size_t room = passes * passRoom_ + kLiteralMove;
  if (countsTexts_) {
    for (const TemplateItem& item : items) room += item.text.size();
  }
  out.resize(before + room);
  // A failed pass leaves `out` as it found it.
  ScopeExit cutBack([&] { out.resize(before); });
  char* p = out.data() + before;
  // Held in locals: the characters written could alias the members as far as the compiler
  // knows, which would have it read them again after every character.
  const char* const literals = literals_.data();
  const Field* const fields = fields_.data();
  const size_t fieldCount = fields_.size();
  const char* const trailing = literals + trailingStart_;
  const size_t trailingLength = trailingLength_;
  size_t next = 0;  // the field the next item goes into
  for (const TemplateItem& item : items) {
    if (next == fieldCount) {
      // The end of the template starts it again from its beginning.
      p = copyLiteral(p, trailing, trailingLength);
      next = 0;
    }
    const Field& field = fields[next];
    p = copyLiteral(p, literals + field.literalStart, field.literalLength);
    p = pour(field, item, p);
    ++next;
  }
  // The literals after the last filled field, up to the next field or the template's end.
  if (next == fieldCount) {
    p = copyLiteral(p, trailing, trailingLength);
  } else {
    p = copyLiteral(p, literals + fields[next].literalStart, fields[next].literalLength);
  }
  cutBack.dismiss();
  out.resize(static_cast<size_t>(p - out.data()));
}

// Reads the template as it fills it, one field at a time, without the compiled form: the plain
// reading a compiled template's output is held to.
std::string formatTemplate(std::string_view tmpl, const std::vector<TemplateItem>& items) {
  std::string out;
  auto item = items.begin();
  bool passHasField = false;
  size_t pos = 0;
  for (;;) {
    if (pos == tmpl.size()) {
      if (!passHasField) throw Failure(code::IllegalFunctionCall);
      if (item == items.end()) break;
      pos = 0;
      passHasField = false;
      continue;
    }
    Field field;
    size_t end = 0;
    if (startsFieldOrEscape(tmpl[pos]) && matchField(tmpl, pos, field, end)) {
      passHasField = true;
      if (item == items.end()) break;
      const size_t at = out.size();
      out.resize(at + roomFor(field) + item->text.size());
      out.resize(static_cast<size_t>(pour(field, *item, out.data() + at) - out.data()));
      ++item;
      pos = end;
      continue;
    }
    // A literal; an escaped character counts as one.
    if (tmpl[pos] == '_' && pos + 1 < tmpl.size()) ++pos;
    out += tmpl[pos];
    ++pos;
  }
  return out;
}

std::string numberOnItsOwn(int value) {
  const long v = value;
  return (v < 0 ? "-" : " ") + std::to_string(v < 0 ? -v : v) + " ";
}

std::string formatNumberField(std::string_view shape, double value, bool exactOnly) {
  const CompiledTemplate compiled(shape);
  const auto& fields = compiled.fields();
  if (fields.empty() || fields[0].kind != FieldKind::Number) throw Failure(code::TypeMismatch);
  std::string out(roomFor(fields[0]), ' ');
  out.resize(
      static_cast<size_t>(formatNumber(fields[0], value, exactOnly, out.data()) - out.data()));
  return out;
}

bool quickRoundingDecides(double magnitude, int decimals) {
  uint64_t scaled = 0;
  return roundQuickly(magnitude, decimals, scaled);
}

}  // namespace qb
