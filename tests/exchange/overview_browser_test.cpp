// The overview page in a real browser: headless Chromium opens the page of a generated drive
// from its file, draws it (a screenshot of more than one colour), logs no console message
// (a script error, or a load the page's policy refused, is one: a page with an outside picture
// shows the check failing), and its DOM holds every figure of the program's own report files
// and the payee with markup as text.
//
// Chromium comes from scripts/deps (Debian package chromium); where it is not installed the
// tests say so and are skipped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/exchange/overview_fixture.h"
#include "tests/support/shell.h"

namespace qb::test {
namespace {

bool chromiumInstalled() { return runShell("command -v chromium >/dev/null").status == 0; }

// Chromium as the project runs it: headless, with a profile of its own, nothing started in the
// background; without its sandbox only as root, where it does not start otherwise.
std::string chromium(const std::string& profile) {
  std::string command =
      "chromium --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update "
      "--disable-sync --user-data-dir=" +
      shellQuoted(profile);
  if (runShell("test \"$(id -u)\" = 0").status == 0) command += " --no-sandbox";
  return command;
}

// The console messages Chromium logged while it loaded the page (with --enable-logging).
std::vector<std::string> consoleMessages(const std::string& log) {
  std::vector<std::string> messages;
  for (const std::string& line : linesOf(log)) {
    if (line.find(":CONSOLE") != std::string::npos) messages.push_back(line);
  }
  return messages;
}

// How many colours a PNG file holds (python3, from scripts/deps, reads it with zlib).
int pngColours(const std::string& path) {
  const std::string script = R"(
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, width, height, depth, kind = 8, b'', 0, 0, 0, 0
while pos < len(data):
    size, tag = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + size]
    if tag == b'IHDR':
        width, height, depth, kind = struct.unpack('>IIBB', body[:10])
    elif tag == b'IDAT':
        idat += body
    pos += 12 + size
assert depth == 8 and kind in (2, 6), (depth, kind)
step = 3 if kind == 2 else 4
raw = zlib.decompress(idat)
stride = width * step
rows, prev, seen = [], bytearray(stride), set()
for y in range(height):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a = line[x - step] if x >= step else 0
        b, c = prev[x], prev[x - step] if x >= step else 0
        if f == 1: line[x] = (line[x] + a) & 255
        elif f == 2: line[x] = (line[x] + b) & 255
        elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    for x in range(0, stride, step):
        seen.add(bytes(line[x:x + 3]))
        if len(seen) > 50: break
    prev = line
print(len(seen))
)";
  const ShellResult r =
      runShell("python3 -c " + shellQuoted(script) + " " + shellQuoted(path) + " 2>&1");
  EXPECT_EQ(r.status, 0) << r.output;
  return r.status == 0 ? std::stoi(r.output) : 0;
}

class OverviewInBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!chromiumInstalled()) {
      GTEST_SKIP() << "chromium is not installed (scripts/deps installs the Debian package "
                      "chromium), so the overview page is not opened in a browser";
    }
    writeBooks(box_);
    const BinaryResult r = box_.runRaw({"overview", "--from", kBookFrom, "--to", kBookTo, "--today",
                                        kBookToday, "--output", "../page.html"});
    ASSERT_EQ(r.status, 0) << r.standardError;
    page_ = box_.root + "/page.html";
  }
  // Opens `file` with `what` (--dump-dom, --screenshot=...): standard output and the log.
  ShellResult open(const std::string& file, const std::string& what, std::string& log) {
    const std::string logFile = box_.root + "/chromium.log";
    const ShellResult r =
        runShell(chromium(box_.root + "/profile") + " --enable-logging=stderr --v=0 " + what + " " +
                 shellQuoted("file://" + file) + " 2>" + shellQuoted(logFile));
    log = runShell("cat " + shellQuoted(logFile)).output;
    return r;
  }
  BinarySandbox box_;
  std::string page_;
};

TEST_F(OverviewInBrowser, ItIsDrawnWithoutAConsoleMessage) {
  std::string log;
  const std::string shot = box_.root + "/page.png";
  const ShellResult r =
      open(page_, "--window-size=1000,3000 --screenshot=" + shellQuoted(shot), log);
  ASSERT_EQ(r.status, 0) << r.output << log;
  EXPECT_GT(pngColours(shot), 10) << "the screenshot is blank";
  EXPECT_EQ(consoleMessages(log), std::vector<std::string>{}) << log;

  // The same page with a picture from outside: the policy refuses it, and the check sees that.
  std::string withPicture = box_.readFile("../page.html");
  withPicture.insert(withPicture.find("</body>"),
                     "<img src=\"https://example.invalid/p.png\" alt=\"\">");
  box_.writeFile("../outside.html", withPicture);
  open(box_.root + "/outside.html", "--dump-dom", log);
  const auto messages = consoleMessages(log);
  ASSERT_EQ(messages.size(), 1u) << log;
  EXPECT_NE(messages[0].find("Content Security Policy"), std::string::npos) << messages[0];
}

TEST_F(OverviewInBrowser, TheDomHoldsTheFiguresOfTheReportFilesAndThePayeeAsText) {
  std::string log;
  const ShellResult dom = open(page_, "--dump-dom", log);
  ASSERT_EQ(dom.status, 0) << log;
  ASSERT_NE(dom.output.find("</html>"), std::string::npos) << dom.output.substr(0, 400);
  writeReportFiles(box_);
  expectFiguresOfTheReports(box_, dom.output);
  EXPECT_NE(dom.output.find("<td>&lt;script&gt;alert(1)&lt;/script&gt;</td>"), std::string::npos);
  EXPECT_EQ(dom.output.find("<script"), std::string::npos);
  EXPECT_EQ(consoleMessages(log), std::vector<std::string>{}) << log;
}

}  // namespace
}  // namespace qb::test
