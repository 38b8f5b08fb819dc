/*
 * Puts the filter factory, the connector and the two published lists behind one object and
 * forwards each call to the part concerned. The forwarding adds no check or lock, so errors reach
 * the caller as the parts raise them. On top of it, a small chain helper links filters one after
 * another, and two functions turn recording controller states into text and back.
 */
#include "Packages/MediaGraph/Q3XMediaGraphEngine.h"

#include <array>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

TQ3XMediaGraphEngine::TQ3XMediaGraphEngine(Ptr<IQ3XGenericMediaFilterFactory> AGenericMediaFilterFactory,
                                           Ptr<IQ3XMediaFilterConnector> AMediaFilterConnector,
                                           Ptr<IQ3XPublishedMediaFilterList> ALocalPublishedMediaFilterList,
                                           Ptr<IQ3XPublishedMediaFilterList> ARemotePublishedMediaFilterList)
    : FGenericMediaFilterFactory(std::move(AGenericMediaFilterFactory)),
      FMediaFilterConnector(std::move(AMediaFilterConnector)),
      FLocalPublishedMediaFilterList(std::move(ALocalPublishedMediaFilterList)),
      FRemotePublishedMediaFilterList(std::move(ARemotePublishedMediaFilterList)) {
  // The calls below use these parts without a check, so all four have to be there from the start.
  Q3X_ASSERT(FGenericMediaFilterFactory && FMediaFilterConnector && FLocalPublishedMediaFilterList &&
                 FRemotePublishedMediaFilterList,
             "Engine parts");
}

TQ3XMediaGraphEngine::~TQ3XMediaGraphEngine() {
  // The connector goes first, so that it can still unsubscribe from a list that has not been
  // finalized. The members are released only after this body, and a part without IQ3XFinalizable
  // is skipped.
  for (IInterfacePtr part :
       {IInterfacePtr(FMediaFilterConnector), IInterfacePtr(FRemotePublishedMediaFilterList)})
    if (Ptr<IQ3XFinalizable> f = Query<IQ3XFinalizable>(part)) f->Finalize();
}

void TQ3XMediaGraphEngine::Connect(const IQ3XMediaFilterPtr& ASourceFilter, int32_t AOutputID,
                                   const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  FMediaFilterConnector->Connect(ASourceFilter, AOutputID, ADestFilter, AInputID);
}

void TQ3XMediaGraphEngine::Connect(const std::string& APublishedOutputName,
                                   const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  FMediaFilterConnector->Connect(APublishedOutputName, ADestFilter, AInputID);
}

// Returns normally when the name is not published yet; the connector then keeps the request. The
// lookup uses the list the connector was built with, not one chosen here.
void TQ3XMediaGraphEngine::ConnectAsync(const std::string& APublishedOutputName,
                                        const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  FMediaFilterConnector->ConnectAsync(APublishedOutputName, ADestFilter, AInputID);
}

void TQ3XMediaGraphEngine::Disconnect(const IQ3XMediaFilterPtr& ASourceFilter, int32_t AOutputID,
                                      const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  FMediaFilterConnector->Disconnect(ASourceFilter, AOutputID, ADestFilter, AInputID);
}

void TQ3XMediaGraphEngine::Disconnect(const std::string& APublishedOutputName,
                                      const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  FMediaFilterConnector->Disconnect(APublishedOutputName, ADestFilter, AInputID);
}

void TQ3XMediaGraphEngine::DisconnectSafe(const std::string& APublishedOutputName,
                                          const IQ3XMediaFilterPtr& ADestFilter, int32_t AInputID) {
  FMediaFilterConnector->DisconnectSafe(APublishedOutputName, ADestFilter, AInputID);
}

IQ3XMediaFilterPtr TQ3XMediaGraphEngine::CreateFilter(const std::string& AFilterName,
                                                      const Ptr<IQ3XProperties>& AMediaDescription) {
  return FGenericMediaFilterFactory->CreateFilter(AFilterName, AMediaDescription);
}

IQ3XMediaFilterPtr TQ3XMediaGraphEngine::CreateRemoteFilter(const std::string& AFilterName,
                                                            const Ptr<IQ3XProperties>& AMediaDescription,
                                                            TQ3XMsgPriority AMsgPriority) {
  return FGenericMediaFilterFactory->CreateRemoteFilter(AFilterName, AMediaDescription, AMsgPriority);
}

// The result of Publish is not passed on, unlike in PublishRemote.
void TQ3XMediaGraphEngine::PublishLocal(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID,
                                        const std::string& APublishedOutputName) {
  FLocalPublishedMediaFilterList->Publish(AMediaFilter, AOutputID, APublishedOutputName);
}

// Hands back the list's string, so a caller need not assume that the base name was used unchanged.
std::string TQ3XMediaGraphEngine::PublishRemote(const IQ3XMediaFilterPtr& AMediaFilter, int32_t AOutputID,
                                                const std::string& APublishedOutputBaseName) {
  return FRemotePublishedMediaFilterList->Publish(AMediaFilter, AOutputID, APublishedOutputBaseName);
}

TQ3XMediaFilterConnectorStart::TQ3XMediaFilterConnectorStart(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine)
    : FMediaGraphEngine(std::move(AMediaGraphEngine)) {
  Q3X_ASSERT(FMediaGraphEngine, "MediaGraphEngine");
}

// Makes no link yet: it only sets the filter from which the first To starts.
TQ3XMediaFilterChain TQ3XMediaFilterConnectorStart::Connect(const IQ3XMediaFilterPtr& AMediaFilter) const {
  return TQ3XMediaFilterChain(FMediaGraphEngine, AMediaFilter);
}

TQ3XMediaFilterChain::TQ3XMediaFilterChain(Ptr<IQ3XMediaGraphEngine> AMediaGraphEngine,
                                           IQ3XMediaFilterPtr AMediaFilter)
    : FMediaGraphEngine(std::move(AMediaGraphEngine)), FMediaFilter(std::move(AMediaFilter)) {
  Q3X_ASSERT(FMediaGraphEngine && FMediaFilter, "MediaFilterChain");
}

// Links output 0 of the current filter to input 0 of the next and returns a chain standing at that
// next filter: Connect(a).To(b).To(c) links a to b, then b to c. Other ids need the engine's own
// Connect. This chain stays at its filter, so a second To on the same object branches from there.
TQ3XMediaFilterChain TQ3XMediaFilterChain::To(const IQ3XMediaFilterPtr& ADestFilter) const {
  FMediaGraphEngine->Connect(FMediaFilter, 0, ADestFilter, 0);
  return TQ3XMediaFilterChain(FMediaGraphEngine, ADestFilter);
}

TQ3XMediaFilterConnectorStart MediaFilterConnectorStart(const Ptr<IQ3XMediaGraphEngine>& AMediaGraphEngine) {
  return TQ3XMediaFilterConnectorStart(AMediaGraphEngine);
}

namespace {
// The index is the numeric value of the state in both directions, so the order must follow the
// enumeration. Keep the size equal to the number of names: spare entries would be null, and the
// comparison below would read them.
constexpr std::array<const char*, 6> FFmpegControllerStateNames = {"csNone",    "csReady",      "csRecording",
                                                                   "csStopped", "csProcessing", "csInError"};
}  // namespace

RawByteString FFmpegControllerStateToString(TQ3XFFmpegControllerState AState) {
  // A negative value would wrap to a huge index and so also fall back to csNone.
  const size_t i = size_t(AState);
  return RawByteString(i < FFmpegControllerStateNames.size() ? FFmpegControllerStateNames[i] : "csNone");
}

TQ3XFFmpegControllerState StringToFFmpegControllerState(const RawByteString& AText) {
  // The match is exact, case included: csReady gives the state with value 1, while csready is
  // logged and gives csNone.
  for (size_t i = 0; i < FFmpegControllerStateNames.size(); ++i)
    if (AText.view() == FFmpegControllerStateNames[i]) return TQ3XFFmpegControllerState(i);
  // The text came from a participant: never a value outside the enumeration.
  if (Q3XUtilsLogHook* hook = LogHook())
    hook->LogWarning(nullptr, "Unknown recording controller state %s", {AText.str()});
  return TQ3XFFmpegControllerState::csNone;
}

}  // namespace q3x
