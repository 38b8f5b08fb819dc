// The meeting's media graph engine and its filter catalogue: every call of
// CreateMediaGraphEngine assembles a new engine (stream server factories,
// generic filter factory, published lists, connector) and registers one
// factory object per filter name, in the catalogue's order. Nothing is
// registered later and nothing is shared between two engines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Comm/Q3XCommFramework.h"
#include "Common/Q3XApplicationContext.h"
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"
#include "Packages/MediaGraph/Q3XStreamClientLists.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommClient.h"
#include "Packages/RemoteInterfaceCall/Q3XInterfaceProxyCommServer.h"

namespace q3x {

// What the catalogue's factories are built from, for one engine.
struct TQ3XFilterCatalogueParts {
  // The engine's local stream server factory.
  Ptr<IQ3XStreamServerFactory> LocalStreamServerFactory;
  // The engine, held weakly so that its own catalogue does not keep it.
  Ptr<IQ3XWeakRef> Engine;
  Ptr<IQ3XApplicationContext> AppCtx;
  // "InternalAppBus" of the context as IQ3XBus, looked up at each call;
  // nil when absent.
  IInterfacePtr Bus() const;
};

// One row of the catalogue: its place in the full table (1 to 32), the
// filter name and how its factory is made.
struct TQ3XFilterCatalogueRow {
  int32_t Position;
  const char* Name;
  Ptr<IQ3XMediaFilterFactory> (*MakeFactory)(const TQ3XFilterCatalogueParts& AParts);
};

using TQ3XFilterFactoryMaker = Ptr<IQ3XMediaFilterFactory> (*)(const TQ3XFilterCatalogueParts& AParts);

// The rows whose filters this program has, in table order.
const std::vector<TQ3XFilterCatalogueRow>& FilterCatalogue();

// The renderer's factory ("MfVideoRenderer") belongs to the view layer,
// which the catalogue does not link: the renderer's unit gives its maker at
// start-up. Until then the row registers nothing.
void SetVideoRendererFactoryMaker(TQ3XFilterFactoryMaker AMaker);
// The same for the sharing sender and receiver ("MfSharingSender",
// "MfSharingReceiver"), which sit on the client's sharing services.
void SetSharingFilterFactoryMakers(TQ3XFilterFactoryMaker ASender, TQ3XFilterFactoryMaker AReceiver);

// Registers one new factory per row, in order, logging before the row at
// position 5 "mediapipe\tbefore register filtre MfImageBlurring" at DEBUG
// with ASender.
void RegisterFilterCatalogue(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory,
                             const TQ3XFilterCatalogueParts& AParts, const TObject* ASender);

class TQ3XMediaGraphEngineFactory : public TInterfacedObject, public IQ3XMediaGraphEngineFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaGraphEngineFactory)
  // The five interfaces are required, tested in order (assertions "na",
  // "na2", "na3", "ul", "fap").
  TQ3XMediaGraphEngineFactory(int32_t ASiteID, Ptr<IQ3XCommServiceRegistry> ACommServiceRegistry,
                              Ptr<IQ3XInterfaceProxyCommServerFactory> AInterfaceProxyCommServerFactory,
                              Ptr<IQ3XInterfaceProxyCommClientFactory> AInterfaceProxyCommClientFactory,
                              Ptr<IQ3XConnectedUserList> AConnectedUserList,
                              Ptr<IQ3XApplicationContext> AAppCtx);

  Ptr<IQ3XMediaGraphEngine> CreateMediaGraphEngine() override;

 private:
  int32_t FSiteId;
  Ptr<IQ3XCommServiceRegistry> FCommServiceRegistry;
  Ptr<IQ3XInterfaceProxyCommServerFactory> FInterfaceProxyCommServerFactory;
  Ptr<IQ3XInterfaceProxyCommClientFactory> FInterfaceProxyCommClientFactory;
  Ptr<IQ3XConnectedUserList> FConnectedUserList;
  Ptr<IQ3XApplicationContext> FAppCtx;
};

// Start of the program: the interfaces of the generic filters that other
// sites may call go into the invoke registry.
void RegisterMediaFilterInterfaces();

}  // namespace q3x
