/*
 * Maps the text commands of a running meeting to calls on the in-meeting content manager.
 * GetExecutor looks a name up in a table and returns an executor bound to the matching Execute_
 * method, which fetches the content manager anew through the application context. Without a
 * content manager the commands have no effect on a meeting. The WebRTC command differs from the
 * rest: its text is Base64 around a JSON object, whose "type" selects chat, rights requests or
 * device switching, each subject to the rights manager.
 */
#include <nlohmann/json.hpp>

#include "Client/Src/Q3XSilentModeContext.h"
#include "Common/Q3XApplicationContext.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XBase64.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

using TInMeetingMethod = std::string (TQ3XInMeetingCommandLineManager::*)(const TQ3XCommandWords&);

// One row ties a command name to the member function that runs it. A new command needs a row in
// the table below, or GetExecutor will not find it.
struct TInMeetingCommand {
  std::string_view Name;
  TInMeetingMethod Method;
};

constexpr TInMeetingCommand kInMeetingCommands[] = {
    {"start_video", &TQ3XInMeetingCommandLineManager::Execute_StartVideo},
    {"stop_video", &TQ3XInMeetingCommandLineManager::Execute_StopVideo},
    {"start_sharing", &TQ3XInMeetingCommandLineManager::Execute_StartSharing},
    {"stop_sharing", &TQ3XInMeetingCommandLineManager::Execute_StopSharing},
    {"message", &TQ3XInMeetingCommandLineManager::Execute_Message},
    {"dtmf", &TQ3XInMeetingCommandLineManager::Execute_DTMF},
    {"fecc", &TQ3XInMeetingCommandLineManager::Execute_FECC},
    {"presentation_started", &TQ3XInMeetingCommandLineManager::Execute_PresentationStarted},
    {"record_state", &TQ3XInMeetingCommandLineManager::Execute_RecordStateReceived},
    {"send_webRTC_command", &TQ3XInMeetingCommandLineManager::Execute_WebRTCCommand},
};

// The rights in their order, each with the JSON member that asks for it.
constexpr std::pair<std::string_view, TQ3XInMeetingRight> kRightNames[] = {
    {"crCanModerate", crCanModerate},   {"crCanShare", crCanShare},
    {"crCanSendAudio", crCanSendAudio}, {"crCanSendVideo", crCanSendVideo},
    {"crCanChat", crCanChat},           {"crPassiveRemoteRoom", crPassiveRemoteRoom},
};

// A JSON command whose members are missing or of another kind.
class EWebRTCCommandFormat : public Exception {
 public:
  using Exception::Exception;
};

// Returns a reference into AObject, so the parsed document has to outlive the result.
const nlohmann::json& WebRTCMember(const nlohmann::json& AObject, const char* AName) {
  const auto it = AObject.find(AName);
  if (it == AObject.end()) throw EWebRTCCommandFormat(std::string("missing member ") + AName);
  return *it;
}

std::string WebRTCString(const nlohmann::json& AObject, const char* AName) {
  const nlohmann::json& v = WebRTCMember(AObject, AName);
  if (!v.is_string()) throw EWebRTCCommandFormat(std::string("member is no string: ") + AName);
  return v.get<std::string>();
}

// Nothing is converted: the number 1 or the string "true" is refused like a missing member.
bool WebRTCBoolean(const nlohmann::json& AObject, const char* AName) {
  const nlohmann::json& v = WebRTCMember(AObject, AName);
  if (!v.is_boolean()) throw EWebRTCCommandFormat(std::string("member is no Boolean: ") + AName);
  return v.get<bool>();
}

// Runs APart; a format error or a failed call inside it is logged as
// "Wrong JSON format", at ERROR or at DEBUG. The silent abort of an
// assertion passes.
template <class F>
void WebRTCGuardedPart(const TObject* ASender, bool AAsError, F&& APart) {
  // The EAbort handler has to stand before the general one, which would otherwise log an abort
  // that is a standard exception and end it there.
  try {
    APart();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception&) {
    if (AAsError)
      LogHook()->LogError(ASender, "Wrong JSON format");
    else
      LogHook()->LogDebug(ASender, "Wrong JSON format");
  }
}

}  // namespace

TQ3XInMeetingCommandLineManager::TQ3XInMeetingCommandLineManager(
    const Ptr<IQ3XApplicationContext>& AApplicationContext,
    TQ3XClientLaunchParameters* AClientLaunchParameters)
    : FApplicationContext(AApplicationContext), FClientLaunchParameters(AClientLaunchParameters) {
  Q3X_ASSERT(FApplicationContext != nullptr, "naac");
  Q3X_ASSERT(FClientLaunchParameters != nullptr, "fclp");
}

// Names match without regard to case, and an unknown name gives null. The executor copies the
// method pointer and holds a reference to this manager, so it stays usable after the caller has
// let go of the manager.
Ptr<IQ3XCommandLineExecutor> TQ3XInMeetingCommandLineManager::GetExecutor(const std::string& AName) {
  for (const TInMeetingCommand& command : kInMeetingCommands) {
    if (!SameTextAscii(AName, command.Name)) continue;
    Ptr<TQ3XInMeetingCommandLineManager> self(this);
    return Method2CmdLineExecutor([self, method = command.Method](const TQ3XCommandWords& AWords) {
      return (self.get()->*method)(AWords);
    });
  }
  return nullptr;
}

// Looked up at each command and not kept, since the content manager can come and go while this
// object lives. Callers have to expect null.
Ptr<IQ3XInMeetingContentManager> TQ3XInMeetingCommandLineManager::ContentManager() {
  return Query<IQ3XInMeetingContentManager>(
      FApplicationContext->GetContextObjectIntf(cCtxInMeetingContentManager));
}

std::string TQ3XInMeetingCommandLineManager::Execute_StartVideo(const TQ3XCommandWords&) {
  if (Ptr<IQ3XInMeetingContentManager> cm = ContentManager())
    cm->Sendvideo();
  else
    LogHook()->LogWarning(
        this, "TQ3XInMeetingCommandLineManager.Execute_StartVideo LInMeetingContentManager not assigned");
  return {};
}

std::string TQ3XInMeetingCommandLineManager::Execute_StopVideo(const TQ3XCommandWords&) {
  if (Ptr<IQ3XInMeetingContentManager> cm = ContentManager()) cm->Stopvideo();
  return {};
}

std::string TQ3XInMeetingCommandLineManager::Execute_StartSharing(const TQ3XCommandWords& AWords) {
  // The id from the launch parameters wins over the one in the command: with "A" there,
  // "start_sharing B" shares A. Word 1 counts only when the launch parameters hold none.
  std::string busId = FClientLaunchParameters->PresentationToShareBusID();
  if (busId.empty() && AWords.size() > 1) busId = AWords[1];
  // Checked before the content manager is looked up, so a missing id fails the command even when
  // there is nothing to share into.
  Q3X_ASSERT(!busId.empty(), "videobus id is required");
  if (Ptr<IQ3XInMeetingContentManager> cm = ContentManager())
    cm->Share(MakeAs<IQ3XSharingInfos, TQ3XSharingInfos>(stVideoBus, std::string(), busId, std::string(),
                                                         nullptr, false));
  return {};
}

std::string TQ3XInMeetingCommandLineManager::Execute_StopSharing(const TQ3XCommandWords&) {
  if (Ptr<IQ3XInMeetingContentManager> cm = ContentManager()) cm->CloseAllSharing();
  return {};
}

// Shared body of the commands that pass on their joined words. AHidden affects only the log line;
// the handler, a member function of the content manager, gets the full text either way.
std::string TQ3XInMeetingCommandLineManager::TextCommand(const TQ3XCommandWords& AWords,
                                                         const char* ALogPrefix, bool AHidden,
                                                         TTextHandler AHandler) {
  const std::string text = JoinCommandLineWords(AWords);
  LogHook()->LogDebug(this, ALogPrefix + (AHidden ? HiddenArgumentText(text) : text));
  if (Ptr<IQ3XInMeetingContentManager> cm = ContentManager()) (cm.get()->*AHandler)(text);
  return {};
}

std::string TQ3XInMeetingCommandLineManager::Execute_Message(const TQ3XCommandWords& AWords) {
  return TextCommand(AWords, "Read on stdin Message: ", true, &IQ3XInMeetingContentManager::HandleMessage);
}

std::string TQ3XInMeetingCommandLineManager::Execute_DTMF(const TQ3XCommandWords& AWords) {
  return TextCommand(AWords, "Read on stdin DTMF: ", true, &IQ3XInMeetingContentManager::HandleDTMF);
}

std::string TQ3XInMeetingCommandLineManager::Execute_FECC(const TQ3XCommandWords& AWords) {
  return TextCommand(AWords, "Read on stdin FECC: ", false, &IQ3XInMeetingContentManager::HandleFECC);
}

std::string TQ3XInMeetingCommandLineManager::Execute_PresentationStarted(const TQ3XCommandWords&) {
  if (Ptr<IQ3XInMeetingContentManager> cm = ContentManager()) cm->PresentationStarted();
  return {};
}

// The text is compared with the known state names without regard to case, and the first match is
// passed on. An unknown name is only logged, and only when a content manager exists.
std::string TQ3XInMeetingCommandLineManager::Execute_RecordStateReceived(const TQ3XCommandWords& AWords) {
  const std::string text = JoinCommandLineWords(AWords);
  LogHook()->LogDebug(this, "Read on stdin Record State: " + text);
  Ptr<IQ3XInMeetingContentManager> cm = ContentManager();
  if (!cm) return {};
  for (const auto& [name, state] : cFFmpegControllerStateNames) {
    if (!SameTextAscii(text, name)) continue;
    cm->HandleRecorderState(state);
    return {};
  }
  LogHook()->LogDebug(this, "Unknown record state: " + text);
  return {};
}

std::string TQ3XInMeetingCommandLineManager::Execute_WebRTCCommand(const TQ3XCommandWords& AWords) {
  const std::string text = JoinCommandLineWords(AWords);
  LogHook()->LogDebug(this, "Read on stdin WebRTC Command: " + HiddenArgumentText(text));
  // A failed decoding ends as an empty string, which the parser discards, so bad Base64 is
  // reported in the same way as bad JSON.
  std::string bytes;
  // Text that is no Base64 carries no JSON either.
  if (!DecodeBase64(text, bytes)) bytes.clear();
  RunWebRTCCommand(bytes);
  return {};
}

void TQ3XInMeetingCommandLineManager::RunWebRTCCommand(const std::string& AJsonText) {
  // Invalid JSON (or UTF-8) gives no value; a value that is no object fails
  // the command.
  const nlohmann::json value = nlohmann::json::parse(AJsonText, nullptr, false);
  if (!value.is_discarded() && !value.is_object())
    throw EWebRTCCommandFormat("The WebRTC command is no JSON object");
  // The outer guard logs at DEBUG faults in the envelope, that is in "type" and "data". The inner
  // guards log faults in the content at ERROR and swallow them, so one fault is not logged twice.
  WebRTCGuardedPart(this, false, [&] {
    if (value.is_discarded()) throw EWebRTCCommandFormat("no JSON value");
    const std::string type = WebRTCString(value, "type");
    const nlohmann::json& data = WebRTCMember(value, "data");
    if (!data.is_object()) throw EWebRTCCommandFormat("member is no object: data");
    Ptr<IQ3XInMeetingContentManager> cm = ContentManager();
    // Rights can be non-null only when cm is, so the branches below test rights alone and then use
    // cm directly.
    Ptr<IQ3XInMeetingRightsManager> rights = cm ? cm->GetInMeetingRightsManager() : nullptr;
    if (type == "message") {
      if (!rights) return;
      WebRTCGuardedPart(this, true, [&] {
        // Tested before the members are read: without the chat right even a malformed message
        // gives just this warning.
        if (!rights->GetMyRights().Contains(crCanChat)) {
          LogHook()->LogWarning(this, "Chat is not allowed - WebRTC command ignored");
          return;
        }
        const std::string author = WebRTCString(data, "author");
        const std::string message = WebRTCString(data, "message");
        if (Ptr<IQ3XChatManager> chat = cm->GetChatManager()) chat->SendText(author, message);
      });
    } else if (type == "rights") {
      if (!rights) return;
      // Requests go out in table order, not in the order of the JSON. A member that is false,
      // missing or no Boolean is passed over without an error:
      // {"crCanShare":true,"crCanChat":false} asks for crCanShare alone.
      for (const auto& [name, right] : kRightNames) {
        const auto it = data.find(name);
        if (it != data.end() && it->is_boolean() && it->get<bool>()) rights->AskRight(right);
      }
    } else if (type == "events") {
      if (!rights) return;
      WebRTCGuardedPart(this, true, [&] {
        const TQ3XInMeetingRights mine = rights->GetMyRights();
        const std::string device = WebRTCString(data, "device");
        // Read before the device is examined, so an unknown device still needs a Boolean here;
        // with one, it is ignored without a log line.
        const bool enabled = WebRTCBoolean(data, "enabled");
        if (device == "camera") {
          // Switching off needs no right, switching on does. {"device":"camera","enabled":true}
          // without crCanSendVideo does nothing. The microphone follows the same pattern.
          if (!enabled)
            cm->Stopvideo();
          else if (mine.Contains(crCanSendVideo))
            cm->Sendvideo();
        } else if (device == "microphone") {
          if (!enabled)
            cm->StopAudio();
          else if (mine.Contains(crCanSendAudio))
            cm->SendAudio();
        }
      });
    } else {
      LogHook()->LogDebug(this, "JSON \"type\" value not managed");
    }
  });
}

}  // namespace q3x
