// Filter outputs published by name. The local list maps names to stream
// servers of this process and tells its listeners of every publication;
// the remote list publishes an output for the other sites of the meeting
// under a name made from a base name and the output's framework address,
// and mirrors the outputs that other sites announce in the meeting's
// service registry into the local list.
#pragma once

#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"

namespace q3x {

struct IQ3XPublishedMediaFilterList : virtual IInterface {
  Q3X_INTERFACE(IQ3XPublishedMediaFilterList, IInterface, "{1299521D-415F-4ACE-A21B-9D0CE1304FDF}")
  // The published name.
  virtual std::string Publish(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID,
                              const std::string& APublishedOutputBaseName) = 0;
  virtual std::string Publish(const Ptr<IQ3XStreamServer>& AOutput,
                              const std::string& APublishedOutputBaseName) = 0;
  virtual bool UnPublish(const std::string& APublishedOutputName) = 0;
  // Nil when the name is not published.
  virtual Ptr<IQ3XStreamServer> GetMediaFilterOutput(const std::string& APublishedOutputName) = 0;
};

struct IQ3XMediaFilterPublicationListener : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaFilterPublicationListener, IInterface, "{26A45712-235C-43AC-9FF8-00DBB052B220}")
  virtual void MediaFilterOutputPublished(const std::string& APublishedOutputName) = 0;
};

struct IQ3XMediaFilterPublicationNotifier : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaFilterPublicationNotifier, IInterface, "{8B91384E-80E0-46BC-B3F8-9A2BB541C38A}")
  virtual void AddPublishListener(const Ptr<IQ3XMediaFilterPublicationListener>& AListener) = 0;
  virtual void RemovePublishListener(const Ptr<IQ3XMediaFilterPublicationListener>& AListener) = 0;
};

struct IQ3XPublishedOutPutNameManager : virtual IInterface {
  Q3X_INTERFACE(IQ3XPublishedOutPutNameManager, IInterface, "{E5EC6749-4F3A-4836-8960-273135BBC1F7}")
  // True when the name contains "_".
  virtual bool IsValid(const std::string& APublishedOutputName) = 0;
  // ABase + "_" + the address in decimal.
  virtual std::string Encode(const std::string& ABaseOutputName, TQ3XCommAddress ACommAddress) = 0;
  // Splits at the last "_"; without one the whole name and address 0.
  // EConvertError when the part after it is no signed 64-bit decimal.
  virtual void Decode(const std::string& APublishedOutputName, std::string& ABaseOutputName,
                      TQ3XCommAddress& ACommAddress) = 0;
};

class TQ3XPublishedOutputNameManager : public TInterfacedObject, public IQ3XPublishedOutPutNameManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XPublishedOutPutNameManager)
  bool IsValid(const std::string& APublishedOutputName) override;
  std::string Encode(const std::string& ABaseOutputName, TQ3XCommAddress ACommAddress) override;
  void Decode(const std::string& APublishedOutputName, std::string& ABaseOutputName,
              TQ3XCommAddress& ACommAddress) override;
};

class TQ3XPublishedMediaFilterListLocal : public TInterfacedObject,
                                          public IQ3XMediaFilterPublicationNotifier,
                                          public IQ3XPublishedMediaFilterList {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterPublicationNotifier, IQ3XPublishedMediaFilterList)
  std::string Publish(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID,
                      const std::string& APublishedOutputBaseName) override;
  // The name as given (untrimmed; it must keep a byte above space); a name
  // published already fails an assertion. Listeners are told after the
  // map's lock is released.
  std::string Publish(const Ptr<IQ3XStreamServer>& AOutput,
                      const std::string& APublishedOutputBaseName) override;
  // Listeners are not told.
  bool UnPublish(const std::string& APublishedOutputName) override;
  Ptr<IQ3XStreamServer> GetMediaFilterOutput(const std::string& APublishedOutputName) override;
  void AddPublishListener(const Ptr<IQ3XMediaFilterPublicationListener>& AListener) override;
  void RemovePublishListener(const Ptr<IQ3XMediaFilterPublicationListener>& AListener) override;

 private:
  std::shared_mutex FMapLock;
  std::unordered_map<std::string, Ptr<IQ3XStreamServer>> FMediaFiltersMap;
  std::mutex FListenersLock;
  std::vector<Ptr<IQ3XMediaFilterPublicationListener>> FListeners;
};

// The published list of an engine for local graphs only: publishes nothing.
class TQ3XPublishedMediaFilterListDummy : public TFinalizableInterfacedObject,
                                          public IQ3XPublishedMediaFilterList {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XPublishedMediaFilterList)
  std::string Publish(const IQ3XMediaFilterPtr&, int32_t, const std::string&) override { return {}; }
  std::string Publish(const Ptr<IQ3XStreamServer>&, const std::string&) override { return {}; }
  bool UnPublish(const std::string&) override { return true; }
  Ptr<IQ3XStreamServer> GetMediaFilterOutput(const std::string&) override { return nullptr; }
};

// The output of a filter as a stream server (assertions otherwise).
Ptr<IQ3XStreamServer> StreamServerOfFilter(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID);
// Names must keep a byte above space once trimmed.
bool IsBlankPublishedName(const std::string& AName);
// The site of a published output name "<base>_<address>" (the address's
// high half); false when the name has no base or no valid address.
bool SiteOfPublishedName(const std::string& APublishedName, int32_t& ASite);

}  // namespace q3x
