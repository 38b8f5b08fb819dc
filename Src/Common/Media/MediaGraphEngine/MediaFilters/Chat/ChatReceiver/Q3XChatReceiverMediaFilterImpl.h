// "MfChatReceiverFilter": one per remote participant. Each "ChatMF" sample
// of that participant is handed to the main thread and there becomes one
// call on the chat callback (texts) or the chat-file callback (the
// file-transfer handshake). Without a chat callback every sample is
// dropped, file messages too.
//
// The participant's site (FSiteID) is known from the chain; a message that
// speaks for the offering side of a transfer (an offer, its upload end, or
// a cancellation of the whole transfer) is taken only when the transfer's
// id names that same site.
#pragma once

#include <cstdint>
#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/Chat/Q3XChatReceiver.h"
#include "Packages/MediaGraph/Q3XInputMediaFilterUtil.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XChatReceiverMediaFilter : public TQ3XWeakInterfacedObject,
                                    public IQ3XChatReceiver,
                                    public IQ3XChatFileReceiver,
                                    public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XChatReceiver, IQ3XChatFileReceiver, IQ3XMediaStreamsReceiver)
  // AInputMediaFilterUtil required (assertion "mu").
  TQ3XChatReceiverMediaFilter(Ptr<IQ3XInputMediaFilterUtil> AInputMediaFilterUtil, int32_t ASiteID);
  ~TQ3XChatReceiverMediaFilter() override;

  // Assertion "s" when AInput is no connectable stream client.
  void InitInput(const Ptr<IQ3XStreamClient>& AInput);

  void SetChatCallBack(const Ptr<IQ3XChatCallBack>& AChatCallBack) override;
  void SetChatFileCallBack(const Ptr<IQ3XChatFileCallBack>& AChatFileCallBack) override;

  // True for "ChatMF" and for a description without "Format".
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

 private:
  // On the main thread. What the sample fails (a bag that does not parse, a
  // missing key, bad Base64, a "FileSize" that is no integer) raises before
  // any callback runs.
  void Process(const Ptr<IQ3XMediaSample>& AMediaSample);
  // The transfer id names the site of this receiver's participant; logs
  // the drop otherwise.
  bool FromOfferingSide(const char* AKind, const std::string& AUUID);

  Ptr<IQ3XConnectableStreamClient> FInput;
  int32_t FSiteID;
  Ptr<IQ3XChatCallBack> FChatCallBack;
  Ptr<IQ3XChatFileCallBack> FChatFileCallBack;
  Ptr<IQ3XInputMediaFilterUtil> FInputMediaFilterUtil;
  std::recursive_mutex FLock;
};

// Property "SiteID" (integer, required): the remote participant's site.
class TQ3XChatReceiverMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

// Registers the chat filters' factories under "MfChatSenderFilter" (over
// AStreamServerFactory) and "MfChatReceiverFilter".
void RegisterChatFilterFactories(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                                 const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory);

}  // namespace q3x
