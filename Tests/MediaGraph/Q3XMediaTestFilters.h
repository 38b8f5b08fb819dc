// Test kit of the media graph: a local engine, a source filter with N outputs that records
// sync-point requests, a sink filter with N inputs that records what it
// receives, and a fake proxy of a client on another site with the
// multicast proxy it is reached through.
#pragma once

#include <string>
#include <vector>

#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/RemoteInterfaceCall/Q3XPropertiesFactory.h"

namespace q3x::test {

// A local engine over local stream servers, with no filter registered and
// no remote publication.
struct TLocalMediaGraph {
  // Members are initialized from top to bottom, and later ones are built from earlier ones:
  // Filters takes Servers, Engine takes Filters and Local. Moving a member below its user would
  // hand over a pointer not yet constructed.
  Ptr<IQ3XStreamServerFactory> Servers = Make<TQ3XLocalStreamServerFactory>();
  // The null stands in the place of a remote stream server factory, so this graph has local
  // servers alone.
  Ptr<TQ3XGenericMediaFilterFactory> Filters = Make<TQ3XGenericMediaFilterFactory>(Servers, nullptr);
  Ptr<IQ3XPublishedMediaFilterList> Local = Make<TQ3XPublishedMediaFilterListLocal>();
  Ptr<IQ3XMediaGraphEngine> Engine =
      Make<TQ3XMediaGraphEngine>(Ptr<IQ3XGenericMediaFilterFactory>(Filters),
                                 Ptr<IQ3XMediaFilterConnector>(Make<TQ3XMediaFilterConnector>(Local)), Local,
                                 Make<TQ3XPublishedMediaFilterListDummy>());
};

// Each output is a stream server made with its own index and this filter, so a sync-point request
// comes back with the number that SyncAsked records. The records have no lock; calls must not
// overlap on several threads.
class TTestSourceFilter : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsSource {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamSource, IQ3XMediaStreamsSource)
  TTestSourceFilter(const Ptr<IQ3XStreamServerFactory>& AFactory, int32_t AOutputs) {
    for (int32_t i = 0; i < AOutputs; ++i)
      FOutputs.push_back(As<IQ3XStreamClient>(AFactory->CreateStreamServer(i, this)));
  }
  void AskSyncPoint(int32_t AOutputId) override { SyncAsked.push_back(AOutputId); }
  int32_t GetOutputCount() override { return int32_t(FOutputs.size()); }
  // at() throws std::out_of_range for a number outside 0 to count - 1. A negative number turns
  // into a huge index in the cast and is caught as well.
  Ptr<IQ3XStreamClient> GetOuput(int32_t AOutputId) override { return FOutputs.at(size_t(AOutputId)); }
  void SetOutput(int32_t AOutputId, const Ptr<IQ3XStreamClient>& AOutput) override {
    FOutputs.at(size_t(AOutputId)) = AOutput;
  }
  std::vector<int32_t> SyncAsked;

 private:
  std::vector<Ptr<IQ3XStreamClient>> FOutputs;
};

// Inputs and Samples grow together: entry n of Inputs is the input that received entry n of
// Samples. MediaChanges has its own numbering.
class TTestSinkFilter : public TQ3XWeakInterfacedObject, public IQ3XMediaStreamsReceiver {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaStreamsReceiver)
  explicit TTestSinkFilter(int32_t AInputs = 1) {
    for (int32_t i = 0; i < AInputs; ++i) FInputs.push_back(Make<TQ3XStreamClient>(i, this));
  }
  // The clients were made with a pointer to this filter, and a server may still hold them.
  // Disconnecting here, while FInputs still exists, keeps samples from being delivered to a
  // destroyed filter.
  ~TTestSinkFilter() override {
    for (auto& i : FInputs) As<IQ3XConnectableStreamClient>(i)->Disconnect();
  }
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    MediaChanges.push_back(AInputID);
    // The test chooses the answer through AcceptMedia, to play a filter that refuses a format; the
    // call is recorded either way.
    return AcceptMedia;
  }
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override {
    Inputs.push_back(AInputID);
    // Keeps the sample itself, not a copy, so a later change to it shows here too.
    Samples.push_back(AMediaSample);
  }
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override { return FInputs.at(size_t(AInputID)); }
  Ptr<IQ3XConnectableStreamClient> Input(int32_t AInputID = 0) {
    return As<IQ3XConnectableStreamClient>(GetInput(AInputID));
  }

  bool AcceptMedia = true;
  std::vector<int32_t> MediaChanges;
  std::vector<int32_t> Inputs;
  std::vector<Ptr<IQ3XMediaSample>> Samples;

 private:
  std::vector<Ptr<IQ3XStreamClient>> FInputs;
};

// Records calls in order across several fakes.
struct TCallLog {
  // Entries read as who and what, such as "proxy Receive". The fakes hold a plain pointer to the
  // log, so it must outlive them.
  std::vector<std::string> Calls;
};

// A client of another site as its proxy presents it.
class TFakeProxyClient : public TInterfacedObject,
                         public IQ3XStreamClient,
                         public IQ3XInterfaceProxyCommClient,
                         public IQ3XCommSiteDependant {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient, IQ3XInterfaceProxyCommObject,
                 IQ3XInterfaceProxyCommClient, IQ3XCommSiteDependant)
  TFakeProxyClient(TQ3XCommAddress AAddress, TCallLog* ALog = nullptr) : FAddress(AAddress), FLog(ALog) {}
  void Receive(const Ptr<IQ3XMediaSample>&) override {
    if (FLog) FLog->Calls.push_back("proxy Receive");
  }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    if (FLog) FLog->Calls.push_back("proxy ChangeMedia");
  }
  // Answers no whatever object is asked about, so this fake cannot be found by the object it
  // stands for.
  bool IsProxyOf(const IInterfacePtr&, const TGUID&, const TQ3XCommAddress&) override { return false; }
  TQ3XCommAddress GetProxyServerAddress() override { return FAddress; }
  // Derived from the same address that GetProxyServerAddress returns, so the two answers cannot
  // disagree.
  bool DependsOnSite(int32_t ASiteID) override { return FAddress.SiteId() == ASiteID; }

 private:
  TQ3XCommAddress FAddress;
  TCallLog* FLog;
};

// Keeps the list of receivers' addresses and counts the calls. An address added twice is listed
// twice, which lets a test notice it; removing that address erases both entries.
class TFakeMultiCast : public TInterfacedObject,
                       public IQ3XStreamClient,
                       public IQ3XInterfaceProxyMultiCastCommClient,
                       public IQ3XNetworkLayerControl {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient, IQ3XInterfaceProxyMultiCastCommClient,
                 IQ3XNetworkLayerControl)
  explicit TFakeMultiCast(TCallLog* ALog = nullptr) : FLog(ALog) {}
  void Receive(const Ptr<IQ3XMediaSample>&) override {
    ++Receives;
    if (FLog) FLog->Calls.push_back("multicast Receive");
  }
  // Counted but not logged, unlike Receive, so a media change leaves no entry in the call order.
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override { ++MediaChanges; }
  void AddProxyServerAddress(const TQ3XCommAddress& A) override { Addresses.push_back(A); }
  void RemoveProxyServerAddress(const TQ3XCommAddress& A) override { std::erase(Addresses, A); }
  void RemoveAll(int32_t ASiteID) override {
    // Compares the site alone, so several addresses at one site go together.
    std::erase_if(Addresses, [&](const TQ3XCommAddress& A) { return A.SiteId() == ASiteID; });
  }
  // Counts the announcements only; nothing here ties one to the call that follows it.
  void NextCallIsUnreliable() override { ++Unreliable; }

  std::vector<TQ3XCommAddress> Addresses;
  int Receives = 0, MediaChanges = 0, Unreliable = 0;

 private:
  TCallLog* FLog;
};

// A client of this site that logs its calls.
class TLoggingClient : public TInterfacedObject, public IQ3XStreamClient {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XStreamClient)
  TLoggingClient(std::string AName, TCallLog* ALog) : FName(std::move(AName)), FLog(ALog) {}
  // ALog is required here, where the other fakes accept null for no log.
  void Receive(const Ptr<IQ3XMediaSample>&) override { FLog->Calls.push_back(FName + " Receive"); }
  void ChangeMedia(const Ptr<IQ3XProperties>&, const Ptr<IQ3XMediaSampleQueue>&) override {
    FLog->Calls.push_back(FName + " ChangeMedia");
  }

 private:
  std::string FName;
  TCallLog* FLog;
};

}  // namespace q3x::test
