// How the factories of the one-input, one-output filters hand out their
// filters wired: input 0 a stream client bound to the filter, output 0 a
// stream server of the factory's stream server factory.
#pragma once

#include "Packages/MediaGraph/Q3XStreamServer.h"
#include "Packages/MediaGraph/Q3XVideoFilters.h"

namespace q3x {

// ASetInput receives the new input (the filter's own setter).
template <class F, class SetInput>
IQ3XMediaFilterPtr WireSingleFilter(const Ptr<F>& AFilter,
                                    const Ptr<IQ3XStreamServerFactory>& AStreamServerFactory,
                                    SetInput ASetInput) {
  ASetInput(Ptr<IQ3XStreamClient>(Make<TQ3XStreamClient>(0, Ptr<IQ3XMediaStreamsReceiver>(AFilter))));
  AFilter->SetOutput(0, As<IQ3XStreamClient>(AStreamServerFactory->CreateStreamServer(
                            0, Ptr<IQ3XMediaStreamsSource>(AFilter))));
  return IQ3XMediaFilterPtr(Ptr<IQ3XMediaStreamsSource>(AFilter));
}

}  // namespace q3x
