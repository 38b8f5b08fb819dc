// The stream server (an output: holds new clients back until the next sync
// point, sends every sample to the clients past one), its remote kind that
// other sites reach, and the stream client (an input bound to one input
// number of its filter). Both hold their filter weakly.
#pragma once

#include <mutex>

#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

class TQ3XStreamServer : public TQ3XUserRemotableObject,
                         public IQ3XStreamClient,
                         public IQ3XLocalStreamServer,
                         public IQ3XStreamServer {
 public:
  Q3X_IMPLEMENTS(TQ3XUserRemotableObject, IQ3XStreamClient, IQ3XLocalStreamServer, IQ3XStreamServer)
  TQ3XStreamServer(int32_t AOutputID, Ptr<IQ3XStreamClientList> AStreamClientWaitingList,
                   Ptr<IQ3XStreamClientList> AStreamClientSendingList,
                   const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource);

  void Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void RegisterClient(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  void UnRegisterClient(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  bool HasRegisteredClient() override;

 protected:
  std::recursive_mutex FLock;
  int32_t FOutputID;
  Ptr<IQ3XWeakRef> FMediaStreamsSource;
  Ptr<IQ3XProperties> FLastMediaDescription;
  Ptr<IQ3XMediaSampleQueue> FLastInitMediaSamples;
  Ptr<IQ3XStreamClientList> FStreamClientWaitingList;
  Ptr<IQ3XStreamClientList> FStreamClientSendingList;
};

class TQ3XRemoteStreamServer : public TQ3XStreamServer,
                               public IQ3XNetworkLayerControl,
                               public IQ3XRemoteStreamServer {
 public:
  Q3X_IMPLEMENTS(TQ3XStreamServer, IQ3XNetworkLayerControl, IQ3XRemoteStreamServer)
  TQ3XRemoteStreamServer(int32_t AOutputID, Ptr<IQ3XStreamClientList> AStreamClientWaitingList,
                         Ptr<IQ3XStreamClientList> AStreamClientSendingList,
                         const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource,
                         TQ3XMsgPriority AMsgPriority);
  // The next sample to the sending clients may be lost.
  void NextCallIsUnreliable() override;
  // Forgets the clients of the departed participant's site.
  void UserDisconnected(int32_t ASessionID) override;
};

// Samples and media changes that come through the framework are taken from
// the site of the server the client is connected to only: addresses are
// handed out in sequence, so another participant can guess a client's.
class TQ3XStreamClient : public TQ3XUserRemotableObject, public IQ3XConnectableStreamClient {
 public:
  Q3X_IMPLEMENTS(TQ3XUserRemotableObject, IQ3XStreamClient, IQ3XConnectableStreamClient)
  TQ3XStreamClient(int32_t AInputID, const Ptr<IQ3XMediaStreamsReceiver>& AStreamsReceiver);

  // A call from another site than the server's is dropped (one warning
  // per client and site in a row; quietly when not connected, as samples
  // sent before a disconnection arrive after it). After connecting to a
  // server of another site, its samples are dropped until its description
  // or a sync point (where a server lets a new client in): those still on
  // their way from an earlier connection to a server of that site are not
  // taken.
  void Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void ConnectTo(const Ptr<IQ3XStreamServer>& AStreamServer) override;
  // Like the calls above, from the server's site or this program only.
  void Disconnect() override;
  void UnregisterAndDisconnect() override;

 private:
  // The server is called outside FLock (a server disconnecting this client
  // holds its own lock and takes FLock); FConnecting keeps ConnectTo
  // exclusive while the registration runs.
  Ptr<IQ3XStreamServer> TakeServer();
  // True for a local call and for a framework call from the server's site.
  bool FromServerSite(const char* ACall);

  int32_t FInputID;
  Ptr<IQ3XWeakRef> FStreamsReceiver;
  Ptr<IQ3XStreamServer> FStreamServer;
  std::recursive_mutex FLock;
  bool FConnecting = false;
  std::atomic<bool> FReceiveCalled{false};
  // The site of the connected server, cLocalServer for one of this
  // program, cNoServer when not connected; read by every sample without
  // FLock.
  static constexpr int32_t cLocalServer = -1;
  static constexpr int32_t cNoServer = -2;
  std::atomic<int32_t> FServerSite{cNoServer};
  // Set by ConnectTo to a server of another site, cleared by its first
  // description or sync point.
  std::atomic<bool> FAwaitingStreamStart{false};
  // The last site whose call was dropped, so that a flood warns once.
  std::atomic<int32_t> FWarnedSite{-1};
};

}  // namespace q3x
