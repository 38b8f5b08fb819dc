// The text commands of the headless mode: one command a line, its words
// separated by blanks and control characters, double quotes grouping words.
// The command map binds command names (matched ignoring case) to executors;
// the interpreter splits a line, finds the executor of its first word and
// runs it.
//
// Arguments of some commands are secrets or personal data (keypad digits
// carrying a meeting ID and PIN, chat texts, WebRTC commands): every place
// that logs a command line or an argument goes through CommandLineLogText or
// HiddenArgumentText.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Packages/Utils/Q3XBase.h"
#include "Packages/Utils/Q3XSysErrors.h"

namespace q3x {

// The words of a command line, the command name (as written) first.
using TQ3XCommandWords = std::vector<std::string>;

struct IQ3XCommandLineExecutor : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommandLineExecutor, IInterface, "{5B0E3E6A-2C71-4D1B-9F0C-7A43C2E8D915}")
  // Runs the command; the reply text, empty for none.
  virtual std::string Execute(const TQ3XCommandWords& AWords) = 0;
};

// An executor that calls a bound method.
class TQ3XMethod2CmdLineExecutor : public TInterfacedObject, public IQ3XCommandLineExecutor {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommandLineExecutor)
  using TMethod = std::function<std::string(const TQ3XCommandWords&)>;
  explicit TQ3XMethod2CmdLineExecutor(TMethod AMethod) : FMethod(std::move(AMethod)) {}
  std::string Execute(const TQ3XCommandWords& AWords) override { return FMethod(AWords); }

 private:
  TMethod FMethod;
};
Ptr<IQ3XCommandLineExecutor> Method2CmdLineExecutor(TQ3XMethod2CmdLineExecutor::TMethod AMethod);

struct IQ3XCommandLineExecutorGetter : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommandLineExecutorGetter, IInterface, "{0E7D5C1F-93A4-4B8E-8E62-1D0B7F4A3C28}")
  // The executor serving AName, or nil.
  virtual Ptr<IQ3XCommandLineExecutor> GetExecutor(const std::string& AName) = 0;
};

struct IQ3XCommandLineMap : virtual IQ3XCommandLineExecutorGetter {
  Q3X_INTERFACE(IQ3XCommandLineMap, IQ3XCommandLineExecutorGetter, "{A6F1B0D2-5E3C-4F79-B8A4-C92E6D1F0B37}")
  // Binds AName (lower-cased) to AExecutor; a name already bound keeps its
  // first executor.
  virtual void AddExecutor(const std::string& AName, const Ptr<IQ3XCommandLineExecutor>& AExecutor) = 0;
  // Every bound name, lower-cased.
  virtual std::vector<std::string> GetCommandList() = 0;
};

class TQ3XCommandLineMap : public TInterfacedObject, public IQ3XCommandLineMap {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommandLineMap)
  TQ3XCommandLineMap();
  ~TQ3XCommandLineMap() override;
  Ptr<IQ3XCommandLineExecutor> GetExecutor(const std::string& AName) override;
  void AddExecutor(const std::string& AName, const Ptr<IQ3XCommandLineExecutor>& AExecutor) override;
  std::vector<std::string> GetCommandList() override;

 private:
  struct TData;
  TData* FData;
};

struct IQ3XCommandLineInterpreter : virtual IInterface {
  Q3X_INTERFACE(IQ3XCommandLineInterpreter, IInterface, "{3C9A7E25-0B6D-4A1F-A3E8-5F2D9B71C064}")
  // Runs one command line; the executor's reply. Raises
  // EQ3XUnknownCommandException for a command that is not served.
  virtual std::string Interpret(const std::string& ALine) = 0;
};

// A command name that the map does not serve; the message is the name.
class EQ3XUnknownCommandException : public Exception {
 public:
  explicit EQ3XUnknownCommandException(std::string AName) : Exception(std::move(AName)) {}
};

class TQ3XCommandLineInterpreter : public TInterfacedObject, public IQ3XCommandLineInterpreter {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCommandLineInterpreter)
  // ACommandLineMap is required (assertion "clm").
  explicit TQ3XCommandLineInterpreter(const Ptr<IQ3XCommandLineMap>& ACommandLineMap);
  std::string Interpret(const std::string& ALine) override;

 private:
  // Recursive: an executor that runs a nested main loop may interpret the
  // next line before it returns.
  std::recursive_mutex FLock;
  Ptr<IQ3XCommandLineMap> FCommandLineMap;
};

// The words of ALine: runs of codes 1 to 32 separate them; a word that begins
// with a double quote runs to its closing quote and ends there, "" inside
// standing for one quote, the enclosing quotes dropped.
TQ3XCommandWords SplitCommandLineWords(std::string_view ALine);
// The inverse for the words from AFirst on: single blanks between them, a
// word holding a blank, a control character or a double quote (or an empty
// word) written in double quotes with its quotes doubled.
std::string JoinCommandLineWords(const TQ3XCommandWords& AWords, size_t AFirst = 1);

// The text that stands in the log for an argument that must not be logged:
// its length only.
std::string HiddenArgumentText(std::string_view AArgument);
// The form in which a command line is logged. The commands whose arguments
// are secrets or personal data ("dtmf", "message", "send_webRTC_command",
// names matched ignoring case) keep their name and show the length of the
// rest; a WebRTC chat output line is replaced by a fixed line whose author,
// message and date read ANONYMIZED; any other line is logged as it is.
std::string CommandLineLogText(std::string_view ALine);
// The fixed line and the prefix that selects it.
inline constexpr std::string_view kAnonymizedWebRTCPrefix = "webrtc_command eyJ0eXBlIjoibWVzc2FnZSI";
inline constexpr std::string_view kAnonymizedWebRTCLine =
    "webrtc_command "
    "eyJ0eXBlIjoibWVzc2FnZSIsImRhdGEiOnsiYXV0aG9yIjoiQU5PTllNSVpFRCIsIm1lc3NhZ2UiOiJBTk9OWU1JWkVEIiwiZGF0ZSI6"
    "IkFOT05ZTUlaRU"
    "QifX0=";

}  // namespace q3x
