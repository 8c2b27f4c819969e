// Output templates: every number, date, amount and fixed-width column goes through one template
// language, so the screen, the printer and a disk file get the same characters, and the form
// editor can read values back from what a template wrote.
//
// Fields: "!" (first character), "\  \" (fixed text, backslashes included in the width), "&"
// (whole text), and number fields of "#" positions with an optional leading "$$", a point and
// decimal "#"s. "_" makes the next character literal; everything else is literal. Items are poured
// into the fields in order, the template starting again from its beginning while items remain;
// output stops at the first field left without an item.
//
// A template read once (CompiledTemplate) can be filled again and again without being read
// again: a report keeps its line template that way, since every line of it has the same one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qb {

// One value poured into a template: a 16-bit whole number, a double, or a code page 437 text.
// A text given as a string that lives on (a record's field, a literal) is only looked at, not
// copied; a text given as a temporary string is kept inside the item. Items are made for the
// call they are passed to: one that looks at a string must not outlive it.
struct TemplateItem {
  enum class Kind : uint8_t { Whole, Floating, Text };
  Kind kind;
  int whole = 0;
  double floating = 0.0;
  std::string_view text;

  TemplateItem(int v) : kind(Kind::Whole), whole(v) {}
  TemplateItem(double v) : kind(Kind::Floating), floating(v) {}
  TemplateItem(const char* v) : kind(Kind::Text), text(v) {}
  TemplateItem(std::string_view v) : kind(Kind::Text), text(v) {}
  TemplateItem(const std::string& v) : kind(Kind::Text), text(v) {}
  TemplateItem(std::string&& v) : kind(Kind::Text), kept_(std::move(v)), keeps_(true) {
    text = kept_;
  }
  TemplateItem(const TemplateItem& other) { *this = other; }
  TemplateItem& operator=(const TemplateItem& other) {
    if (this == &other) return *this;
    kind = other.kind;
    whole = other.whole;
    floating = other.floating;
    kept_ = other.kept_;
    keeps_ = other.keeps_;
    text = keeps_ ? std::string_view(kept_) : other.text;
    return *this;
  }

 private:
  std::string kept_;
  bool keeps_ = false;
};

// A template read once into its literals and fields.
class CompiledTemplate {
 public:
  explicit CompiledTemplate(std::string_view tmpl = {});
  const std::string& text() const { return text_; }
  // Appends to `out` what formatTemplate(text(), items) returns. Raises what formatTemplate
  // raises, and then leaves `out` as it was.
  void appendTo(std::string& out, std::span<const TemplateItem> items) const;

  enum class FieldKind : uint8_t { FirstCharacter, FixedText, WholeText, Number };
  struct Field {
    FieldKind kind = FieldKind::WholeText;
    int width = 0;     // fixed text: the width, backslashes included
    int before = 0;    // number: positions before the point, both "$$" characters included
    int decimals = 0;  // number: "#" positions after the point
    bool dollar = false;
    // The literal text written before the field, as a piece of literals_.
    uint32_t literalStart = 0;
    uint32_t literalLength = 0;
  };
  const std::vector<Field>& fields() const { return fields_; }

 private:
  std::string text_;
  std::string literals_;  // every literal, escapes resolved, one after another
  std::vector<Field> fields_;
  uint32_t trailingStart_ = 0;  // the literal after the last field
  uint32_t trailingLength_ = 0;
  size_t passRoom_ = 0;       // the most one pass writes, whole-text fields' texts left out
  bool countsTexts_ = false;  // a whole-text field: the items' texts add to the room
};

// The characters `tmpl` produces for `items`; never adds a line end of its own.
// Raises failure 5 for a template pass without a field or a number field over 24 positions,
// failure 13 when a text meets a number field or a number a text field, and failure 6 for a
// number that is not finite.
std::string formatTemplate(std::string_view tmpl, const std::vector<TemplateItem>& items);

// A whole number written on its own, outside a template: a blank (or the minus sign) before
// its digits and one blank after them. 12 gives " 12 ", -5 gives "-5 ".
std::string numberOnItsOwn(int value);

// For the tests that hold the quick rounding of amounts to the digit-exact one: `value` written
// by the one number field `shape` (such as "$$######.##"), as formatTemplate writes it, with
// the quick rounding where it decides the digits or with the exact one alone.
std::string formatNumberField(std::string_view shape, double value, bool exactOnly);
// Whether the quick rounding decides `magnitude` (not negative) to `decimals` decimals.
bool quickRoundingDecides(double magnitude, int decimals);

}  // namespace qb
