/*
 * Builds one property bag for each chat action, converts it to a media sample and sends it to the
 * output. The Send methods share NewMessage, which sets the kind, and Deliver, which converts and
 * forwards. Announce tells the output the chat format, both when the output is set and when it is
 * requested. The keys and encodings must match what the chat receiver filter reads back.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/ChatSender/Q3XChatSenderMediaFilterImpl.h"

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatPayload.h"
#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

TQ3XChatSenderMediaFilter::TQ3XChatSenderMediaFilter(
    Ptr<IQ3XInputMediaFilterUtil> AInputMediaFilterUtil,
    Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory, Ptr<IQ3XPropertiesFactory> APropertiesFactory)
    : FInputMediaFilterUtil(std::move(AInputMediaFilterUtil)),
      FMediaSampleQueueFactory(std::move(AMediaSampleQueueFactory)),
      FPropertiesFactory(std::move(APropertiesFactory)) {
  Q3X_ASSERT(FInputMediaFilterUtil != nullptr, "mu");
  Q3X_ASSERT(FMediaSampleQueueFactory != nullptr, "mq");
  Q3X_ASSERT(FPropertiesFactory != nullptr, "pf");
}

// The kind stored under cChatCT is what the receiver branches on, so a message without it cannot
// be read there.
Ptr<IQ3XProperties> TQ3XChatSenderMediaFilter::NewMessage(const char* AKind) {
  Ptr<IQ3XProperties> message = FPropertiesFactory->CreateProperties();
  message->SetParam(RawByteString(cChatCT), AKind);
  return message;
}

void TQ3XChatSenderMediaFilter::Deliver(const Ptr<IQ3XProperties>& AMessage) {
  // The conversion works on the caller's own message and needs no lock; FLock covers only the use
  // of FOutput.
  Ptr<IQ3XMediaSample> sample = FInputMediaFilterUtil->ConvertPropertiesToMediaSample(AMessage);
  Q3X_ASSERT(sample != nullptr, "ms");
  std::lock_guard g(FLock);
  // Without an output the message is discarded: nothing is queued for one set later.
  if (FOutput) FOutput->Receive(sample);
}

void TQ3XChatSenderMediaFilter::SendText(const std::string& ANickname, const std::string& AText) {
  Ptr<IQ3XProperties> m = NewMessage(cChatCTText);
  m->SetParam(RawByteString(cChatNick), EncodeChatText(ANickname));
  m->SetParam(RawByteString(cChatContent), EncodeChatText(AText));
  Deliver(m);
}

void TQ3XChatSenderMediaFilter::SendAvailableFile(const Ptr<IQ3XFileTransfer>& AFileTransfer) {
  Q3X_ASSERT(AFileTransfer != nullptr, "ft");
  Ptr<IQ3XProperties> m = NewMessage(cChatCTFileAvailable);
  // Nickname and file name are free text and go out as Base64. The id and the size stay plain,
  // because the receiver reads them with ChatValue and not ChatDecodedValue. Changing one side
  // alone breaks the exchange.
  m->SetParam(RawByteString(cChatNick), EncodeChatText(AFileTransfer->GetSenderNickName()));
  m->SetParam(RawByteString(cChatFileName), EncodeChatText(AFileTransfer->GetFilename()));
  m->SetParam(RawByteString(cChatFileUUID), AFileTransfer->GetUUID());
  m->SetParam(RawByteString(cChatFileSize), AFileTransfer->GetSize());
  Deliver(m);
}

void TQ3XChatSenderMediaFilter::SendAcceptFile(const std::string& AFileUUID, const std::string& ANickName) {
  Ptr<IQ3XProperties> m = NewMessage(cChatCTFileAccept);
  m->SetParam(RawByteString(cChatNick), EncodeChatText(ANickName));
  m->SetParam(RawByteString(cChatFileUUID), AFileUUID);
  Deliver(m);
}

void TQ3XChatSenderMediaFilter::SendCancel(const std::string& AFileUUID, const std::string& ANickName) {
  Ptr<IQ3XProperties> m = NewMessage(cChatCTFileCancelSend);
  m->SetParam(RawByteString(cChatFileUUID), AFileUUID);
  // The nickname key is set even when the name is empty, since the receiver reads it as a required
  // parameter and takes empty to mean the whole transfer.
  m->SetParam(RawByteString(cChatNick), EncodeChatText(ANickName));
  Deliver(m);
}

void TQ3XChatSenderMediaFilter::SendUploadComplete(const std::string& AFileUUID) {
  Ptr<IQ3XProperties> m = NewMessage(cChatCTFileUploadComplete);
  m->SetParam(RawByteString(cChatFileUUID), AFileUUID);
  Deliver(m);
}

// Makes a new description and a new sample queue for each call, so no two announcements share
// either.
void TQ3XChatSenderMediaFilter::Announce() {
  if (!FOutput) return;
  Ptr<IQ3XProperties> description = FPropertiesFactory->CreateProperties();
  description->SetParam(RawByteString("Format"), cChatMediaFormat);
  FOutput->ChangeMedia(description, FMediaSampleQueueFactory->CreateMediaSampleQueue());
}

Ptr<IQ3XStreamClient> TQ3XChatSenderMediaFilter::GetOuput(int32_t AOutputId) {
  Q3X_ASSERT(AOutputId == 0, "o0");
  std::lock_guard g(FLock);
  // Asking for the output has an effect: whatever is already connected to it receives the
  // announcement again.
  Announce();
  return FOutput;
}

// A null output is accepted and detaches the filter; Announce and Deliver then do nothing.
void TQ3XChatSenderMediaFilter::SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) {
  Q3X_ASSERT(AOutputId == 0, "o0");
  std::lock_guard g(FLock);
  FOutput = AOutput;
  Announce();
}

TQ3XChatSenderMediaFilterFactory::TQ3XChatSenderMediaFilterFactory(
    Ptr<IQ3XStreamServerFactory> AStreamServerFactory)
    : FStreamServerFactory(std::move(AStreamServerFactory)) {
  Q3X_ASSERT(FStreamServerFactory != nullptr, "ssf");
}

IQ3XMediaFilterPtr TQ3XChatSenderMediaFilterFactory::CreateFilter(const Ptr<IQ3XProperties>&) {
  auto filter =
      Make<TQ3XChatSenderMediaFilter>(MakeAs<IQ3XInputMediaFilterUtil, TQ3XInputMediaFilterUtil>(),
                                      MakeAs<IQ3XMediaSampleQueueFactory, TQ3XMediaSampleQueueFactory>(),
                                      MakeAs<IQ3XPropertiesFactory, TQ3XPropertiesFactory>());
  // The stream server takes the filter as its source, so the filter must exist first. Setting the
  // server as the output sends it the first announcement.
  filter->SetOutput(0, As<IQ3XStreamClient>(
                           FStreamServerFactory->CreateStreamServer(0, Ptr<IQ3XMediaStreamsSource>(filter))));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(filter));
}

}  // namespace q3x
