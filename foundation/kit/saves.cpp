#include "foundation/kit/saves.h"

#include "foundation/failure/error_handler.h"
#include "foundation/files/scope_guard.h"

namespace qb {

bool saveRecordThenHeader(Session& s, int n, const FileState& after, Location recordStep,
                          const std::function<void()>& headerStep) {
  if (!runStep(s, recordStep, [&] {
        beginSave(s.files, recordThenHeader(s.files, n, after));
        writeTransaction(s.files, n);
      })) {
    // Nothing of this save was written: there is nothing to complete. Should even the removal
    // fail, the next start writes the record and header as they were to be.
    quietly([&] { abandonSave(s.files); })();
    return false;
  }
  s.files.balance = after.balance;
  headerStep();
  return true;
}

}  // namespace qb
