// Joins filter outputs to filter inputs: a given output of a given filter,
// or the output published under a name in the engine's local list. A
// connection by name may wait for the name: it is made, newest request
// first, when the name is published.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Packages/MediaGraph/Q3XPublishedMediaFilterList.h"
#include "Packages/Utils/Q3XException.h"

namespace q3x {

// A connection or disconnection named an output that is not published;
// the message is the name.
class EQ3XMediaFilterOutputNotFound : public Exception {
 public:
  explicit EQ3XMediaFilterOutputNotFound(const std::string& AName);
};

struct IQ3XMediaFilterConnector : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaFilterConnector, IInterface, "{47676818-1737-4B5D-BF36-82AA9CD395A4}")
  virtual void Connect(const IQ3XMediaFilterPtr& ASourceFilter, int32_t AOutputID,
                       const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) = 0;
  virtual void Connect(const std::string& APublishedOutputName, const IQ3XMediaFilterPtr& ADestFilter,
                       int32_t AInputID) = 0;
  virtual void ConnectAsync(const std::string& APublishedOutputName, const IQ3XMediaFilterPtr& ADestFilter,
                            int32_t AInputID) = 0;
  virtual void Disconnect(const IQ3XMediaFilterPtr& ASourceFilter, int32_t AOutputID,
                          const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) = 0;
  virtual void Disconnect(const std::string& APublishedOutputName, const IQ3XMediaFilterPtr& ADestFilter,
                          int32_t AInputID) = 0;
  // Disconnect by name, quiet when the name is not published.
  virtual void DisconnectSafe(const std::string& APublishedOutputName, const IQ3XMediaFilterPtr& ADestFilter,
                              int32_t AInputID) = 0;
};

struct IQ3XAsyncPublishedMediaFilterConnector : virtual IInterface {
  Q3X_INTERFACE(IQ3XAsyncPublishedMediaFilterConnector, IInterface, "{F26045B7-0567-4C7D-9649-D59EB5294922}")
  virtual std::string PublishedOutputName() = 0;
  virtual void Connect(const Ptr<IQ3XMediaFilterConnector>& AConnector) = 0;
};

class TQ3XAsyncPublishedMediaFilterConnector : public TInterfacedObject,
                                               public IQ3XAsyncPublishedMediaFilterConnector {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAsyncPublishedMediaFilterConnector)
  TQ3XAsyncPublishedMediaFilterConnector(std::string APublishedOutputName, IQ3XMediaFilterPtr ADestFilter,
                                         int32_t AInputID)
      : FPublishedOutputName(std::move(APublishedOutputName)),
        FDestFilter(std::move(ADestFilter)),
        FInputID(AInputID) {}
  std::string PublishedOutputName() override { return FPublishedOutputName; }
  void Connect(const Ptr<IQ3XMediaFilterConnector>& AConnector) override {
    AConnector->Connect(FPublishedOutputName, FDestFilter, FInputID);
  }

 private:
  std::string FPublishedOutputName;
  IQ3XMediaFilterPtr FDestFilter;
  int32_t FInputID;
};

class TQ3XMediaFilterConnector : public TFinalizableInterfacedObject,
                                 public IQ3XMediaFilterPublicationListener,
                                 public IQ3XMediaFilterConnector {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XMediaFilterPublicationListener, IQ3XMediaFilterConnector)
  // The list must answer IQ3XMediaFilterPublicationNotifier; the connector
  // listens to it until Finalize.
  explicit TQ3XMediaFilterConnector(Ptr<IQ3XPublishedMediaFilterList> APublishedMediaFilterList);

  void Connect(const IQ3XMediaFilterPtr& ASourceFilter, int32_t AOutputID,
               const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) override;
  void Connect(const std::string& APublishedOutputName, const IQ3XMediaFilterPtr& ADestFilter,
               int32_t AInputID) override;
  void ConnectAsync(const std::string& APublishedOutputName, const IQ3XMediaFilterPtr& ADestFilter,
                    int32_t AInputID) override;
  void Disconnect(const IQ3XMediaFilterPtr& ASourceFilter, int32_t AOutputID,
                  const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) override;
  void Disconnect(const std::string& APublishedOutputName, const IQ3XMediaFilterPtr& ADestFilter,
                  int32_t AInputID) override;
  void DisconnectSafe(const std::string& APublishedOutputName, const IQ3XMediaFilterPtr& ADestFilter,
                      int32_t AInputID) override;
  void MediaFilterOutputPublished(const std::string& APublishedOutputName) override;
  // Leaves the list's listeners and drops the pending requests.
  void Finalize() override;

 private:
  Ptr<IQ3XPublishedMediaFilterList> FPublishedMediaFilterList;
  std::mutex FLock;
  std::vector<Ptr<IQ3XAsyncPublishedMediaFilterConnector>> FAsyncConnectors;
};

}  // namespace q3x
