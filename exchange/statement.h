// A bank statement as the import reads it, whatever file it came from (OFX, QFX or CSV): its
// transactions in the order of the file, each with the line it stands on, so that every
// complaint about it can name the file and the line. Amounts keep the statement's sign (below
// 0 money went out); texts are UTF-8 as the file gave them; turning them into the register's
// records is the import's own step (app/import.h).
#pragma once

#include <string>
#include <vector>

#include "foundation/files/tool_error.h"

namespace qb {

// What a correction of an earlier transaction asks (OFX's CORRECTACTION).
enum class Correction { None, Replace, Delete };

struct StatementTransaction {
  int line = 0;  // where the transaction stands in the file (from 1); 0 when it cannot be told
  int year = 0;  // with its century
  int month = 0;
  int day = 0;
  double amount = 0.0;      // signed; read as the entry screen reads a typed amount
  std::string payee;        // UTF-8
  std::string checkNumber;  // as the statement writes it; empty when it gives none
  // The statement calls it a check (OFX: TRNTYPE CHECK; CSV: its check column gives a number);
  // the number may still be none a register can store.
  bool isCheck = false;
  std::string id;  // the bank's own id of the transaction; empty when it gives none
  Correction correction = Correction::None;
  std::string corrects;  // the id of the transaction it corrects
};

struct Statement {
  std::string file;  // as named on the command line
  std::vector<StatementTransaction> transactions;
  // What the reading had to decide that the file did not say (text in another encoding than
  // declared), one line each, for the dry run.
  std::vector<std::string> notes;
};

// An input that cannot be imported: what() is the one line for standard error, naming the
// file (and the line, where there is one); a tool error of status 1.
using ImportError = ToolError;

inline ImportError importErrorAt(const std::string& file, int line, const std::string& what) {
  return ImportError(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what);
}

}  // namespace qb
