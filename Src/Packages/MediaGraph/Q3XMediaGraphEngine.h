// The media graph engine: the one object through which the program makes
// filters by name, publishes their outputs (locally or for the meeting)
// and connects outputs to inputs. A facade over the generic filter
// factory, the connector and the two published lists; the fluent records
// write a chain of filters as one expression:
//   MediaFilterConnectorStart(engine).Connect(capture).To(crop).To(convert);
#pragma once

#include <string_view>

#include "Packages/MediaGraph/Q3XFFmpegControllerState.h"
#include "Packages/MediaGraph/Q3XMediaFilterConnector.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XMediaGraphEngine : virtual IQ3XMediaFilterConnector {
  Q3X_INTERFACE(IQ3XMediaGraphEngine, IQ3XMediaFilterConnector, "{E8665C0F-F7A3-4631-99BD-E420D561F576}")
  virtual IQ3XMediaFilterPtr CreateFilter(const std::string& AFilterName,
                                          const Ptr<IQ3XProperties>& AMediaDescription) = 0;
  virtual IQ3XMediaFilterPtr CreateRemoteFilter(const std::string& AFilterName,
                                                const Ptr<IQ3XProperties>& AMediaDescription,
                                                TQ3XMsgPriority AMsgPriority) = 0;
  virtual void PublishLocal(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID,
                            const std::string& APublishedOutputName) = 0;
  // The published name.
  virtual std::string PublishRemote(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID,
                                    const std::string& APublishedOutputBaseName) = 0;
};

struct IQ3XMediaGraphEngineFactory : virtual IInterface {
  Q3X_INTERFACE(IQ3XMediaGraphEngineFactory, IInterface, "{020A6C67-EE8A-4280-B8A3-69A918FD80F8}")
  virtual Ptr<IQ3XMediaGraphEngine> CreateMediaGraphEngine() = 0;
};

class TQ3XMediaGraphEngine : public TQ3XWeakInterfacedObject,
                             public IQ3XMediaFilterFactoryGetter,
                             public IQ3XMediaGraphEngine {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XMediaFilterFactoryGetter, IQ3XMediaFilterConnector,
                 IQ3XMediaGraphEngine)
  // All four required.
  TQ3XMediaGraphEngine(Ptr<IQ3XGenericMediaFilterFactory> AGenericMediaFilterFactory,
                       Ptr<IQ3XMediaFilterConnector> AMediaFilterConnector,
                       Ptr<IQ3XPublishedMediaFilterList> ALocalPublishedMediaFilterList,
                       Ptr<IQ3XPublishedMediaFilterList> ARemotePublishedMediaFilterList);
  // Finalizes the connector and the remote list.
  ~TQ3XMediaGraphEngine() override;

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
  IQ3XMediaFilterPtr CreateFilter(const std::string& AFilterName,
                                  const Ptr<IQ3XProperties>& AMediaDescription) override;
  IQ3XMediaFilterPtr CreateRemoteFilter(const std::string& AFilterName,
                                        const Ptr<IQ3XProperties>& AMediaDescription,
                                        TQ3XMsgPriority AMsgPriority) override;
  void PublishLocal(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID,
                    const std::string& APublishedOutputName) override;
  std::string PublishRemote(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID,
                            const std::string& APublishedOutputBaseName) override;
  Ptr<IQ3XGenericMediaFilterFactory> GetMediaFilterFactory() override { return FGenericMediaFilterFactory; }

 private:
  Ptr<IQ3XGenericMediaFilterFactory> FGenericMediaFilterFactory;
  Ptr<IQ3XMediaFilterConnector> FMediaFilterConnector;
  Ptr<IQ3XPublishedMediaFilterList> FLocalPublishedMediaFilterList;
  Ptr<IQ3XPublishedMediaFilterList> FRemotePublishedMediaFilterList;
};

struct TQ3XMediaFilterChain;

// The start of a chain on an engine.
struct TQ3XMediaFilterConnectorStart {
  explicit TQ3XMediaFilterConnectorStart(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine);
  // A chain positioned on AMediaFilter.
  TQ3XMediaFilterChain Connect(const IQ3XMediaFilterPtr& AMediaFilter) const;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
};

// A chain positioned on its current filter.
struct TQ3XMediaFilterChain {
  TQ3XMediaFilterChain(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine, IQ3XMediaFilterPtr AMediaFilter);
  // Output 0 of the current filter to input 0 of ADestFilter; the chain
  // then stands on ADestFilter.
  TQ3XMediaFilterChain To(const IQ3XMediaFilterPtr& ADestFilter) const;
  Ptr<IQ3XMediaGraphEngine> FMediaGraphEngine;
  IQ3XMediaFilterPtr FMediaFilter;
};

TQ3XMediaFilterConnectorStart MediaFilterConnectorStart(const Ptr<IQ3XMediaGraphEngine>& AMediaGraphEngine);

// The value's name ("csRecording").
RawByteString FFmpegControllerStateToString(TQ3XFFmpegControllerState AState);
// The value named by the text; a text naming none gives csNone and a warning.
TQ3XFFmpegControllerState StringToFFmpegControllerState(const RawByteString& AText);

}  // namespace q3x
