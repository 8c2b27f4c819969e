// The report channel. The screen is written through the screen helpers with line ends and
// scrolling done here; the printer gets every piece at once, so a fault shows where it
// happens; a disk file gets large pieces from a buffer in the session, flushed before every
// wait for a key so that what the user is told is finished is on disk.
#include "foundation/reporting/report_channel.h"

#include <algorithm>
#include <utility>

#include "foundation/failure/error_handler.h"
#include "foundation/files/records.h"
#include "foundation/kit/screen.h"
#include "foundation/values/locations.h"

namespace qb {
namespace {

constexpr std::string_view kDiskLineEnd = "\r\n";
constexpr std::string_view kLineEnd = "\r";
// Gathered disk output is handed to the file once it reaches this size.
constexpr size_t kDiskBufferLimit = 64 * 1024;
constexpr size_t kDiskBufferSlack = 4 * 1024;
// The rows that scroll under report text; row 25 keeps the status line.
constexpr int kLastScrollRow = 24;

void screenNewLine(Session& s) {
  Screen& scr = s.platform.screen;
  scr.cursorColumn = 1;
  if (scr.cursorRow < kLastScrollRow) {
    ++scr.cursorRow;
    return;
  }
  Page& page = scr.pages[static_cast<size_t>(scr.writePage)];
  for (int row = 1; row < kLastScrollRow; ++row)
    page[static_cast<size_t>(row - 1)] = page[static_cast<size_t>(row)];
  page[static_cast<size_t>(kLastScrollRow - 1)].fill(Cell{' ', s.screen.currentAttr});
  scr.cursorRow = kLastScrollRow;
}

void screenWrite(Session& s, std::string_view text) {
  Screen& scr = s.platform.screen;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;  // one line end
      screenNewLine(s);
      ++i;
      continue;
    }
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = text.size();
    while (i < end) {
      const size_t room = static_cast<size_t>(kColumns - scr.cursorColumn + 1);
      const size_t n = std::min(room, end - i);
      writeText(s, text.substr(i, n));
      i += n;
      if (i < end) screenNewLine(s);  // text past column 80 goes on on the next line
    }
  }
}

void printerWrite(Session& s, std::string_view text) {
  const std::string bytes(text);
  runStep(s, Location::ReportWrite,
          [&] { s.platform.printers.write(s.report.channel.printerPort, bytes); });
}

// The file name without its drive: "B:X.QWP" -> "X.QWP".
std::string withoutDrive(const std::string& dosName) {
  std::string name = dosName;
  if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
  return name;
}

}  // namespace

void openReportChannel(Session& s, const ReportDestination& destination) {
  closeReportChannel(s);
  ReportChannel& channel = s.report.channel;
  switch (destination.kind) {
    case ChannelKind::None:
      return;
    case ChannelKind::Screen:
      channel.kind = ChannelKind::Screen;
      return;
    case ChannelKind::Printer:
      // A port is reached only when the first bytes are sent; its faults show there.
      channel.printerPort = destination.printerPort;
      channel.kind = ChannelKind::Printer;
      return;
    case ChannelKind::Disk:
      break;
  }
  runStep(s, Location::ReportOpenChannel, [&] {
    // DOS refuses a file name that is only an extension; the host would make a hidden file.
    if (withoutDrive(destination.fileName).size() <= kReportFileSuffix.size()) {
      throw Failure(code::BadFileName);
    }
    channel.diskHandle = s.platform.storage.createOutputFile(destination.fileName);
    channel.kind = ChannelKind::Disk;
  });
}

void closeReportChannel(Session& s) {
  ReportState& r = s.report;
  endPrinterJob(s);
  if (r.channel.kind == ChannelKind::Disk && r.channel.diskHandle) {
    flushReportChannel(s, false);
    const Storage::Handle h = *r.channel.diskHandle;
    r.channel.diskHandle.reset();
    r.channel.kind = ChannelKind::None;
    // close syncs the file; a failure there is shown like any other write failure.
    runStep(s, Location::ReportWrite, [&] { s.platform.storage.close(h); });
  }
  r.channel.pendingOutput.clear();
  r.channel.diskHandle.reset();
  r.channel.kind = ChannelKind::None;
}

void endPrinterJob(Session& s) {
  const ReportChannel& channel = s.report.channel;
  if (channel.kind != ChannelKind::Printer) return;
  const int port = channel.printerPort;
  runStep(s, Location::EndPrinterJob, [&] { s.platform.printers.endJob(port); });
}

bool channelIsScreen(const Session& s) { return s.report.channel.kind == ChannelKind::Screen; }

void channelWrite(Session& s, std::string_view text) {
  ReportState& r = s.report;
  switch (r.channel.kind) {
    case ChannelKind::Screen:
      screenWrite(s, text);
      break;
    case ChannelKind::Printer:
      printerWrite(s, text);
      break;
    case ChannelKind::Disk:
      r.channel.pendingOutput.append(text);
      if (r.channel.pendingOutput.size() >= kDiskBufferLimit) flushReportChannel(s, false);
      break;
    case ChannelKind::None:
      break;
  }
}

void channelWriteLine(Session& s, const CompiledTemplate& tmpl,
                      std::span<const TemplateItem> items) {
  ReportState& r = s.report;
  if (r.channel.kind == ChannelKind::Disk) {
    tmpl.appendTo(r.channel.pendingOutput, items);
    r.channel.pendingOutput.append(kDiskLineEnd);
    if (r.channel.pendingOutput.size() >= kDiskBufferLimit) flushReportChannel(s, false);
    return;
  }
  r.lineText.clear();
  tmpl.appendTo(r.lineText, items);
  channelWrite(s, r.lineText);
  channelEndLine(s);
}

void channelEndLine(Session& s) {
  channelWrite(s, s.report.channel.kind == ChannelKind::Disk ? kDiskLineEnd : kLineEnd);
}

void channelMoveToColumn(Session& s, int column) {
  if (channelIsScreen(s)) {
    locate(s, s.platform.screen.cursorRow, column);
    return;
  }
  if (column > 1) channelWrite(s, std::string(static_cast<size_t>(column - 1), ' '));
}

void flushReportChannel(Session& s, bool sync) {
  ReportState& r = s.report;
  if (r.channel.kind != ChannelKind::Disk || !r.channel.diskHandle) return;
  if (r.channel.pendingOutput.empty() && !sync) return;
  // Taken out first: after a failure the handler leaves the report, and the same bytes must
  // not be written a second time by a later flush.
  std::string bytes = std::exchange(r.channel.pendingOutput, std::string());
  const Storage::Handle h = *r.channel.diskHandle;
  runStep(s, Location::ReportWrite, [&] { s.platform.storage.append(h, bytes, sync); });
  // Room for the line that passes the limit too, so that it is not copied to a larger buffer.
  if (r.channel.pendingOutput.capacity() < kDiskBufferLimit + kDiskBufferSlack)
    r.channel.pendingOutput.reserve(kDiskBufferLimit + kDiskBufferSlack);
}

void flushReportChannelQuietly(Session& s) {
  ReportState& r = s.report;
  if (r.channel.kind == ChannelKind::Printer) {
    try {
      s.platform.printers.endJob(r.channel.printerPort);
    } catch (const Failure&) {
    }
    return;
  }
  if (r.channel.kind != ChannelKind::Disk || !r.channel.diskHandle) return;
  std::string bytes = std::exchange(r.channel.pendingOutput, std::string());
  try {
    s.platform.storage.append(*r.channel.diskHandle, bytes, true);
  } catch (const Failure&) {
  }
}

void closeAllOutputs(Session& s, Location where) {
  runStep(s, where, [&] { closeDataFiles(s.files); });
  closeReportChannel(s);
}

}  // namespace qb
