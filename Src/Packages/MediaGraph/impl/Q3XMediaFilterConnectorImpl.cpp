/*
 * Links stream outputs to filter inputs, with the output given directly or found by its published
 * name. A by-name call looks the name up in the published list at that moment and throws if it is
 * missing, except the async form, which parks a request until the list reports the name through
 * MediaFilterOutputPublished. FLock guards the parked requests. The constructor subscribes to the
 * list and Finalize unsubscribes, so the two belong together.
 */
#include "Packages/MediaGraph/Q3XMediaFilterConnector.h"

#include "Packages/Utils/Q3XAssertions.h"

namespace q3x {

EQ3XMediaFilterOutputNotFound::EQ3XMediaFilterOutputNotFound(const std::string& AName) : Exception(AName) {}

namespace {

Ptr<IQ3XStreamServer> ResolveOutput(const IQ3XMediaFilterPtr& ASourceFilter, int32_t AOutputID) {
  Q3X_ASSERT(ASourceFilter, "SourceFilter");
  return StreamServerOfFilter(ASourceFilter, AOutputID);
}

// Goes from filter to receiver to input and asserts each, so a filter that takes no streams and a
// wrong AInputID fail with different texts.
Ptr<IQ3XConnectableStreamClient> ResolveInput(const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  Q3X_ASSERT(ADestFilter, "DestFilter");
  Ptr<IQ3XMediaStreamsReceiver> receiver = Query<IQ3XMediaStreamsReceiver>(ADestFilter);
  Q3X_ASSERT(receiver, "Not a stream receiver");
  Ptr<IQ3XStreamClient> input = receiver->GetInput(AInputID);
  Q3X_ASSERT(input, "Input");
  return As<IQ3XConnectableStreamClient>(input);
}

}  // namespace

TQ3XMediaFilterConnector::TQ3XMediaFilterConnector(
    Ptr<IQ3XPublishedMediaFilterList> APublishedMediaFilterList)
    : FPublishedMediaFilterList(std::move(APublishedMediaFilterList)) {
  Q3X_ASSERT(FPublishedMediaFilterList, "PublishedMediaFilterList");
  Ptr<IQ3XMediaFilterPublicationNotifier> notifier =
      Query<IQ3XMediaFilterPublicationNotifier>(FPublishedMediaFilterList);
  Q3X_ASSERT(notifier, "Not a publication notifier");
  notifier->AddPublishListener(Ptr<IQ3XMediaFilterPublicationListener>(this));
}

void TQ3XMediaFilterConnector::Connect(const IQ3XMediaFilterPtr& ASourceFilter, int32_t AOutputID,
                                       const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  Ptr<IQ3XStreamServer> output = ResolveOutput(ASourceFilter, AOutputID);
  ResolveInput(ADestFilter, AInputID)->ConnectTo(output);
}

void TQ3XMediaFilterConnector::Connect(const std::string& APublishedOutputName,
                                       const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  Ptr<IQ3XStreamServer> output = FPublishedMediaFilterList->GetMediaFilterOutput(APublishedOutputName);
  // Checked before the input is resolved, so an unknown name leaves the destination untouched.
  if (!output) throw EQ3XMediaFilterOutputNotFound(APublishedOutputName);
  ResolveInput(ADestFilter, AInputID)->ConnectTo(output);
}

void TQ3XMediaFilterConnector::ConnectAsync(const std::string& APublishedOutputName,
                                            const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  {
    // A publication at the same moment either is seen here or finds the
    // request in the pending list.
    std::lock_guard g(FLock);
    if (!FPublishedMediaFilterList->GetMediaFilterOutput(APublishedOutputName)) {
      FAsyncConnectors.push_back(
          Make<TQ3XAsyncPublishedMediaFilterConnector>(APublishedOutputName, ADestFilter, AInputID));
      return;
    }
  }
  // Runs after FLock is released. The name is looked up again here, so an output withdrawn in
  // between ends in EQ3XMediaFilterOutputNotFound, not in a parked request.
  Connect(APublishedOutputName, ADestFilter, AInputID);
}

void TQ3XMediaFilterConnector::MediaFilterOutputPublished(const std::string& APublishedOutputName) {
  std::vector<Ptr<IQ3XAsyncPublishedMediaFilterConnector>> round;
  {
    std::lock_guard g(FLock);
    // Walks backwards so that an erase moves only entries already visited. With requests for a, b,
    // a at 0 to 2 and a published, entry 2 is taken first, then 0, and b stays; the newest request
    // is thus connected first.
    for (size_t i = FAsyncConnectors.size(); i-- > 0;) {
      if (FAsyncConnectors[i]->PublishedOutputName() == APublishedOutputName) {
        round.push_back(FAsyncConnectors[i]);
        FAsyncConnectors.erase(FAsyncConnectors.begin() + ptrdiff_t(i));
      }
    }
  }
  const Ptr<IQ3XMediaFilterConnector> self(this);
  // The requests are handed this connector and may call it, so they run with FLock free. They have
  // already left the list, so a second publication of the name does not run them twice.
  for (const auto& request : round) request->Connect(self);
}

void TQ3XMediaFilterConnector::Disconnect(const IQ3XMediaFilterPtr& ASourceFilter, int32_t AOutputID,
                                          const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  Q3X_ASSERT(ADestFilter, "DestFilter");
  Ptr<IQ3XStreamServer> output = ResolveOutput(ASourceFilter, AOutputID);
  Ptr<IQ3XMediaStreamsReceiver> receiver = As<IQ3XMediaStreamsReceiver>(ADestFilter);
  Ptr<IQ3XStreamClient> input = receiver->GetInput(AInputID);
  Q3X_ASSERT(input, "Input");
  output->UnRegisterClient(input);
}

// The name must still be published: the server that drops the input is the one found under it now,
// not one remembered from Connect.
void TQ3XMediaFilterConnector::Disconnect(const std::string& APublishedOutputName,
                                          const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  Ptr<IQ3XStreamServer> output = FPublishedMediaFilterList->GetMediaFilterOutput(APublishedOutputName);
  if (!output) throw EQ3XMediaFilterOutputNotFound(APublishedOutputName);
  Ptr<IQ3XConnectableStreamClient> input = ResolveInput(ADestFilter, AInputID);
  output->UnRegisterClient(input);
  input->Disconnect();
}

// For a caller that can't know whether the output is still published. Only the missing name is
// swallowed; other exceptions pass through.
void TQ3XMediaFilterConnector::DisconnectSafe(const std::string& APublishedOutputName,
                                              const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  try {
    Disconnect(APublishedOutputName, ADestFilter, AInputID);
  } catch (const EQ3XMediaFilterOutputNotFound&) {
  }
}

void TQ3XMediaFilterConnector::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  if (Ptr<IQ3XMediaFilterPublicationNotifier> n =
          Query<IQ3XMediaFilterPublicationNotifier>(FPublishedMediaFilterList))
    n->RemovePublishListener(Ptr<IQ3XMediaFilterPublicationListener>(this));
  // Declared before the guard and so destroyed after it: FLock is released first, and the parked
  // requests are let go outside it, without being connected.
  std::vector<Ptr<IQ3XAsyncPublishedMediaFilterConnector>> dropped;
  std::lock_guard g(FLock);
  dropped.swap(FAsyncConnectors);
}

}  // namespace q3x
