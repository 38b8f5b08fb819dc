#include "Packages/Utils/Q3XCommandLine.h"

#include <glib.h>

#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XThreadSafeCollectionsImpl.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// Full Unicode lower case of a UTF-8 name (GLib), bytes kept when the name
// is no valid UTF-8.
std::string CmdLineLowerName(const std::string& AName) {
  if (!g_utf8_validate(AName.data(), static_cast<gssize>(AName.size()), nullptr))
    return AsciiLowerCopy(AName);
  gchar* lower = g_utf8_strdown(AName.data(), static_cast<gssize>(AName.size()));
  std::string result(lower);
  g_free(lower);
  return result;
}

constexpr bool CmdLineIsSeparator(char c) noexcept {
  const auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

bool CmdLineNeedsQuotes(std::string_view AWord) {
  if (AWord.empty()) return true;
  for (char c : AWord)
    if (CmdLineIsSeparator(c) || c == '"' || c == 127) return true;
  return false;
}

// Reads the word at or after APos into AWord and moves APos past it; false
// when only separators are left. A word that begins with a double quote ends
// at its closing quote.
bool CmdLineNextWord(std::string_view ALine, size_t& APos, std::string& AWord) {
  while (APos < ALine.size() && CmdLineIsSeparator(ALine[APos])) ++APos;
  if (APos >= ALine.size()) return false;
  AWord.clear();
  if (ALine[APos] == '"') {
    AWord = ReadQuotedText(ALine, APos);
  } else {
    while (APos < ALine.size() && !CmdLineIsSeparator(ALine[APos])) AWord += ALine[APos++];
  }
  return true;
}

// The commands whose arguments never reach the log.
constexpr std::string_view kCmdLineHiddenCommands[] = {"dtmf", "message", "send_webRTC_command"};

}  // namespace

Ptr<IQ3XCommandLineExecutor> Method2CmdLineExecutor(TQ3XMethod2CmdLineExecutor::TMethod AMethod) {
  return Make<TQ3XMethod2CmdLineExecutor>(std::move(AMethod));
}

struct TQ3XCommandLineMap::TData {
  Ptr<TQ3XThreadSafeDictionary<std::string, Ptr<IQ3XCommandLineExecutor>>> Map =
      Make<TQ3XThreadSafeDictionary<std::string, Ptr<IQ3XCommandLineExecutor>>>();
};

TQ3XCommandLineMap::TQ3XCommandLineMap() : FData(new TData) {}
TQ3XCommandLineMap::~TQ3XCommandLineMap() { delete FData; }

Ptr<IQ3XCommandLineExecutor> TQ3XCommandLineMap::GetExecutor(const std::string& AName) {
  Q3X_ASSERT(!AName.empty(), "com1");
  Ptr<IQ3XCommandLineExecutor> executor;
  FData->Map->TryGetValue(CmdLineLowerName(AName), executor);
  return executor;
}

void TQ3XCommandLineMap::AddExecutor(const std::string& AName,
                                     const Ptr<IQ3XCommandLineExecutor>& AExecutor) {
  Q3X_ASSERT(!AName.empty(), "c");
  Q3X_ASSERT(AExecutor != nullptr, "e");
  const std::string key = CmdLineLowerName(AName);
  // The first executor under a name stays.
  if (FData->Map->ContainsKey(key)) return;
  try {
    FData->Map->Add(key, AExecutor);
  } catch (const Exception&) {
    // Added by another thread in between: that one was first.
  }
}

std::vector<std::string> TQ3XCommandLineMap::GetCommandList() {
  std::vector<std::string> names;
  for (auto& [name, executor] : FData->Map->ToArray()) names.push_back(name);
  return names;
}

TQ3XCommandLineInterpreter::TQ3XCommandLineInterpreter(const Ptr<IQ3XCommandLineMap>& ACommandLineMap)
    : FCommandLineMap(ACommandLineMap) {
  Q3X_ASSERT(FCommandLineMap != nullptr, "clm");
}

std::string TQ3XCommandLineInterpreter::Interpret(const std::string& ALine) {
  LogHook()->LogInfo(this, "Command line: " + CommandLineLogText(ALine));
  std::string result;
  const TQ3XCommandWords words = SplitCommandLineWords(ALine);
  if (words.empty()) return result;
  {
    std::lock_guard g(FLock);
    Ptr<IQ3XCommandLineExecutor> executor = FCommandLineMap->GetExecutor(words[0]);
    if (!executor) throw EQ3XUnknownCommandException(words[0]);
    result = executor->Execute(words);
  }
  if (!result.empty()) LogHook()->LogInfo(this, "Command result: " + result);
  return result;
}

TQ3XCommandWords SplitCommandLineWords(std::string_view ALine) {
  TQ3XCommandWords words;
  size_t i = 0;
  std::string word;
  while (CmdLineNextWord(ALine, i, word)) words.push_back(std::move(word));
  return words;
}

std::string JoinCommandLineWords(const TQ3XCommandWords& AWords, size_t AFirst) {
  std::string text;
  for (size_t i = AFirst; i < AWords.size(); ++i) {
    if (i > AFirst) text += ' ';
    const std::string& word = AWords[i];
    if (!CmdLineNeedsQuotes(word)) {
      text += word;
      continue;
    }
    text += '"';
    for (char c : word) {
      if (c == '"') text += '"';
      text += c;
    }
    text += '"';
  }
  return text;
}

std::string HiddenArgumentText(std::string_view AArgument) {
  return "<hidden, " + std::to_string(AArgument.size()) + " bytes>";
}

std::string CommandLineLogText(std::string_view ALine) {
  if (ALine.substr(0, kAnonymizedWebRTCPrefix.size()) == kAnonymizedWebRTCPrefix)
    return std::string(kAnonymizedWebRTCLine);
  // The name is the first word as the interpreter reads it.
  size_t end = 0;
  std::string name;
  if (!CmdLineNextWord(ALine, end, name)) return std::string(ALine);
  for (std::string_view hidden : kCmdLineHiddenCommands) {
    if (!SameTextAscii(name, hidden)) continue;
    size_t rest = end;
    while (rest < ALine.size() && CmdLineIsSeparator(ALine[rest])) ++rest;
    if (rest >= ALine.size()) return name;
    return name + " " + HiddenArgumentText(ALine.substr(rest));
  }
  return std::string(ALine);
}

}  // namespace q3x
