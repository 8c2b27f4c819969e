// A bank statement as the import reads it, whatever file it came from (OFX, QFX, CSV or QIF): its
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
  std::string id;           // the bank's own id of the transaction; empty when it gives none
  std::string corrects;     // the id of the transaction it corrects
  Correction correction = Correction::None;
  // The statement calls it a check (OFX: TRNTYPE CHECK; CSV: its check column gives a number);
  // the number may still be none a register can store.
  bool isCheck = false;
  // QIF's own (the small fields together, which spares a statement of tens of thousands of
  // transactions their padding): the statement marks it cleared or reconciled; the kind of
  // record a word of N names, as this program's own QIF export writes it (DEPOSIT, INTERST,
  // CASH...), 0 when N names none; an investment account's type letter (F, I, P, R, S); the
  // category it names (of its first split), UTF-8, empty for none or a transfer; what the
  // reading decided for it, for its line of the dry run.
  bool cleared = false;
  char namedKind = 0;
  char investmentType = 0;
  std::string category;
  std::string note;
};

struct Statement {
  std::string file;  // as named on the command line
  std::vector<StatementTransaction> transactions;
  // What the reading had to decide that the file did not say (text in another encoding than
  // declared), one line each, for the dry run.
  std::vector<std::string> notes;
  // The transactions are of an investment account (each with its investmentType), for the
  // investment register rather than a checking one.
  bool investments = false;
};

// An input that cannot be imported: what() is the one line for standard error, naming the
// file (and the line, where there is one); a tool error of status 1.
using ImportError = ToolError;

inline ImportError importErrorAt(const std::string& file, int line, const std::string& what) {
  return ImportError(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what);
}

}  // namespace qb
