// LibOFX reads the file in a process of its own, the OFX reader (exchange/ofx_reader/), which
// hands on what its callbacks gave (exchange/libofx_reading.h); every judgement is made here,
// once the reading is over, so that the file is refused or read as a whole. The program is
// linked statically and never loads LibOFX, OpenSP and the shared C++ runtime they bring: a
// library with a C library of its own cannot be loaded into it, and no other run pays for them.
//
// Before LibOFX sees a file its elements are counted as they nest: the SGML parser under LibOFX
// slows down with the square of the elements it holds open, so that a file of a few thousand
// elements that never close (a repeated or unknown one) would keep it busy for minutes.
#include "exchange/ofx_statement.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "exchange/import_rules.h"
#include "exchange/libofx_reading.h"
#include "foundation/files/scope_guard.h"
#include "foundation/values/dates.h"
#include "foundation/values/text.h"
#include "platform/cp437.h"
#include "platform/failure.h"
#include "platform/own_programs.h"
#include "platform/transliterate.h"

namespace qb {
namespace {

constexpr size_t kHeaderSearch = 4096;  // how far into a file its OFX header is looked for
// Elements open at once, far beyond a real statement's: with OFX 1's elements that are never
// closed counted as open until the aggregate around them closes, one reaches some twenty.
constexpr size_t kDeepestNesting = 256;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Where `what` (upper case) is found in `text` from `from` on, ignoring letter case.
size_t findNoCase(std::string_view text, std::string_view what, size_t from = 0) {
  for (size_t i = from; i + what.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < what.size() && upper(text[i + k]) == what[k]) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

int linesIn(std::string_view text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// ------------------------------------------------------------------ the file's nesting
// The elements of SGML or XML as they open and close, without the DTD that says which of
// OFX 1's elements close themselves: every start tag opens one (a tag ending "/>" aside), an end
// tag closes the innermost open element of its name and every element opened inside it, and
// an end tag of no open element is passed over. Declarations, comments and processing
// instructions open nothing.
void checkNesting(std::string_view text, const std::string& file) {
  std::vector<std::string> open;  // names in upper case, the innermost last
  std::map<std::string, int> openByName;
  auto closeInnermost = [&] {
    const auto it = openByName.find(open.back());
    if (--it->second == 0) openByName.erase(it);
    open.pop_back();
  };
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    if (at + 1 < text.size() && (text[at + 1] == '!' || text[at + 1] == '?')) {
      const std::string_view close = text.substr(at).starts_with("<!--") ? "-->" : ">";
      at = text.find(close, at + 1);
      if (at == std::string_view::npos) break;
      continue;
    }
    const bool endTag = at + 1 < text.size() && text[at + 1] == '/';
    size_t end = at + 1 + endTag;
    std::string name;
    for (; end < text.size() && text[end] != '>' && text[end] != '<' && text[end] != '/' &&
           !std::isspace(static_cast<unsigned char>(text[end]));
         ++end) {
      name += upper(text[end]);
    }
    if (name.empty()) continue;
    if (endTag) {
      if (!openByName.contains(name)) continue;
      while (open.back() != name) closeInnermost();
      closeInnermost();
      continue;
    }
    while (end < text.size() && text[end] != '>' && text[end] != '<') ++end;
    if (end < text.size() && text[end] == '>' && text[end - 1] == '/') continue;  // <NAME/>
    openByName[name]++;
    open.push_back(std::move(name));
    if (open.size() > kDeepestNesting) {
      throw importErrorAt(file, 1 + linesIn(text.substr(0, at)),
                          "elements nested more than " + std::to_string(kDeepestNesting) +
                              " deep, as in no bank statement: not an OFX or QFX statement");
    }
  }
}

// ------------------------------------------------------------------ the file's own text
struct WrittenTransaction {
  int line = 0;
  std::string id;
  std::string datePosted;
  std::string amount;
  std::string type;         // TRNTYPE
  std::string checkNumber;  // CHECKNUM in full: LibOFX cuts it to 12 characters
  bool used = false;
};

// The value of the element `tag` ("<FITID>") inside [from, to): its text up to the next markup
// or line end, without blanks around it.
std::string elementValue(std::string_view text, std::string_view tag, size_t from, size_t to) {
  const size_t at = findNoCase(text.substr(0, to), tag, from);
  if (at == std::string_view::npos) return {};
  size_t start = at + tag.size(), end = start;
  while (end < to && text[end] != '<' && text[end] != '\n' && text[end] != '\r') ++end;
  while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(start, end - start));
}

std::vector<WrittenTransaction> writtenTransactions(std::string_view text) {
  constexpr std::string_view kOpen = "<STMTTRN>";
  std::vector<WrittenTransaction> found;
  int line = 1;
  size_t counted = 0;  // lines are counted up to here
  for (size_t at = findNoCase(text, kOpen); at != std::string_view::npos;) {
    for (; counted < at; ++counted) line += text[counted] == '\n';
    const size_t next = findNoCase(text, kOpen, at + kOpen.size());
    // Looked for only up to the next transaction, which keeps a file of transactions that are
    // never closed from being searched to its end for each of them.
    const size_t close = findNoCase(text.substr(0, next), "</STMTTRN>", at);
    const size_t end = std::min(next, close == std::string_view::npos ? text.size() : close);
    const size_t to = std::min(end, text.size());
    found.push_back(
        {line, elementValue(text, "<FITID>", at, to), elementValue(text, "<DTPOSTED>", at, to),
         elementValue(text, "<TRNAMT>", at, to), elementValue(text, "<TRNTYPE>", at, to),
         elementValue(text, "<CHECKNUM>", at, to)});
    at = next;
  }
  return found;
}

// ------------------------------------------------------------------ the file as a whole
// A statement ends with </OFX> (OFX 1 and 2 alike): a file without it was cut short, and what
// LibOFX reads of it is a part of a statement, or none, never the statement.
void requireWholeStatement(std::string_view text, const std::string& file) {
  if (findNoCase(text, "<OFX>") == std::string_view::npos) return;  // no statement at all
  if (findNoCase(text, "</OFX>") != std::string_view::npos) return;
  throw importErrorAt(file, 1 + linesIn(text),
                      "the statement ends before its end (no closing </OFX>): the file was cut "
                      "short; download it again");
}

// The message sets of a file (SIGNONMSGSRSV1, BANKMSGSRSV1, ...) in words, for a file that holds
// no account the import can take.
std::string messageSetsIn(std::string_view text) {
  static const std::map<std::string, std::string> kWords = {
      {"SIGNONMSGSRSV1", "a sign-on"},
      {"SIGNUPMSGSRSV1", "a list of accounts"},
      {"BANKMSGSRSV1", "bank messages"},
      {"CREDITCARDMSGSRSV1", "card messages"},
      {"INVSTMTMSGSRSV1", "investment messages"},
      {"INTERXFERMSGSRSV1", "transfers"},
      {"WIREXFERMSGSRSV1", "wire transfers"},
      {"BILLPAYMSGSRSV1", "bill payments"},
      {"EMAILMSGSRSV1", "e-mail"},
      {"SECLISTMSGSRSV1", "a list of securities"},
      {"PRESDIRMSGSRSV1", "a bill presentment directory"},
      {"PRESDLVMSGSRSV1", "bill presentment"},
      {"PROFMSGSRSV1", "the bank's profile"},
  };
  std::vector<std::string> found;
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
    size_t end = at + 1;
    std::string name;
    for (; end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) ||
                                 text[end] == '.' || text[end] == '_');
         ++end) {
      name += upper(text[end]);
    }
    if (end >= text.size() || text[end] != '>' || !name.ends_with("MSGSRSV1")) continue;
    const auto it = kWords.find(name);
    const std::string words =
        (it != kWords.end() ? it->second + " " : std::string()) + "(" + name + ")";
    if (std::find(found.begin(), found.end(), words) == found.end()) found.push_back(words);
  }
  if (found.empty()) return "nothing but its header";
  std::string out = "only ";
  for (size_t i = 0; i < found.size(); ++i) {
    out += i == 0 ? "" : i + 1 == found.size() ? " and " : ", ";
    out += found[i];
  }
  return out;
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    if (!decodeUtf8(text)) return false;
  }
  return true;
}

// The header of an OFX 1 file: the lines before its first element.
std::string_view sgmlHeader(std::string_view text) {
  return text.substr(0, std::min(text.find('<'), text.size()));
}

// The value of the header line "NAME:" of an OFX 1 file, with where it stands; npos when it has
// none.
std::pair<size_t, std::string_view> headerValue(std::string_view header, std::string_view name) {
  for (size_t at = findNoCase(header, name); at != std::string_view::npos;
       at = findNoCase(header, name, at + 1)) {
    if (at != 0 && header[at - 1] != '\n' && header[at - 1] != '\r') continue;
    const size_t start = at + name.size();
    const size_t end = std::min(header.find_first_of("\r\n", start), header.size());
    return {start, header.substr(start, end - start)};
  }
  return {std::string_view::npos, {}};
}

bool sameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && findNoCase(a, b) == 0;
}

// How the file says its text is written when that is a single-byte encoding, in its own words
// ("ENCODING:USASCII, CHARSET:1252", "encoding=\"windows-1252\""); empty when it says UTF-8 or
// nothing.
std::string declaredSingleByte(std::string_view text) {
  const size_t xml = findNoCase(text.substr(0, kHeaderSearch), "<?XML");
  if (xml != std::string_view::npos) {
    const std::string_view declaration = text.substr(xml, text.find("?>", xml) - xml);
    const size_t at = findNoCase(declaration, "ENCODING=");
    if (at == std::string_view::npos || at + 10 > declaration.size()) return {};
    const char quote = declaration[at + 9];
    const size_t end = declaration.find(quote, at + 10);
    if (end == std::string_view::npos) return {};
    const std::string_view value = declaration.substr(at + 10, end - at - 10);
    if (sameNoCase(value, "UTF-8") || sameNoCase(value, "UTF8")) return {};
    return "encoding=\"" + std::string(value) + "\"";
  }
  const std::string_view header = sgmlHeader(text);
  const std::string_view encoding = headerValue(header, "ENCODING:").second;
  if (encoding.empty() || sameNoCase(encoding, "UTF-8") || sameNoCase(encoding, "UTF8")) return {};
  const std::string_view charset = headerValue(header, "CHARSET:").second;
  return "ENCODING:" + std::string(encoding) +
         (charset.empty() ? std::string() : ", CHARSET:" + std::string(charset));
}

// A private copy of a statement's text for LibOFX, which reads a file by its name, to read in
// the statement's place: a statement read from a drive has no name of this machine, and an
// OFX 1 file whose text is UTF-8 is read from a copy that says ENCODING:UTF-8 (LibOFX turns the
// text of a file that declares a single-byte encoding into UTF-8 once more, which makes
// "CR\xC3\x89DITO" of "CRÉDITO" and drops what Windows-1252 has no letter for).
class LibofxCopy {
 public:
  // `why` ends the message of a copy that cannot be made: "cannot make a copy to ...".
  LibofxCopy(const std::string& copy, const std::string& file, std::string_view why) {
    const std::string cannot = "cannot make a copy " + std::string(why) + ": ";
    std::string name = (std::filesystem::temp_directory_path() / "quillbay-ofx-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
      throw importErrorAt(file, 0, cannot + std::strerror(errno));
    }
    path_ = name;
    ScopeExit close([fd] { ::close(fd); });
    for (size_t done = 0; done < copy.size();) {
      const ssize_t n = ::write(fd, copy.data() + done, copy.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int err = errno;
        ::unlink(path_.c_str());
        throw importErrorAt(file, 0, cannot + std::strerror(err));
      }
      done += static_cast<size_t>(n);
    }
  }
  ~LibofxCopy() { ::unlink(path_.c_str()); }
  LibofxCopy(const LibofxCopy&) = delete;
  LibofxCopy& operator=(const LibofxCopy&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// ------------------------------------------------------------------ LibOFX's reading
// LibOFX's reading of the file at `path`, by the OFX reader; `bytes` is the size of the file.
LibofxReading readWithLibofx(const std::string& path, size_t bytes, const std::string& file) {
  const std::string cannot = "cannot be read: LibOFX, which reads OFX and QFX statements, ";
  const std::optional<std::string> reader =
      findOwnProgram(QUILLBAY_OFX_READER, QUILLBAY_OFX_READER_INSTALLED);
  if (!reader) {
    throw importErrorAt(file, 0,
                        cannot + "cannot be run: its reader " QUILLBAY_OFX_READER
                                 " is neither beside the program nor "
                                 "at " QUILLBAY_OFX_READER_INSTALLED " from it");
  }
  const ProgramRun run = runOwnProgram(*reader, {path}, longestLibofxReading(bytes));
  if (run.startError != 0) {
    throw importErrorAt(
        file, 0, cannot + "cannot be run (" + *reader + ": " + std::strerror(run.startError) + ")");
  }
  if (run.tooLong) {
    throw importErrorAt(file, 0,
                        cannot + "gave more than a reading of it can hold (" + *reader + ")");
  }
  if (run.exitStatus != 0) {
    // Its last line of errors says why: the dynamic loader's "cannot open shared object file"
    // when LibOFX is missing, a sanitizer's report.
    std::string_view errors = run.errors;
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == '\r')) {
      errors.remove_suffix(1);
    }
    errors = errors.substr(std::min(errors.size(), errors.rfind('\n') + 1));
    const std::string how = run.signal != 0
                                ? "was ended by signal " + std::to_string(run.signal)
                                : "failed with status " + std::to_string(run.exitStatus);
    throw importErrorAt(file, 0,
                        cannot + "cannot be loaded: " + *reader + " " + how +
                            (errors.empty() ? std::string() : " (" + std::string(errors) + ")"));
  }
  std::string why;
  std::optional<LibofxReading> reading = parseLibofxReading(run.output, why);
  if (!reading) {
    throw importErrorAt(file, 0, cannot + "gave no reading of it (" + *reader + ", " + why + ")");
  }
  return std::move(*reading);
}

// ------------------------------------------------------------------ one transaction
// LibOFX hands texts on in UTF-8 when the file says what it is written in; a file that says
// nothing may still hold the bytes of Windows-1252.
std::string utf8Text(std::string_view t) {
  return isUtf8(t) ? std::string(t) : windows1252ToUtf8(t);
}

// YYYYMMDD at the front of an OFX date, when it is a date at all.
std::optional<CalendarDate> writtenDate(std::string_view written) {
  if (written.size() < 8) return std::nullopt;
  int year = 0, month = 0, day = 0;
  auto digits = [&](size_t from, size_t n, int& out) {
    const auto [end, ec] = std::from_chars(written.data() + from, written.data() + from + n, out);
    return ec == std::errc() && end == written.data() + from + n;
  };
  if (!digits(0, 4, year) || !digits(4, 2, month) || !digits(6, 2, day)) return std::nullopt;
  const CalendarDate date{year, month, day};
  if (!isCalendarDate(date)) return std::nullopt;
  return date;
}

// What is wrong with an amount as the file writes it, or nullopt when it is an amount: a sign,
// digits with a decimal point or comma, and perhaps an exponent. LibOFX's own reading takes any
// text for a number (by the C library's atof), so that "abc" would be 0, "1,234.56" 1.234 and
// "-1e400" no number at all.
std::optional<std::string> amountFault(std::string_view written) {
  size_t i = 0, digits = 0;
  auto run = [&] {
    size_t n = 0;
    for (; i < written.size() && written[i] >= '0' && written[i] <= '9'; ++i) ++n;
    return n;
  };
  if (i < written.size() && (written[i] == '-' || written[i] == '+')) ++i;
  digits += run();
  if (i < written.size() && (written[i] == '.' || written[i] == ',')) {
    ++i;
    digits += run();
  }
  bool fits = digits > 0;
  if (fits && i < written.size() && (written[i] == 'E' || written[i] == 'e')) {
    ++i;
    if (i < written.size() && (written[i] == '-' || written[i] == '+')) ++i;
    fits = run() > 0;
  }
  if (!fits || i != written.size()) return "is not an amount";
  std::string plain(written);
  std::replace(plain.begin(), plain.end(), ',', '.');
  try {
    numberFromText(plain);
  } catch (const Failure&) {
    return "is too large to be an amount";
  }
  return std::nullopt;
}

// The amount as the entry screen would read it typed: LibOFX's double written in its shortest
// exact form and read back.
double typedAmount(double value) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return value;
  return numberFromText(std::string_view(buffer, end - buffer));
}

}  // namespace

bool looksLikeOfx(std::string_view bytes) {
  const std::string_view head = bytes.substr(0, kHeaderSearch);
  return findNoCase(head, "OFXHEADER") != std::string_view::npos ||
         findNoCase(head, "<OFX>") != std::string_view::npos;
}

Statement readOfxStatement(const std::optional<std::string>& path, std::string_view bytes,
                           const std::string& file) {
  checkNesting(bytes, file);
  requireWholeStatement(bytes, file);
  Statement statement;
  statement.file = file;
  // A file that declares a single-byte encoding but holds UTF-8 with letters beyond ASCII (as
  // many banks' exports do) is read as UTF-8: as Windows-1252 it would be nonsense.
  std::optional<LibofxCopy> copy;
  const std::string declared = declaredSingleByte(bytes);
  const bool beyondAscii =
      std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; });
  if (!declared.empty() && beyondAscii && isUtf8(bytes)) {
    statement.notes.push_back(file + ": declares " + declared +
                              " but its text is UTF-8: read as UTF-8");
    if (!declared.starts_with("encoding=")) {
      std::string text(bytes);
      const auto [at, value] = headerValue(sgmlHeader(bytes), "ENCODING:");
      text.replace(at, value.size(), "UTF-8");
      copy.emplace(text, file, "to read it as UTF-8");
    }
  }
  if (!copy && !path) copy.emplace(std::string(bytes), file, "for LibOFX to read");

  // The copy says UTF-8 where the file said a shorter name of its encoding, or is the file.
  const LibofxReading reading =
      readWithLibofx(copy ? copy->path() : *path, bytes.size() + 16, file);
  std::set<std::string> accounts;
  bool investment = false;
  for (const LibofxAccount& a : reading.accounts) {
    if (a.id) accounts.insert(*a.id);
    investment = investment || a.investment;
  }

  auto fail = [&](int line, const std::string& what) { throw importErrorAt(file, line, what); };
  if (reading.status < 0) fail(0, "LibOFX cannot read it as an OFX or QFX statement");
  if (investment) {
    fail(0, "an investment statement: only bank and credit-card statements go into a register");
  }
  if (findNoCase(bytes, "<BANKACCTFROM>") == std::string_view::npos &&
      findNoCase(bytes, "<CCACCTFROM>") == std::string_view::npos) {
    fail(0, "holds no bank or card account (BANKACCTFROM or CCACCTFROM), " + messageSetsIn(bytes));
  }
  if (accounts.size() > 1) {
    fail(0, "holds the statements of " + std::to_string(accounts.size()) +
                " accounts; a register takes one account's: import a file of one account");
  }
  std::vector<WrittenTransaction> written = writtenTransactions(bytes);
  if (reading.statements == 0 && reading.transactions.empty()) {
    fail(written.empty() ? 0 : written.front().line, "holds no bank statement LibOFX can read");
  }
  // A transaction LibOFX dropped (a broken element) would otherwise vanish from the import.
  if (reading.transactions.size() < written.size()) {
    fail(0, "LibOFX could read only " + std::to_string(reading.transactions.size()) + " of its " +
                std::to_string(written.size()) + " transactions");
  }

  auto checkAmount = [&](const WrittenTransaction& w) {
    if (w.amount.empty()) return;  // refused in its place, as a transaction without an amount
    if (const std::optional<std::string> fault = amountFault(w.amount)) {
      fail(w.line, "the amount '" + w.amount + "' (TRNAMT) " + *fault);
    }
  };

  const bool inStep = reading.transactions.size() == written.size();
  for (size_t i = 0; i < reading.transactions.size(); ++i) {
    const LibofxTransaction& data = reading.transactions[i];
    const std::string id = data.id.value_or("");
    // The transaction of the file's text: the one in its place when the ids agree, else the
    // first unused one of its id.
    WrittenTransaction* own = nullptr;
    if (inStep && written[i].id == id && !written[i].used) own = &written[i];
    for (size_t k = 0; own == nullptr && !id.empty() && k < written.size(); ++k) {
      if (!written[k].used && written[k].id == id) own = &written[k];
    }
    if (own != nullptr) own->used = true;

    StatementTransaction t;
    t.line = own != nullptr ? own->line : 0;
    t.id = id;
    if (data.corrects) {
      t.corrects = *data.corrects;
      t.correction = data.deletes ? Correction::Delete : Correction::Replace;
    }
    // Where the file's own text is at hand it decides: LibOFX takes a missing amount for 0 and
    // a date it cannot read for the present moment.
    std::optional<CalendarDate> date;
    if (own != nullptr) {
      if (own->datePosted.empty()) fail(t.line, "a transaction without a date (DTPOSTED)");
      date = writtenDate(own->datePosted);
      if (!date) fail(t.line, "the date '" + own->datePosted + "' (DTPOSTED) is not a date");
      if (own->amount.empty()) fail(t.line, "a transaction without an amount (TRNAMT)");
      checkAmount(*own);
    } else {
      std::tm utc{};
      const time_t posted = data.posted.value_or(0);
      if (data.posted && gmtime_r(&posted, &utc) != nullptr) {
        date = CalendarDate{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday};
      }
    }
    if (!date) fail(t.line, "a transaction without a date (DTPOSTED)");
    t.year = date->year;
    t.month = date->month;
    t.day = date->day;
    if (!data.amount) fail(t.line, "a transaction without an amount (TRNAMT)");
    t.amount = typedAmount(*data.amount);

    const std::string type = own != nullptr && !own->type.empty() ? own->type : data.type;
    t.isCheck = sameNoCase(type, "CHECK");
    if (own != nullptr) {
      t.checkNumber = own->checkNumber;
    } else if (data.checkNumber) {
      t.checkNumber = *data.checkNumber;
    }
    // The payee is the NAME, else the MEMO; a transaction with neither says what it is.
    auto text = [](const std::optional<std::string>& value) {
      return value ? std::string(trimmed(utf8Text(*value))) : std::string();
    };
    t.payee = text(data.name);
    if (t.payee.empty()) t.payee = text(data.memo);
    if (t.payee.empty()) t.payee = (type.empty() ? "OFX" : type) + (id.empty() ? "" : " " + id);
    statement.transactions.push_back(std::move(t));
  }
  // The transactions of the text that no transaction of LibOFX's answered for.
  for (const WrittenTransaction& w : written) {
    if (!w.used) checkAmount(w);
  }
  return statement;
}

}  // namespace qb
