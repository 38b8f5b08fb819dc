// The contracts of the media graph: filters (any counted object) that are
// sources of streams (outputs) or receivers of streams (inputs), the stream
// client (an input bound to its filter), the stream server (an output that
// fans samples and media changes out to its clients), the client lists a
// server keeps and the factories of stream servers. IQ3XStreamClient and
// IQ3XStreamServer are also called across sites.
#pragma once

#include <cstdint>

#include "Packages/Comm/Q3XCommTypes.h"
#include "Packages/MediaGraph/Q3XMediaSample.h"
#include "Packages/RemoteInterfaceCall/Q3XRemoteInterface.h"
#include "Packages/Utils/Q3XProperties.h"

namespace q3x {

// Any object can be a filter; the graph asks it for the contracts below.
using IQ3XMediaFilter = IInterface;
using IQ3XMediaFilterPtr = IInterfacePtr;

#define Q3X_IQ3XStreamClient_METHODS(M)                            \
  M(Receive, Q3X_PARAM(Ptr<IQ3XMediaSample>, AMediaSample))        \
  M(ChangeMedia, Q3X_PARAM(Ptr<IQ3XProperties>, AMediaDescription) \
                     Q3X_PARAM(Ptr<IQ3XMediaSampleQueue>, AInitMediaSamples))

Q3X_REMOTE_INTERFACE(IQ3XStreamClient, "{A453DE75-25E6-4447-B700-C91E09A142ED}", Q3X_IQ3XStreamClient_METHODS)

#define Q3X_IQ3XStreamServer_METHODS(M)                              \
  M(RegisterClient, Q3X_PARAM(Ptr<IQ3XStreamClient>, AStreamClient)) \
  M(UnRegisterClient, Q3X_PARAM(Ptr<IQ3XStreamClient>, AStreamClient))

Q3X_REMOTE_INTERFACE(IQ3XStreamServer, "{CA5DC038-41CA-4D32-B610-58C6E428EEDF}", Q3X_IQ3XStreamServer_METHODS)

struct IQ3XMediaStreamSource : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaStreamSource, IInterface, "{6325048F-A80F-42AA-A811-326A3E1ECBE1}")
  // The next sample on that output should be a sync point.
  virtual void AskSyncPoint(int32_t AOutputId) = 0;
  virtual int32_t GetOutputCount() = 0;
};

struct IQ3XMediaStreamsSource : virtual IQ3XMediaStreamSource {
  Q3X_INTERFACE(IQ3XMediaStreamsSource, IQ3XMediaStreamSource, "{013BBBEC-966D-48B2-B501-8BCBC5615C94}")
  // The name is spelt this way.
  virtual Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) = 0;
  virtual void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) = 0;
};

struct IQ3XMediaStreamsReceiver : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaStreamsReceiver, IInterface, "{6FE130A0-1D74-4655-A869-F6A540CC4DE5}")
  // False when the filter cannot take this media.
  virtual bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                           const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) = 0;
  virtual void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) = 0;
  virtual Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) = 0;
};

struct IQ3XConnectableStreamClient : virtual IQ3XStreamClient {
  Q3X_INTERFACE(IQ3XConnectableStreamClient, IQ3XStreamClient, "{64DB9F00-CBD4-4F29-A3C8-13048CB26349}")
  // Not connected yet (assertion); registers with the server.
  virtual void ConnectTo(const Ptr<IQ3XStreamServer>& AStreamServer) = 0;
  // Forgets the server without calling it.
  virtual void Disconnect() = 0;
  // Unregisters from the server, when connected, and forgets it.
  virtual void UnregisterAndDisconnect() = 0;
};

struct IQ3XLocalStreamServer : virtual IInterface {
  Q3X_INTERFACE(IQ3XLocalStreamServer, IInterface, "{896222F9-0656-465A-B14D-EC7A3963CDD1}")
  virtual bool HasRegisteredClient() = 0;
};

// Marks a stream server that other sites can reach.
struct IQ3XRemoteStreamServer : virtual IInterface {
  Q3X_INTERFACE(IQ3XRemoteStreamServer, IInterface, "{E191E32D-0B1A-4292-B17C-4124B637FEB6}")
};

// Receiving or changing media on a list does so for all its clients.
struct IQ3XStreamClientList : virtual IQ3XStreamClient {
  Q3X_INTERFACE(IQ3XStreamClientList, IQ3XStreamClient, "{AD77A3FF-0C16-4D26-82DE-7893FFADA87B}")
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual void AddStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) = 0;
  virtual void RemoveStreamClient(const Ptr<IQ3XStreamClient>& AStreamClient) = 0;
  virtual Ptr<IQ3XStreamClient> GetItem(int32_t AIndex) = 0;
  virtual int32_t Count() = 0;
  // -1 when absent.
  virtual int32_t IndexOf(const Ptr<IQ3XStreamClient>& AStreamClient) = 0;
  // Every client into ADestStreamList, last first (the order reverses).
  virtual void MoveAllItemsTo(const Ptr<IQ3XStreamClientList>& ADestStreamList) = 0;
  // Drops the clients that live on that site.
  virtual void RemoveAll(int32_t ASiteID) = 0;
};

struct IQ3XStreamServerFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XStreamServerFactory, IInterface, "{747531A2-6141-493F-9F7A-2229AD7852E0}")
  virtual Ptr<IQ3XStreamServer> CreateStreamServer(
      int32_t AOutputID, const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource) = 0;
};

struct IQ3XRemoteStreamServerFactory : virtual IQ3XStreamServerFactory {
  Q3X_INTERFACE(IQ3XRemoteStreamServerFactory, IQ3XStreamServerFactory,
                "{D967CB6B-6469-40EC-8390-4C9C61CEF3FB}")
  virtual Ptr<IQ3XStreamServer> CreateRemoteStreamServer(
      int32_t AOutputID, const Ptr<IQ3XMediaStreamsSource>& AMediaStreamsSource,
      TQ3XMsgPriority AMsgPriority) = 0;
};

}  // namespace q3x
