// "MfDirectVideoRenderer": the renderer filter over a renderer that draws
// nothing, for graphs whose window shows only its own background.
#pragma once

#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XVideoRendererMediaFilter.h"

namespace q3x {

// Every operation does nothing; GetInputFrameSize leaves its arguments.
class TQ3XOSXDirectThreadVideoRenderer : public TQ3XWeakInterfacedObject, public IQ3XCrossVideoRenderer {
 public:
  Q3X_IMPLEMENTS(TQ3XWeakInterfacedObject, IQ3XCrossVideoRendererCallbackAdder, IQ3XCrossVideoRenderer)
  void AddCallback(const Ptr<IQ3XCrossVideoRendererCallback>&) override {}
  void SetParent(ui::Object*) override {}
  void SetInputFrameSize(int32_t, int32_t, TQ3XColorFormat) override {}
  void GetInputFrameSize(int32_t&, int32_t&) override {}
  void SetOnInputFrameSizeEvent(const TNotifyEvent&) override {}
  void SetSize(int32_t, int32_t) override {}
  void RenderFrame(const Ptr<IQ3XMediaSample>&) override {}
};

// The generic renderer filter over a new do-nothing renderer, input 0 bound.
class TQ3XDirectThreadVideoRendererMediaFilterFactory : public TInterfacedObject,
                                                        public IQ3XMediaFilterFactory {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XMediaFilterFactory)
  IQ3XMediaFilterPtr CreateFilter(const Ptr<IQ3XProperties>& AFilterProperties) override;
};

}  // namespace q3x
