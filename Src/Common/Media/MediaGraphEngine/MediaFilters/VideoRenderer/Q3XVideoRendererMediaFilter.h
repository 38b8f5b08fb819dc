// The end of a video chain: a filter with two inputs and no output that
// shows the pictures of both in one renderer. Whichever input delivered the
// latest picture is shown; when the input changes, the renderer is first
// told the size and format of that input's pictures. Made by the name
// "MfVideoRenderer", on the main thread (the renderer's tile is made there).
#pragma once

#include <mutex>

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XCrossVideoRenderer.h"
#include "Packages/MediaGraph/Q3XMediaFilterFactory.h"
#include "Packages/MediaGraph/Q3XMediaStreams.h"
#include "Packages/Utils/Q3XWeakRef.h"

namespace q3x {

struct IQ3XCrossVideoRendererMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XCrossVideoRendererMediaFilter, IInterface, "{5C2E8A47-1F9B-4D36-B7E0-3A6D9C1E4F82}")
  // Main thread only: the parent of the renderer's tile.
  virtual void SetVideoRendererParent(ui::Object* AParent) = 0;
};

class TQ3XCrossVideoRendererMediaFilter : public TQ3XWeakInterfacedObject,
                                          public IQ3XCrossVideoRendererMediaFilter,
                                          public IQ3XMediaStreamsReceiver {
 public:
  // A query for IQ3XCrossVideoRenderer answers the renderer itself.
  HRESULT QueryInterface(const TGUID& iid, void** obj) noexcept override;
  // The description is not used; assertion "cvr" without a renderer.
  TQ3XCrossVideoRendererMediaFilter(const Ptr<IQ3XProperties>& AMediaDescription,
                                    Ptr<IQ3XCrossVideoRenderer> ACrossVideoRenderer);
  // Disconnects both inputs.
  ~TQ3XCrossVideoRendererMediaFilter() override;

  // While the filter is being built: input 0 or 1 (assertion "ngi"), a
  // connectable stream client (assertions "si0", "si1").
  void InitInput(const Ptr<IQ3XStreamClient>& AInput, int32_t AInputID);
  void SetVideoRendererParent(ui::Object* AParent) override;

  // RGB32, ABGR and I420 are accepted; any other format is refused
  // silently, an unreadable "Format" with a WARNING. A refused description
  // keeps the input's previous one.
  bool ChangeMedia(int32_t AInputID, const Ptr<IQ3XProperties>& AMediaDescription,
                   const Ptr<IQ3XMediaSampleQueue>& AInitMediaSamples) override;
  // A picture on an input without an accepted description is dropped (one
  // WARNING until one is accepted).
  void Receive(int32_t AInputID, const Ptr<IQ3XMediaSample>& AMediaSample) override;
  Ptr<IQ3XStreamClient> GetInput(int32_t AInputID) override;

  const Ptr<IQ3XCrossVideoRenderer>& VideoRenderer() const { return FVideoRenderer; }

 private:
  Ptr<IQ3XCrossVideoRenderer> FVideoRenderer;
  Ptr<IQ3XConnectableStreamClient> FInputs[2];
  Ptr<IQ3XProperties> FInputMediaDescriptions[2];
  bool FNoDescriptionWarned[2] = {false, false};
  int32_t FCurrentRenderedInput = -1;
  std::recursive_mutex FLock;
};

// Reads no property: a renderer, the filter over it and its two inputs.
class TQ3XVideoRendererMediaFilterFactory : public TInterfacedObject, public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

// Registers the factory under "MfVideoRenderer".
void RegisterVideoRendererFilterFactory(const Ptr<IQ3XPluggableGenericFilterFactory>& AFilterFactory);
// Start-up: enters IQ3XCrossVideoRendererMediaFilter in the invoke registry.
void RegisterVideoRendererInterfaces();
// Start of the program, after the foundation: the interfaces above, and the
// renderer's row in every engine's filter catalogue.
void InitializeVideoRendererUnit();

}  // namespace q3x
