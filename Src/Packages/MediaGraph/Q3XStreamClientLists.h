// The client lists of a stream server: the local list calls each client in
// turn; the remote list holds proxies of clients on other sites and sends
// to all of them with one call of a multicast proxy whose destinations it
// keeps equal to the list; the local-and-remote list routes each client by
// its kind and serves the remote part first. The two stream server
// factories assemble servers from them.
#pragma once

#include <mutex>
#include <vector>

#include "Comm/Q3XCommFramework.h"
#include "Packages/Comm/Q3XRemotableObject.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"

namespace q3x {

// One participant of the connected user list.
struct IQ3XConnectedUserEntry : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectedUserEntry, IInterface, "{3A9E5C17-4B82-4D6F-9E31-C7B05A2D8F64}")
  virtual int32_t GetSessionID() = 0;
  virtual std::string GetNickName() = 0;
  virtual bool GetLocalUser() = 0;
  virtual TQ3XInMeetingRights GetRights() = 0;
};

// IQ3XConnectedUserList: who is in the meeting; where remote stream servers
// learn of participants who leave.
struct IQ3XConnectedUserList : virtual IInterface {
  Q3X_INTERFACE(IQ3XConnectedUserList, IInterface, "{B7E31C5A-6D28-4F94-A0E3-2C9D8B5F1A76}")
  // A new listener is told UserConnected for every participant present, in
  // arrival order; a listener registered already gets nothing.
  virtual void RegisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) = 0;
  virtual void UnregisterChangeListener(const Ptr<IQ3XConnectedUserChangeAware>& AListener) = 0;
  virtual void UnregisterAllChangeListeners() = 0;
  // Exact (case-sensitive) nickname comparison.
  virtual bool IsUserConnected(const std::string& ANickName) = 0;
  // The first entry of the session, or nil.
  virtual Ptr<IQ3XConnectedUserEntry> FindUserBySessionID(int32_t ASessionID) = 0;
  // The meeting's user manager while it is still reachable, else nil.
  virtual Ptr<IQ3XCommUserManager> GetCommUserManager() = 0;
};

// Both required and different objects. Locks the source, then (when it is
// not empty) the destination; moves the clients last first, so their order
// reverses.
void MoveAllStreamClients(const Ptr<IQ3XStreamClientList>& ASource, const Ptr<IQ3XStreamClientList>& ADest);

// True when the client is a proxy of a client on another site.
bool IsRemoteStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient);

class TQ3XStreamClientListLocal : public TInterfacedObject, public IQ3XStreamClientList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient, IQ3XStreamClientList)
  void Lock() override { FLock.lock(); }
  void Unlock() override { FLock.unlock(); }
  void AddStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  void RemoveStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  Ptr<IQ3XStreamClient> GetItem(int32_t AIndex) override;
  int32_t Count() override;
  int32_t IndexOf(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  void MoveAllItemsTo(const Ptr<IQ3XStreamClientList>& ADestStreamList) override;
  // Proxies of objects on that site go, local clients stay.
  void RemoveAll(int32_t ASiteID) override;
  void Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;

 private:
  std::recursive_mutex FLock;
  std::vector<Ptr<IQ3XStreamClient>> FList;
};

class TQ3XStreamClientListRemote : public TInterfacedObject,
                                   public IQ3XStreamClientList,
                                   public IQ3XNetworkLayerControl {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient, IQ3XStreamClientList, IQ3XNetworkLayerControl)
  // AProxyMultiCastStreamClient must be a multicast proxy client.
  TQ3XStreamClientListRemote(Ptr<IQ3XStreamClientList> ALocalStreamClientList,
                             Ptr<IQ3XStreamClient> AProxyMultiCastStreamClient);
  void Lock() override { FStreamClientList->Lock(); }
  void Unlock() override { FStreamClientList->Unlock(); }
  // Proxy clients only (assertion).
  void AddStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  void RemoveStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  Ptr<IQ3XStreamClient> GetItem(int32_t AIndex) override { return FStreamClientList->GetItem(AIndex); }
  int32_t Count() override { return FStreamClientList->Count(); }
  int32_t IndexOf(const Ptr<IQ3XStreamClient>& AStreamClient) override {
    return FStreamClientList->IndexOf(AStreamClient);
  }
  void MoveAllItemsTo(const Ptr<IQ3XStreamClientList>& ADestStreamList) override;
  void RemoveAll(int32_t ASiteID) override;
  // One multicast call for all clients.
  void Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void NextCallIsUnreliable() override;

 private:
  Ptr<IQ3XStreamClientList> FStreamClientList;
  Ptr<IQ3XStreamClient> FProxyMultiCastStreamClient;
  Ptr<IQ3XInterfaceProxyMultiCastCommClient> FMultiCast;
};

class TQ3XStreamClientListLocalAndRemote : public TInterfacedObject,
                                           public IQ3XStreamClientList,
                                           public IQ3XNetworkLayerControl {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient, IQ3XStreamClientList, IQ3XNetworkLayerControl)
  TQ3XStreamClientListLocalAndRemote(Ptr<IQ3XStreamClientList> AStreamClientListLocal,
                                     Ptr<IQ3XStreamClientList> AStreamClientListRemote);
  void Lock() override { FLock.lock(); }
  void Unlock() override { FLock.unlock(); }
  void AddStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  void RemoveStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  // The local part first, then the remote part.
  Ptr<IQ3XStreamClient> GetItem(int32_t AIndex) override;
  int32_t Count() override;
  int32_t IndexOf(const Ptr<IQ3XStreamClient>& AStreamClient) override;
  void MoveAllItemsTo(const Ptr<IQ3XStreamClientList>& ADestStreamList) override;
  void RemoveAll(int32_t ASiteID) override;
  void Receive(const Ptr<IQ3XMediaSample>& AMediaSample) override;
  void ChangeMedia(const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  void NextCallIsUnreliable() override;

 private:
  Ptr<IQ3XStreamClientList> FStreamClientListLocal;
  Ptr<IQ3XStreamClientList> FStreamClientListRemote;
  std::recursive_mutex FLock;
};

class TQ3XLocalStreamServerFactory : public TInterfacedObject, public IQ3XStreamServerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamServerFactory)
  // A stream server over two local lists.
  Ptr<IQ3XStreamServer> CreateStreamServer(int32_t AOutputID,
                                           const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource) override;
};

class TQ3XRemoteStreamServerFactory : public TInterfacedObject, public IQ3XRemoteStreamServerFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamServerFactory, IQ3XRemoteStreamServerFactory)
  TQ3XRemoteStreamServerFactory(Ptr<IQ3XInterfaceProxyCommClientFactory> AInterfaceProxyCommClientFactory,
                                Ptr<IQ3XConnectedUserList> AConnectedUserList);
  // At normal priority.
  Ptr<IQ3XStreamServer> CreateStreamServer(int32_t AOutputID,
                                           const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource) override;
  // Two local-and-remote lists, each with its own multicast proxy; the
  // server listens to the connected-user list for participants who leave.
  Ptr<IQ3XStreamServer> CreateRemoteStreamServer(int32_t AOutputID,
                                                 const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource,
                                                 TQ3XMsgPriority AMsgPriority) override;

 private:
  Ptr<IQ3XStreamClientList> MakeList(TQ3XMsgPriority AMsgPriority);

  Ptr<IQ3XInterfaceProxyCommClientFactory> FInterfaceProxyCommClientFactory;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
};

}  // namespace q3x
