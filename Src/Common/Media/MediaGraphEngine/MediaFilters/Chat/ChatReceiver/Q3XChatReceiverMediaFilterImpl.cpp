/*
 * Turns a remote participant's samples into callback calls in two stages. Receive checks on the
 * caller's thread that a chat callback is set and queues a job; Process then runs on the main
 * thread, converts the sample to properties and branches on the message kind. Claims made for the
 * offering side of a file transfer pass through FromOfferingSide first. The factory ties each
 * filter to one site and gives it an input, and RegisterChatFilterFactories publishes both chat
 * factories.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/ChatReceiver/Q3XChatReceiverMediaFilterImpl.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/ChatSender/Q3XChatSenderMediaFilterImpl.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatPayload.h"
#include "Common/Media/MediaGraphEngine/MediaFilters/Q3XQueueToMainThread.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XChatReceiverMediaFilter::TQ3XChatReceiverMediaFilter(Ptr<IQ3XInputMediaFilterUtil> AInputMediaFilterUtil,
                                                         int32_t ASiteID)
    : FSiteID(ASiteID), FInputMediaFilterUtil(std::move(AInputMediaFilterUtil)) {
  Q3X_ASSERT(FInputMediaFilterUtil != nullptr, "mu");
}

TQ3XChatReceiverMediaFilter::~TQ3XChatReceiverMediaFilter() {
  // GetInput hands this client out, so it can outlive the filter and is disconnected first.
  if (FInput) FInput->Disconnect();
}

// The input is kept under its connectable interface because the destructor needs Disconnect.
void TQ3XChatReceiverMediaFilter::InitInput(const Ptr<IQ3XStreamClient>& AInput) {
  Ptr<IQ3XConnectableStreamClient> input = Query<IQ3XConnectableStreamClient>(AInput);
  Q3X_ASSERT(input != nullptr, "s");
  std::lock_guard g(FLock);
  FInput = input;
}

void TQ3XChatReceiverMediaFilter::SetChatCallBack(const Ptr<IQ3XChatCallBack>& AChatCallBack) {
  std::lock_guard g(FLock);
  FChatCallBack = AChatCallBack;
}

void TQ3XChatReceiverMediaFilter::SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>& AChatFileCallBack) {
  std::lock_guard g(FLock);
  FChatFileCallBack = AChatFileCallBack;
}

bool TQ3XChatReceiverMediaFilter::ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                                              const Ptr<IQ3XMediaSampleQueue>&) {
  Q3X_ASSERT(AInputID == 0, "i0");
  if (!AMediaDescription) return true;
  // The answer is not stored: Receive takes samples whatever was returned here. Using the chat
  // format as the default value is what lets a description without the key pass.
  return AMediaDescription->GetOptionalParam(RawByteString("Format"), cChatMediaFormat).ToString() ==
         cChatMediaFormat;
}

void TQ3XChatReceiverMediaFilter::Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) {
  Q3X_ASSERT(AInputID == 0, "i0");
  Q3X_ASSERT(AMediaSample != nullptr, "ms");
  std::lock_guard g(FLock);
  if (!FChatCallBack) {
    LogHook()->LogWarning(this, "FChatCallBack not set");
    return;
  }
  // The job keeps the filter alive until it has run.
  TProc job = closure::Bind([this, AMediaSample] { Process(AMediaSample); },
                            {IInterfacePtr(Ptr<IQ3XChatReceiver>(this))});
  QueueToMainThread(std::move(job));
}

Ptr<IQ3XStreamClient> TQ3XChatReceiverMediaFilter::GetInput(int32_t AInputID) {
  Q3X_ASSERT(AInputID == 0, "i0");
  std::lock_guard g(FLock);
  return FInput;
}

// With FSiteID 7, an id that decodes to site 7 passes, while one naming site 9 is logged and
// refused. An id that cannot be decoded is refused the same way, since SiteOfFileUUID returns
// false.
bool TQ3XChatReceiverMediaFilter::FromOfferingSide(const char* AKind, const std::string& AUUID) {
  int32_t site = 0;
  if (SiteOfFileUUID(AUUID, site) && site == FSiteID) return true;
  LogHook()->LogWarning(this, std::string(AKind) + " dropped: its file id does not name the sender's site " +
                                  std::to_string(FSiteID));
  return false;
}

// Each branch reads its fields into locals before calling out, so a field that raises leaves the
// callback untouched. A kind that matches no branch is ignored without a log entry.
void TQ3XChatReceiverMediaFilter::Process(const Ptr<IQ3XMediaSample>& AMediaSample) {
  const Ptr<IQ3XProperties> message = FInputMediaFilterUtil->ConvertMediaSampleToProperties(AMediaSample);
  const std::string kind = ChatValue(message, cChatCT);
  if (kind == cChatCTText) {
    // Looked up when the job runs, not when the sample arrived: a callback cleared in between
    // drops the text.
    if (const Ptr<IQ3XChatCallBack> chat = FChatCallBack) {
      const std::string nick = ChatDecodedValue(message, cChatNick);
      const std::string text = ChatDecodedValue(message, cChatContent);
      chat->ReceivedText(FSiteID, nick, text);
    }
    return;
  }
  // File messages need both callbacks, the chat one to get past Receive and this one here. Without
  // it the message is left before its file fields are read.
  const Ptr<IQ3XChatFileCallBack> files = FChatFileCallBack;
  if (!files) return;
  if (kind == cChatCTFileAvailable) {
    const std::string nick = ChatDecodedValue(message, cChatNick);
    const std::string uuid = ChatValue(message, cChatFileUUID);
    const std::string name = ChatDecodedValue(message, cChatFileName);
    const int64_t size = ParseChatInt64(ChatValue(message, cChatFileSize));
    if (FromOfferingSide(cChatCTFileAvailable, uuid))
      files->ReceivedSendFile(FSiteID, nick, uuid, name, size);
  } else if (kind == cChatCTFileAccept) {
    // No site check here, because an acceptance comes from the downloading side. If site 5 offers
    // and site 8 accepts, the receiver for site 8 sees an id naming site 5, which FromOfferingSide
    // would refuse.
    const std::string nick = ChatDecodedValue(message, cChatNick);
    const std::string uuid = ChatValue(message, cChatFileUUID);
    files->ReceivedGetFile(FSiteID, nick, uuid);
  } else if (kind == cChatCTFileCancelSend) {
    // Either side may send a cancellation with a nickname. For an id naming site 5, the receiver
    // for site 8 passes on one that carries a nickname but drops one with an empty nickname.
    const std::string uuid = ChatValue(message, cChatFileUUID);
    const std::string nick = ChatDecodedValue(message, cChatNick);
    // An empty nickname withdraws the whole transfer: only its offerer may.
    if (!nick.empty() || FromOfferingSide(cChatCTFileCancelSend, uuid))
      files->ReceivedCancelSendFile(FSiteID, uuid, nick);
  } else if (kind == cChatCTFileUploadComplete) {
    const std::string uuid = ChatValue(message, cChatFileUUID);
    if (FromOfferingSide(cChatCTFileUploadComplete, uuid)) files->ReceivedUploadComplete(FSiteID, uuid);
  }
}

IQ3XMediaFilterPtr TQ3XChatReceiverMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  Q3X_ASSERT(AFilterProperties != nullptr, "p");
  const int32_t site = AFilterProperties->GetParam(RawByteString("SiteID")).ToInteger();
  auto filter =
      Make<TQ3XChatReceiverMediaFilter>(MakeAs<IQ3XInputMediaFilterUtil, TQ3XInputMediaFilterUtil>(), site);
  // The input is made after the filter because its constructor takes the filter as the receiver.
  // Id 0 is the one that ChangeMedia, Receive and GetInput assert.
  filter->InitInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(filter));
}

void RegisterChatFilterFactories(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                                 const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory) {
  // Only the sender's factory needs the stream server factory, for its output; the receiver's
  // factory creates a plain stream client.
  AFilterFactory->RegisterFactory("MfChatSenderFilter",
                                  Make<TQ3XChatSenderMediaFilterFactory>(AStreamServerFactory));
  AFilterFactory->RegisterFactory("MfChatReceiverFilter", Make<TQ3XChatReceiverMediaFilterFactory>());
}

}  // namespace q3x
