// The program's entry: reads the command line, builds the front end and the devices, and runs
// the program. Every way out passes through here or through the terminal's signal handlers,
// so the terminal is always given back before the process ends.
#include <signal.h>

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/commands.h"
#include "app/program.h"
#include "app/usage.h"
#include "foundation/session.h"
#include "platform/devices.h"
#include "platform/file_storage.h"
#include "platform/options.h"
#include "platform/scripted.h"
#include "platform/terminal.h"

namespace {

constexpr const char* kProgramName = "quillbay";

int usageError(const std::string& message) {
  std::cerr << kProgramName << ": " << message << '\n';
  return qb::kUsageStatus;
}

std::unique_ptr<std::ofstream> openOutput(const std::optional<std::string>& path) {
  if (!path) return nullptr;
  auto out = std::make_unique<std::ofstream>(*path, std::ios::binary | std::ios::trunc);
  if (!*out) throw qb::UsageError("cannot write '" + *path + "'");
  return out;
}

int run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto status = qb::answerInformationRequest(args, std::cout)) return *status;
  qb::Options options;
  std::vector<qb::ScriptStep> script;
  std::unique_ptr<std::ofstream> dumpFile, soundLog;
  try {
    options = qb::parseOptions(args);
    if (options.keysFile) {
      std::ifstream in(*options.keysFile, std::ios::binary);
      if (!in) throw qb::UsageError("cannot read key script '" + *options.keysFile + "'");
      std::stringstream text;
      text << in.rdbuf();
      script = qb::parseKeyScript(text.str());
    }
    dumpFile = openOutput(options.dumpFile);
    soundLog = openOutput(options.soundLog);
  } catch (const qb::UsageError& e) {
    return usageError(e.what());
  }
  // A printer command that quits early must fail the write, not end this program.
  signal(SIGPIPE, SIG_IGN);

  qb::Screen screen;
  std::unique_ptr<qb::DumpWriter> dumps;
  if (dumpFile) dumps = std::make_unique<qb::DumpWriter>(*dumpFile, screen, options.dumpAttrs);
  auto dump = [&dumps] {
    if (dumps) dumps->dump();
  };

  std::unique_ptr<qb::Terminal> terminal;
  std::unique_ptr<qb::ScriptedKeySource> scriptedKeys;
  qb::KeySource* keySource = nullptr;
  qb::Speaker* toneOutput = nullptr;  // none: tones take no time
  if (options.keysFile) {
    scriptedKeys = std::make_unique<qb::ScriptedKeySource>(std::move(script), dump);
    keySource = scriptedKeys.get();
  } else {
    terminal = std::make_unique<qb::Terminal>(screen, options.mono);
    keySource = &terminal->keys();
    toneOutput = &terminal->speaker();
  }

  qb::Keyboard keyboard(*keySource);
  qb::LoggingSpeaker speaker(toneOutput, soundLog.get(),
                             options.dumpTones ? std::function<void()>(dump) : nullptr);
  std::unique_ptr<qb::Clock> clock;
  if (options.today) {
    clock = std::make_unique<qb::FixedClock>(*options.today);
  } else {
    clock = std::make_unique<qb::SystemClock>();
  }
  qb::DirectoryStorage storage(options.drives, ".");
  // A printer command's output goes to a log beside the data it printed.
  qb::PortPrinters printers(options.printers, options.printerTimeoutMs,
                            [&storage] { return storage.heldDirectory(); });
  qb::ExecLauncher launcher([&terminal, &scriptedKeys] {
    if (terminal) terminal->restore();
    if (scriptedKeys) scriptedKeys->takePendingDumps();
  });

  qb::Session session(qb::Platform{screen, keyboard, speaker, *clock, storage, printers, launcher});
  session.shell.graphingProgram = options.graphingProgram;
  session.screen.colorDisplay = !options.mono && (!terminal || terminal->hasColors());
  const auto tellStartUpNotice = [&session] {
    if (!session.shell.startUpNotice.empty())
      std::cerr << kProgramName << ": " << session.shell.startUpNotice << '\n';
  };
  try {
    const int status = qb::runProgram(session);
    if (terminal) terminal->restore();
    if (scriptedKeys) scriptedKeys->takePendingDumps();
    tellStartUpNotice();
    return status;
  } catch (const qb::EndOfInput&) {
    if (terminal) terminal->restore();
    if (scriptedKeys) dump();
    tellStartUpNotice();
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qb::isSubcommand(argc, argv)) return qb::runSubcommand(argc, argv);
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    // The front end has been destroyed (and the terminal restored) by the time this prints.
    std::cerr << kProgramName << ": " << e.what() << '\n';
    return 1;
  } catch (...) {
    std::cerr << kProgramName << ": stopped by an unexpected condition\n";
    return 1;
  }
}
