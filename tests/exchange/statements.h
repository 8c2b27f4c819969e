// Bank statements built in a test: OFX 1 (SGML, as most banks still send it), OFX 2 (XML) and
// QFX (OFX 1 with the elements Quicken's downloads add), from a list of transactions; and QIF
// files of bank and investment accounts, one or several to a file.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qb::test {

struct OfxTxn {
  std::string type;    // TRNTYPE: DEBIT, CREDIT, CHECK, ...
  std::string posted;  // DTPOSTED as written: "20240105", "20240105120000[-5:EST]"
  std::string amount;  // TRNAMT as written: "-45.67"
  std::string id;      // FITID
  std::string name;    // NAME; empty: none
  std::string checkNumber = "";
  std::string memo = "";
};

inline std::string ofxTransactions(const std::vector<OfxTxn>& txns, bool closeElements) {
  auto element = [&](const std::string& tag, const std::string& value) {
    return "<" + tag + ">" + value + (closeElements ? "</" + tag + ">" : "") + "\n";
  };
  std::string out;
  for (const OfxTxn& t : txns) {
    out += "<STMTTRN>\n";
    out += element("TRNTYPE", t.type);
    out += element("DTPOSTED", t.posted);
    out += element("TRNAMT", t.amount);
    out += element("FITID", t.id);
    if (!t.checkNumber.empty()) out += element("CHECKNUM", t.checkNumber);
    if (!t.name.empty()) out += element("NAME", t.name);
    if (!t.memo.empty()) out += element("MEMO", t.memo);
    out += "</STMTTRN>\n";
  }
  return out;
}

inline std::string ofxBody(const std::vector<OfxTxn>& txns, bool closeElements,
                           const std::string& signOnExtra = "",
                           const std::string& accountType = "CHECKING") {
  auto element = [&](const std::string& tag, const std::string& value) {
    return "<" + tag + ">" + value + (closeElements ? "</" + tag + ">" : "") + "\n";
  };
  return "<OFX>\n<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n" + element("CODE", "0") +
         element("SEVERITY", "INFO") + "</STATUS>\n" + element("DTSERVER", "20240131") +
         element("LANGUAGE", "ENG") + signOnExtra +
         "</SONRS>\n</SIGNONMSGSRSV1>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n" + element("TRNUID", "1") +
         "<STATUS>\n" + element("CODE", "0") + element("SEVERITY", "INFO") + "</STATUS>\n" +
         "<STMTRS>\n" + element("CURDEF", "USD") + "<BANKACCTFROM>\n" +
         element("BANKID", "121000248") + element("ACCTID", "4455") +
         element("ACCTTYPE", accountType) + "</BANKACCTFROM>\n<BANKTRANLIST>\n" +
         element("DTSTART", "20240101") + element("DTEND", "20240131") +
         ofxTransactions(txns, closeElements) + "</BANKTRANLIST>\n<LEDGERBAL>\n" +
         element("BALAMT", "100.00") + element("DTASOF", "20240131") +
         "</LEDGERBAL>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n";
}

// OFX 1.02 in SGML; `charset` is the header's CHARSET (1252 for Windows-1252 text).
inline std::string ofxSgml(const std::vector<OfxTxn>& txns, const std::string& charset = "1252") {
  return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
         "CHARSET:" +
         charset + "\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n" +
         ofxBody(txns, false);
}

// OFX 2.1 in XML, UTF-8.
inline std::string ofxXml(const std::vector<OfxTxn>& txns) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
         "<?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
         "NEWFILEUID=\"NONE\"?>\n" +
         ofxBody(txns, true);
}

// A QFX download: OFX 1.02 with Intuit's elements in the sign-on.
inline std::string qfx(const std::vector<OfxTxn>& txns) {
  return "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
         "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n" +
         ofxBody(txns, false, "<FI>\n<ORG>Example Bank\n<FID>1234\n</FI>\n<INTU.BID>1234\n");
}

// ------------------------------------------------------------------ QIF
struct QifTxn {
  std::string date;           // D as written: "01/05/24", "1/ 5'24", "05.01.2024"
  std::string amount;         // T as written: "-45.67", "1,500.10"
  std::string payee;          // P; empty: none
  std::string number = "";    // N
  std::string category = "";  // L
  std::string cleared = "";   // C
  std::string memo = "";      // M
  std::vector<std::pair<std::string, std::string>> splits = {};  // S and $ of each split
};

// A !Type: section (Bank, Cash, CCard) of `txns`, each record ended by "^".
inline std::string qifBank(const std::vector<QifTxn>& txns, const std::string& type = "Bank") {
  std::string out = "!Type:" + type + "\n";
  auto field = [&](char letter, const std::string& value) {
    if (!value.empty()) out += letter + value + "\n";
  };
  for (const QifTxn& t : txns) {
    field('D', t.date);
    field('T', t.amount);
    field('N', t.number);
    field('P', t.payee);
    field('M', t.memo);
    field('C', t.cleared);
    field('L', t.category);
    for (const auto& [category, amount] : t.splits) {
      field('S', category);
      field('$', amount);
    }
    out += "^\n";
  }
  return out;
}

struct QifInvestmentTxn {
  std::string date;
  std::string action;  // N: Buy, Sell, Div, ...
  std::string security;
  std::string amount;
  std::string commission = "";  // O
};

inline std::string qifInvestments(const std::vector<QifInvestmentTxn>& txns) {
  std::string out = "!Type:Invst\n";
  for (const QifInvestmentTxn& t : txns) {
    out += "D" + t.date + "\nN" + t.action + "\nY" + t.security + "\nT" + t.amount + "\n";
    if (!t.commission.empty()) out += "O" + t.commission + "\n";
    out += "^\n";
  }
  return out;
}

// An !Account block naming the account the sections after it belong to.
inline std::string qifAccount(const std::string& name, const std::string& type = "Bank") {
  return "!Account\nN" + name + "\nT" + type + "\n^\n";
}

}  // namespace qb::test
