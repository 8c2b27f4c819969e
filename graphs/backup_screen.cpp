// The backups of the data drive, newest first, one line each with its number, date, name and
// size (or "not complete"), below them one field: B backs the drive up now and shows the new
// folder's name and size; the number of a backup asks "Are you sure?" and on Y restores it,
// which first backs up the files as they are and says in which backup they are kept. A backup
// that cannot be restored, or a backup that fails, is named with its reason and nothing is
// changed. Every data file is closed before a restore and the owner's name read afresh after
// it, so the next screen reads the restored files, as after sorting. Esc returns to the
// graphing menu.
#include "graphs/backup_screen.h"

#include <functional>
#include <string>
#include <vector>

#include "exchange/backup.h"
#include "foundation/failure/error_handler.h"
#include "foundation/files/names_maintenance.h"
#include "foundation/files/records.h"
#include "foundation/files/tool_error.h"
#include "foundation/kit/editor.h"
#include "foundation/kit/form.h"
#include "foundation/kit/screen.h"
#include "foundation/values/dates.h"

namespace qb {
namespace {

constexpr ScreenText kTexts[] = {
    {4, 23, "BACK UP OR RESTORE THE DATA DRIVE", ColorRole::Highlight},
    {6, 5, "Backups of the data drive, newest first:"},
    {20, 5, "[  ] B to back up now, the number of a backup to restore it,"},
    {21, 10, "or Esc to return to the menu."},
};
constexpr std::string_view kNoBackups = "There are no backups yet.";
constexpr std::string_view kNotComplete = "not complete";
constexpr std::string_view kSure = "Restore this backup? Are you sure? [ ]";
constexpr int kFirstListRow = 8, kListRows = 11, kNoticeRow = 22;
constexpr size_t kNameWidth = 17;  // a name with its suffix

constexpr int kChoiceNumbers[] = {1, 20, 6, 7};
const Form kChoiceForm = formFromNumbers<kChoiceNumbers>();
constexpr int kSureNumbers[] = {1, kNoticeRow, 40, 40};
const Form kSureForm = formFromNumbers<kSureNumbers>();

std::string rightAligned(std::string text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::vector<BackupListing> drawList(Session& s) {
  drawFrame(s);
  drawTexts(s, kTexts);
  std::vector<BackupListing> backups;
  try {
    backups = listBackups(s.platform.storage, s.files.dataDrive);
  } catch (const ToolError& e) {
    showNotice(s, kNoticeRow, e.what());
  }
  if (backups.size() > kListRows) backups.resize(kListRows);
  if (backups.empty()) writeAt(s, kFirstListRow, 8, kNoBackups);
  for (size_t i = 0; i < backups.size(); ++i) {
    const BackupListing& b = backups[i];
    const std::string line = rightAligned(std::to_string(i + 1), 2) + ". " + backupWhen(b.name) +
                             "  " + b.name + std::string(kNameWidth - b.name.size() + 2, ' ') +
                             (b.complete ? sizeWords(b.size) : std::string(kNotComplete));
    writeAt(s, kFirstListRow + static_cast<int>(i), 5, line);
  }
  return backups;
}

std::string stamp(Session& s) { return backupStamp(s.platform.clock); }

// Runs one backup or restore as a step: its reason is shown, and a file operation that failed
// goes on to the failure handler (which may retry the whole of it). The notice of success, or
// "" when it did not succeed.
std::string asStep(Session& s, Location where, std::string_view refused,
                   const std::function<std::string()>& run) {
  std::string notice;
  runStep(s, where, [&] {
    try {
      notice = run();
    } catch (const BackupError& e) {
      showNotice(s, kNoticeRow, std::string(refused) + e.what(), e.failureCode == 0);
      if (e.failureCode != 0) throw failureAt(e.failureCode, where);
    }
  });
  return notice;
}

void backUpNow(Session& s) {
  const std::string notice = asStep(s, Location::BackupMake, "NO BACKUP: ", [&] {
    const BackupMade made = makeBackup(s.platform.storage, s.files.dataDrive, stamp(s));
    return "Backed up into " + s.files.dataDrive + std::string(kBackupFolderName) + "\\" +
           made.name + ": " + std::to_string(made.files) + " files, " + sizeWords(made.size) + ".";
  });
  if (!notice.empty()) showNotice(s, kNoticeRow, notice);
}

bool confirmed(Session& s) {
  writeAt(s, kNoticeRow, 5, kSure);
  editForm(s, kSureForm);
  const std::string& answer = s.editor.fieldValue[1];
  return !answer.empty() && upperFirst(answer) == "Y";
}

void restore(Session& s, const BackupListing& backup) {
  if (!confirmed(s)) return;
  // The open files would go on reading the files the restore replaces.
  runStep(s, Location::BackupCloseFiles, [&] { closeDataFiles(s.files); });
  const std::string notice = asStep(s, Location::BackupRestore, "NOT RESTORED: ", [&] {
    const RestoreDone done =
        restoreBackup(s.platform.storage, s.files.dataDrive, backup.name, stamp(s));
    return "Backup " + backup.name + " restored: " + std::to_string(done.files) +
           " files. The files as they were are in backup " + done.undo.name + ".";
  });
  runStep(s, Location::BackupReopenFiles, [&] {
    loadOwnerName(s);
    closeDataFiles(s.files);
  });
  s.screen.titleName = s.shell.ownerName;
  if (notice.empty()) return;
  drawList(s);
  showNotice(s, kNoticeRow, notice);
}

}  // namespace

Next backUpOrRestore(Session& s) {
  for (;;) {
    const std::vector<BackupListing> backups = drawList(s);
    const EditEnd end = editForm(s, kChoiceForm);
    if (endedWithEsc(end, s.editor.fieldValue)) return Next::GraphingMenu;
    const std::string& choice = s.editor.fieldValue[1];
    const size_t first = choice.find_first_not_of(' ');
    if (first != std::string::npos && (choice[first] == 'B' || choice[first] == 'b')) {
      backUpNow(s);
      continue;
    }
    const int number = integerFromText(choice);
    if (number >= 1 && number <= static_cast<int>(backups.size())) {
      restore(s, backups[static_cast<size_t>(number) - 1]);
    }
  }
}

}  // namespace qb
