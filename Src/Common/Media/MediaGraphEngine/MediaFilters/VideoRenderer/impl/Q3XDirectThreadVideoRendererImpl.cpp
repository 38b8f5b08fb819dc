/*
 * Wraps the direct thread renderer in the same cross renderer filter the general factory uses, but
 * fills only input 0, so slot 1 stays empty and GetInput(1) gives an empty pointer.
 */
#include "Common/Media/MediaGraphEngine/MediaFilters/VideoRenderer/Q3XDirectThreadVideoRenderer.h"

#include "Packages/MediaGraph/Q3XStreamServer.h"

namespace q3x {

IQ3XMediaFilterPtr TQ3XDirectThreadVideoRendererMediaFilterFactory::CreateFilter(
    const Ptr<IQ3XProperties>& AFilterProperties) {
  auto filter = Make<TQ3XCrossVideoRendererMediaFilter>(
      AFilterProperties, MakeAs<IQ3XCrossVideoRenderer, TQ3XOSXDirectThreadVideoRenderer>());
  filter->InitInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(filter))),
                    0);
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsReceiver>(filter));
}

}  // namespace q3x
