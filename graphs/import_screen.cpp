// The import of a bank statement from the screen, through the import the command line runs
// (exchange/import.h), so that it reads, plans, refuses and writes exactly as
// `quillbay import` does:
//   1. the statements of the data drive (names ending .OFX, .QFX, .CSV or .QIF, in any case),
//      listed and chosen with Up and Down, or by typing the number, and Enter; PgDn and PgUp
//      page a long list. A CSV file is read by the rules of the file of the same name ending
//      .RULES, and without one the screen says which file it looked for; a QIF file takes that
//      file's group rules when there is one;
//   2. the account (the active one shown; 0 shows the list of accounts) and the purchase group
//      of the debits no rule gives one (blank: none, as without --group);
//   3. the dry run, a page at a time: the lines of `quillbay import --dry-run`. Esc leaves
//      with nothing written; Y imports;
//   4. the import: the drive is held for writing (a drive another program holds is refused,
//      nothing written), the session's data files are closed, so that the screens after this
//      one open the register afresh and read the header the import wrote, and the import
//      writes its plan; its line of counts is shown.
// A refusal of the import (the statement, the rules, the register's room) is shown as its line
// and leaves every file as it was; a file operation that fails goes to the failure handler.
#include "graphs/import_screen.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/drive_files.h"
#include "exchange/import.h"
#include "exchange/import_rules.h"
#include "foundation/failure/error_handler.h"
#include "foundation/files/data_drive.h"
#include "foundation/files/records.h"
#include "foundation/kit/form.h"
#include "foundation/kit/lists.h"
#include "foundation/kit/screen.h"
#include "foundation/values/dates.h"
#include "foundation/values/text.h"
#include "graphs/account_field.h"
#include "graphs/utility_pages.h"

namespace qb {
namespace {

// ---- texts
constexpr std::string_view kHeading = "IMPORT A BANK STATEMENT";
constexpr std::string_view kStatementEndings[] = {".OFX", ".QFX", ".CSV", ".QIF"};
constexpr std::string_view kCsvEnding = ".CSV", kQifEnding = ".QIF", kRulesEnding = ".RULES";
constexpr int kFirstListRow = 6, kListRows = 14, kChoiceRow = 21;
constexpr ScreenText kChoicePrompt{
    kChoiceRow, 2, "Number [   ]  Up/Down choose, Enter takes it, PgDn/PgUp pages, Esc for menu"};
constexpr int kChoiceColumn = 10;
constexpr ScreenText kAccountPrompt{7, 2, "[  ] CHECKING ACCOUNT TO ADD TO   0 shows the list"};
constexpr ScreenText kGroupPrompt{9, 2,
                                  "[  ] PURCHASE GROUP OF DEBITS NO RULE NAMES   blank: none"};
constexpr int kStatementRow = 5;
constexpr int kReadingRow = 12;
constexpr std::string_view kReading = "Reading ";
constexpr std::string_view kImporting = "Importing ";
// A typed number that is no statement's, as the editor refuses a key.
constexpr int kRefusedFrequency = 2000, kRefusedTicks = 3;

// ---- the account form
enum class ImportField { Account = 1, Group = 2 };
constexpr int kImportNumbers[] = {2, 7, 3, 4, 9, 3, 4};
const Form kImportForm = formFromNumbers<kImportNumbers>();
enum Help { kNoHelp = 0, kAccountHelp = 1 };

bool endsWithNoCase(std::string_view name, std::string_view ending) {
  return name.size() > ending.size() &&
         sameFileName(name.substr(name.size() - ending.size()), ending);
}

std::vector<std::string> statementsAmong(const std::vector<std::string>& names) {
  std::vector<std::string> statements;
  for (const std::string& name : names) {
    for (std::string_view ending : kStatementEndings) {
      if (endsWithNoCase(name, ending)) {
        statements.push_back(name);
        break;
      }
    }
  }
  return statements;
}

// ---- the choice of the statement
void drawStatementPage(Session& s, const std::vector<std::string>& names, size_t current,
                       const std::string& typed) {
  drawFrame(s);
  drawText(s, ScreenText{4, 2, kHeading, ColorRole::Frame});
  const size_t first = current / kListRows * kListRows;
  for (size_t i = first; i < names.size() && i < first + kListRows; ++i) {
    const int row = kFirstListRow + static_cast<int>(i - first);
    std::string number = std::to_string(i + 1);
    number.insert(0, 4 - std::min<size_t>(4, number.size()), ' ');
    useColors(s, i == current ? ColorRole::Reversed : ColorRole::Text);
    writeAt(s, row, 3, padded(number + "  " + names[i], 40));
    useTextColors(s);
  }
  drawText(s, kChoicePrompt);
  writeAt(s, kChoiceRow, kChoiceColumn, padded(typed, 3));
  locate(s, kChoiceRow, kChoiceColumn + static_cast<int>(typed.size()));
  showCursor(s, true);
}

// The position of the statement chosen, or none for Esc.
std::optional<size_t> chooseStatement(Session& s, const std::vector<std::string>& names) {
  size_t current = 0;
  std::string typed;
  for (;;) {
    drawStatementPage(s, names, current, typed);
    const Key key = s.platform.keyboard.read();
    if (key.extended) {
      const size_t last = names.size() - 1;
      typed.clear();
      switch (key.ext) {
        case ExtKey::Up:
          if (current > 0) --current;
          break;
        case ExtKey::Down:
          if (current < last) ++current;
          break;
        case ExtKey::PgDn:
          current = std::min(last, (current / kListRows + 1) * kListRows);
          break;
        case ExtKey::PgUp:
          current = current >= kListRows ? (current / kListRows - 1) * kListRows : 0;
          break;
        case ExtKey::Home:
          current = 0;
          break;
        case ExtKey::End:
          current = last;
          break;
        default:
          break;
      }
      continue;
    }
    if (key.code == kEsc) return std::nullopt;
    if (key.code == kEnter) return current;
    if (key.code == kBackspace) {
      if (!typed.empty()) typed.pop_back();
      continue;
    }
    const std::string next = typed + static_cast<char>(key.code);
    const bool digit = key.code >= '0' && key.code <= '9';
    const size_t number = digit && next.size() <= 3 ? std::stoul(next) : 0;
    if (number < 1 || number > names.size()) {
      s.platform.speaker.tone(kRefusedFrequency, kRefusedTicks);
      continue;
    }
    typed = next;
    current = number - 1;
  }
}

// ---- the account and group
Verdict checkImportForm(const FieldTexts& v, int activeAccount) {
  const Verdict account = checkAccountField(fieldText(v, ImportField::Account),
                                            ImportField::Account, activeAccount, kAccountHelp);
  if (!account.passed()) return account;
  const std::string group = trimmed(fieldText(v, ImportField::Group));
  if (!std::all_of(group.begin(), group.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return Verdict::refuse(ImportField::Group);
  }
  return Verdict::pass();
}

// False for Esc.
bool chooseAccountAndGroup(Session& s, const std::string& statement, ImportOptions& options) {
  drawFrame(s);
  drawText(s, ScreenText{4, 2, kHeading, ColorRole::Frame});
  writeAt(s, kStatementRow, 2, statement);
  drawTexts(s, std::initializer_list<ScreenText>{kAccountPrompt, kGroupPrompt});
  const int active = activeAccountNumber(s.files);
  writeAt(s, kAccountPrompt.row, 3, std::to_string(active));
  const FormEnd end = runForm(
      s, FormRun{kImportForm, [&](const FieldTexts& v) { return checkImportForm(v, active); },
                 [&](int help) {
                   if (help == kAccountHelp) showAccountsBelowForm(s);
                 },
                 Location::ImportAccountList});
  if (end != FormEnd::Passed) return false;
  const FieldTexts& v = s.editor.fieldValue;
  options.account = static_cast<int>(numberFromText(fieldText(v, ImportField::Account)));
  const std::string group = trimmed(fieldText(v, ImportField::Group));
  if (!group.empty()) options.group = std::stoi(group);
  return true;
}

// ---- the import
struct Chosen {
  std::string statement;             // as named on the drive
  std::optional<std::string> rules;  // NAME.RULES for a CSV file, and for a QIF file with one
};

// The import of the statement through the command's own import, its files read from the drive.
void importFromDrive(Session& s, const Chosen& chosen, const ImportOptions& options,
                     std::ostream& out) {
  Storage& storage = s.platform.storage;
  const std::string& drive = s.files.dataDrive;
  std::optional<ImportRules> rules;
  if (chosen.rules) {
    showProgress(s, kReadingRow, std::string(kReading) + *chosen.rules);
    rules = parseImportRules(readDriveInput(storage, drive + *chosen.rules, *chosen.rules),
                             *chosen.rules);
  }
  showProgress(s, kReadingRow, std::string(kReading) + chosen.statement);
  const StatementFile statement{chosen.statement,
                                readDriveInput(storage, drive + chosen.statement, chosen.statement),
                                std::nullopt};
  if (!options.dryRun) showProgress(s, kReadingRow, std::string(kImporting) + chosen.statement);
  importStatementFrom(storage, s.platform.clock, drive, statement, rules, options, out);
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

Next importBankStatement(Session& s) {
  const std::string& drive = s.files.dataDrive;
  std::vector<std::string> statements;
  if (!runStep(s, Location::ImportListStatements,
               [&] { statements = statementsAmong(s.platform.storage.fileNames(drive)); })) {
    return Next::GraphingMenu;
  }
  if (statements.empty()) {
    showMessage(
        s, kHeading,
        "No statement on " + driveWords(drive) +
            ": the bank's files end .OFX, .QFX, .CSV (with its rules in NAME.RULES) or .QIF.");
    return Next::GraphingMenu;
  }
  const std::optional<size_t> position = chooseStatement(s, statements);
  if (!position) return Next::GraphingMenu;
  Chosen chosen{statements[*position], std::nullopt};
  const bool csv = endsWithNoCase(chosen.statement, kCsvEnding);
  if (csv || endsWithNoCase(chosen.statement, kQifEnding)) {
    const std::string rules =
        chosen.statement.substr(0, chosen.statement.size() - kCsvEnding.size()) +
        std::string(kRulesEnding);
    bool there = false;
    if (!runStep(s, Location::ImportFindRules,
                 [&] { there = s.platform.storage.exists(drive + rules); })) {
      return Next::GraphingMenu;
    }
    if (!there && csv) {
      showMessage(s, kHeading,
                  chosen.statement + " is a CSV file, read by the rules of " + rules +
                      ", and there is no " + rules + " on " + driveWords(drive) + ".");
      return Next::GraphingMenu;
    }
    // The rules file as the drive spells it.
    if (there) chosen.rules = rules;
  }

  ImportOptions options;
  if (!chooseAccountAndGroup(s, chosen.statement, options)) return Next::GraphingMenu;
  options.dryRun = true;
  showCursor(s, false);
  std::ostringstream listing;
  if (!runExchangeStep(s, Location::ImportDryRun, kHeading, [&] {
        listing.str("");
        importFromDrive(s, chosen, options, listing);
      })) {
    return Next::GraphingMenu;
  }
  if (showPages(s, kHeading, screenLines(linesOf(listing.str())), true) != PagesEnd::Yes) {
    return Next::GraphingMenu;
  }

  options.dryRun = false;
  // Closed first: the register's header values the session holds would be those from before
  // the import, and the next screen reopens the files and reads the new ones.
  if (!runStep(s, Location::ImportCloseFiles, [&] { closeDataFiles(s.files); })) {
    return Next::GraphingMenu;
  }
  std::ostringstream summary;
  if (!runExchangeStep(s, Location::ImportWrite, kHeading, [&] {
        summary.str("");
        // Held from before the register is read until it is written, as the command holds it.
        holdDriveToWrite(s.platform.storage, drive);
        importFromDrive(s, chosen, options, summary);
      })) {
    return Next::GraphingMenu;
  }
  showMessage(s, kHeading, trimmed(summary.str()));
  return Next::GraphingMenu;
}

}  // namespace qb
