// "MfChatSenderFilter": every chat action of the local participant becomes
// one "ChatMF" sample on the single output; each output request announces
// the format again, so an input connected later learns it too.
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatSender.h"
#include "Packages/MediaGraph/Q3XInputMediaFilterUtil.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

// The Send methods may be called from different threads: each builds its own message, and FLock
// serialises the hand-over to the output. A message sent while no output is set is lost.
class TQ3XChatSenderMediaFilter : public TQ3XWeakInterfacedObject,
                                  public IQ3XChatSender,
                                  public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XChatSender, IQ3XMediaStreamSource, IQ3XMediaStreamsSource)
  // All three required (assertions "mu", "mq", "pf").
  TQ3XChatSenderMediaFilter(Ptr<IQ3XInputMediaFilterUtil> AInputMediaFilterUtil,
                            Ptr<IQ3XMediaSampleQueueFactory> AMediaSampleQueueFactory,
                            Ptr<IQ3XPropertiesFactory> APropertiesFactory);

  void SendText(const std::string& ANickname, const std::string& AText) override;
  void SendAvailableFile(const Ptr<IQ3XFileTransfer>& AFileTransfer) override;
  void SendAcceptFile(const std::string& AFileUUID, const std::string& ANickName) override;
  // An empty nickname withdraws the whole transfer, which receivers accept only from the site
  // named in the file id. A nickname limits the cancellation to one receiver.
  void SendCancel(const std::string& AFileUUID, const std::string& ANickName) override;
  // Takes effect only when sent from the site that the file id names; receivers drop it otherwise.
  void SendUploadComplete(const std::string& AFileUUID) override;

  // Does nothing: each chat message is complete in itself, so there is no earlier state to resend.
  void AskSyncPoint(int32_t) override {}
  int32_t GetOutputCount() override { return 1; }
  // Only id 0 is valid (assertion "o0"), here and in SetOutput.
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override;
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override;

 private:
  Ptr<IQ3XProperties> NewMessage(const char* AKind);
  // Raises assertion "ms" when the conversion yields no sample.
  void Deliver(const Ptr<IQ3XProperties>& AMessage);
  // Under FLock.
  void Announce();

  // Null until SetOutput; read and written under FLock.
  Ptr<IQ3XStreamClient> FOutput;
  Ptr<IQ3XInputMediaFilterUtil> FInputMediaFilterUtil;
  Ptr<IQ3XMediaSampleQueueFactory> FMediaSampleQueueFactory;
  Ptr<IQ3XPropertiesFactory> FPropertiesFactory;
  // Recursive, because the output is called with it held and may call back into this filter on the
  // same thread.
  std::recursive_mutex FLock;
};

// Reads no property.
class TQ3XChatSenderMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  // Required (assertion "ssf").
  explicit TQ3XChatSenderMediaFilterFactory(Ptr<IQ3XStreamServerFactory> AStreamServerFactory);
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;

 private:
  Ptr<IQ3XStreamServerFactory> FStreamServerFactory;
};

}  // namespace q3x
