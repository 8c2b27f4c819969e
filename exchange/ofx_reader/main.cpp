// quillbay-ofx FILE: the OFX reader. It parses the OFX or QFX statement FILE with LibOFX and
// writes what LibOFX's callbacks gave, in the text form of exchange/libofx_reading.h, to its
// standard output; the import (exchange/ofx_statement.cpp) runs it and makes every judgement
// of the statement itself. It is a program of its own so that the program, linked statically,
// never loads LibOFX, OpenSP and the shared C++ runtime they bring.
//
// LibOFX's messages on standard error are switched off (its own switches, which its header does
// not declare): the one line the import prints says what went wrong. Exit status 0 once the
// reading is written, whatever LibOFX made of the file; 2 for bad usage; 1 when the reading
// cannot be written.
#include <libofx/libofx.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "exchange/libofx_reading.h"

// LibOFX's message switches (messages.cpp of the library); 0 silences a kind of message.
extern int ofx_PARSER_msg, ofx_DEBUG_msg, ofx_DEBUG1_msg, ofx_DEBUG2_msg, ofx_DEBUG3_msg,
    ofx_DEBUG4_msg, ofx_DEBUG5_msg, ofx_STATUS_msg, ofx_INFO_msg, ofx_WARNING_msg, ofx_ERROR_msg;

namespace qb {
namespace {

std::optional<std::string> textIf(int valid, const char* text) {
  return valid ? std::optional<std::string>(text) : std::nullopt;
}

// The TRNTYPE of a transaction as LibOFX read it, in the file's word.
std::string transactionTypeName(const OfxTransactionData& data) {
  if (!data.transactiontype_valid) return {};
  static constexpr std::pair<TransactionType, const char*> kNames[] = {
      {OFX_CREDIT, "CREDIT"},
      {OFX_DEBIT, "DEBIT"},
      {OFX_INT, "INT"},
      {OFX_DIV, "DIV"},
      {OFX_FEE, "FEE"},
      {OFX_SRVCHG, "SRVCHG"},
      {OFX_DEP, "DEP"},
      {OFX_ATM, "ATM"},
      {OFX_POS, "POS"},
      {OFX_XFER, "XFER"},
      {OFX_CHECK, "CHECK"},
      {OFX_PAYMENT, "PAYMENT"},
      {OFX_CASH, "CASH"},
      {OFX_DIRECTDEP, "DIRECTDEP"},
      {OFX_DIRECTDEBIT, "DIRECTDEBIT"},
      {OFX_REPEATPMT, "REPEATPMT"},
      {OFX_OTHER, "OTHER"},
  };
  for (const auto& [type, name] : kNames) {
    if (type == data.transactiontype) return name;
  }
  return {};
}

int onAccount(const struct OfxAccountData data, void* user) {
  static_cast<LibofxReading*>(user)->accounts.push_back(
      {textIf(data.account_id_valid, data.account_id),
       data.account_type_valid && (data.account_type == OfxAccountData::OFX_INVESTMENT ||
                                   data.account_type == OfxAccountData::OFX_401K)});
  return 0;
}

int onStatement(const struct OfxStatementData, void* user) {
  static_cast<LibofxReading*>(user)->statements++;
  return 0;
}

int onTransaction(const struct OfxTransactionData data, void* user) {
  LibofxTransaction t;
  t.id = textIf(data.fi_id_valid, data.fi_id);
  t.corrects = textIf(data.fi_id_corrected_valid, data.fi_id_corrected);
  t.deletes = data.fi_id_correction_action_valid && data.fi_id_correction_action == DELETE;
  if (data.date_posted_valid) t.posted = static_cast<int64_t>(data.date_posted);
  if (data.amount_valid) t.amount = data.amount;
  t.type = transactionTypeName(data);
  t.checkNumber = textIf(data.check_number_valid, data.check_number);
  t.name = textIf(data.name_valid, data.name);
  t.memo = textIf(data.memo_valid, data.memo);
  static_cast<LibofxReading*>(user)->transactions.push_back(std::move(t));
  return 0;
}

bool writeAll(const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace
}  // namespace qb

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quillbay-ofx FILE\n", stderr);
    return 2;
  }
  for (int* flag : {&ofx_PARSER_msg, &ofx_DEBUG_msg, &ofx_DEBUG1_msg, &ofx_DEBUG2_msg,
                    &ofx_DEBUG3_msg, &ofx_DEBUG4_msg, &ofx_DEBUG5_msg, &ofx_STATUS_msg,
                    &ofx_INFO_msg, &ofx_WARNING_msg, &ofx_ERROR_msg}) {
    *flag = 0;
  }
  qb::LibofxReading reading;
  {
    const std::unique_ptr<void, decltype(&libofx_free_context)> context(libofx_get_new_context(),
                                                                        libofx_free_context);
    ofx_set_account_cb(context.get(), qb::onAccount, &reading);
    ofx_set_statement_cb(context.get(), qb::onStatement, &reading);
    ofx_set_transaction_cb(context.get(), qb::onTransaction, &reading);
    reading.status = libofx_proc_file(context.get(), argv[1], AUTODETECT);
  }
  if (!qb::writeAll(qb::writeLibofxReading(reading))) {
    std::perror("quillbay-ofx: cannot write the reading");
    return 1;
  }
  return 0;
}
