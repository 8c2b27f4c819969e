// The export of the data drive from the screen. The form takes the format (J a journal for
// ledger and hledger, C CSV) and a name of up to eight letters and digits; the file is NAME.JNL
// or NAME.CSV on the data drive and holds exactly what `quillbay export` (--format csv for C)
// writes for that drive: the same reading of the drive and the same export (exchange/export.h).
//
// A file of that name already there is asked about: Y replaces it, anything else goes back to
// the form. The drive is held for writing (foundation/files/data_drive.h) before anything is
// read, so a drive another program holds is refused with nothing written. The text is written
// whole beside the file and renamed over it (Storage::writeTextFile), so the name holds the old
// file or the new one, never a part. While the drive is read each file's name is shown; at the
// end the count of records written, the file's name and the count of warnings (the command
// line prints them; `quillbay check` names what does not hold).
#include "graphs/export_screen.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "exchange/drive_files.h"
#include "exchange/export.h"
#include "foundation/failure/error_handler.h"
#include "foundation/files/data_drive.h"
#include "foundation/kit/form.h"
#include "foundation/kit/screen.h"
#include "foundation/values/text.h"
#include "graphs/utility_pages.h"

namespace qb {
namespace {

// ---- texts
constexpr std::string_view kHeading = "EXPORT THE DATA DRIVE";
constexpr ScreenText kFormatPrompt{7, 2, "Format:    [ ]  J journal for ledger and hledger, C CSV"};
constexpr ScreenText kNamePrompt{9, 2, "File name: [        ]  up to eight letters and digits"};
constexpr int kReplaceRow = 12, kProgressRow = 14;
constexpr std::string_view kReplaceQuestion = " is on the drive. Replace it? (Y/N) [ ]";
constexpr std::string_view kWriting = "Writing ";
constexpr std::string_view kReading = "Reading ";

// ---- the forms
enum class ExportField { Format = 1, Name = 2 };
constexpr int kExportNumbers[] = {2, 7, 14, 14, 9, 14, 21};
const Form kExportForm = formFromNumbers<kExportNumbers>(/*fileNameMode=*/true);

// ---- the checks
bool isNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

Verdict checkExport(const FieldTexts& v) {
  const std::string format = upperFirst(fieldText(v, ExportField::Format));
  if (format != "J" && format != "C") return Verdict::refuse(ExportField::Format);
  const std::string name = trimmed(fieldText(v, ExportField::Name));
  if (name.empty() || !std::all_of(name.begin(), name.end(), isNameCharacter)) {
    return Verdict::refuse(ExportField::Name);
  }
  return Verdict::pass();
}

struct ExportChoice {
  ExportFormat format;
  std::string fileName;  // NAME.JNL or NAME.CSV, upper case
};

ExportChoice choiceOf(const FieldTexts& v) {
  const bool csv = upperFirst(fieldText(v, ExportField::Format)) == "C";
  std::string name = trimmed(fieldText(v, ExportField::Name));
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return {csv ? ExportFormat::Csv : ExportFormat::Ledger, name + (csv ? ".CSV" : ".JNL")};
}

// Y when the file may be replaced.
bool mayReplace(Session& s, const std::string& fileName) {
  const std::string question = fileName + std::string(kReplaceQuestion);
  writeAt(s, kReplaceRow, 2, question);
  const int column = 2 + static_cast<int>(question.size()) - 2;
  const int numbers[] = {1, kReplaceRow, column, column};
  const Form answer{layoutFromNumbers(numbers, 4)};
  editForm(s, answer);
  const std::string& typed = s.editor.fieldValue[1];
  return typed == "Y" || typed == "y";
}

}  // namespace

Next exportDataDrive(Session& s) {
  for (;;) {
    drawFrame(s);
    drawText(s, ScreenText{4, 2, kHeading, ColorRole::Frame});
    drawTexts(s, std::initializer_list<ScreenText>{kFormatPrompt, kNamePrompt});
    if (runForm(s, FormRun{kExportForm, checkExport}) != FormEnd::Passed) {
      return Next::GraphingMenu;
    }
    const ExportChoice choice = choiceOf(s.editor.fieldValue);
    const std::string dosName = s.files.dataDrive + choice.fileName;
    bool there = false;
    if (!runStep(s, Location::ExportFileExists,
                 [&] { there = s.platform.storage.exists(dosName); })) {
      return Next::GraphingMenu;
    }
    if (there && !mayReplace(s, choice.fileName)) continue;

    showCursor(s, false);
    showProgress(s, kProgressRow, std::string(kWriting) + choice.fileName);
    ExportResult result;
    const bool exported = runExchangeStep(s, Location::ExportReadDrive, kHeading, [&] {
      holdDriveToWrite(s.platform.storage, s.files.dataDrive);
      const DriveFiles files =
          readDataDrive(s.platform.storage, s.files.dataDrive, [&](std::string_view name) {
            showProgress(s, kProgressRow + 1, std::string(kReading) + std::string(name));
          });
      ExportOptions options;
      options.format = choice.format;
      result = exportDrive(files, options);
    });
    if (!exported) return Next::GraphingMenu;
    showProgress(s, kProgressRow + 1, std::string(kWriting) + choice.fileName);
    if (!runStep(s, Location::ExportWriteFile,
                 [&] { s.platform.storage.writeTextFile(dosName, result.text); })) {
      return Next::GraphingMenu;
    }
    std::string done = std::to_string(result.records) + " records written to " + choice.fileName;
    if (!result.warnings.empty()) {
      done +=
          "; " + std::to_string(result.warnings.size()) + " warnings (quillbay export prints them)";
    }
    showMessage(s, kHeading, done + ".");
    return Next::GraphingMenu;
  }
}

}  // namespace qb
