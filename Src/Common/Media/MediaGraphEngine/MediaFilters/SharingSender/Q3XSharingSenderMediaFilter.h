// The sharing sender's contracts: the filter a sharing participant runs
// ("MfSharingSender"), and the graph builder behind either style of share,
// which the viewers' sharing receivers implement too.
#pragma once

#include <string>

#include "Common/Q3XEnum.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XSharingSenderMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharingSenderMediaFilter, IInterface, "{3257F1E5-1299-42B5-A01D-FCC0B224AF58}")
  // Builds the graph of the share's current style and announces it.
  virtual void Start() = 0;
  // Releases the graph; nothing is announced.
  virtual void Stop() = 0;
  // Stop and Start in the new style, the screen capture kept; the current
  // style changes nothing.
  virtual void SwitchMode(TQ3XSharingStyle ASharingStyle) = 0;
  // The published name of the graph's picture; empty without a graph.
  virtual std::string EncoderOutputFilterName() = 0;
  // The capture of a document graph (assertions "gt", "available only for
  // desktop").
  virtual IInterfacePtr EncoderScreenCapture() = 0;
  // The local preview renderer of the graph (assertion "gt").
  virtual IInterfacePtr GetPreviewRenderer() = 0;
};

// Builds and owns the inner graph of one share style.
struct IQ3XSharingMediaFilterGraphBuilder : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharingMediaFilterGraphBuilder, IInterface, "{6B1D4F28-93A7-4E05-8C6A-2F7E0B9D3A51}")
  virtual void BuildGraph() = 0;
  virtual bool AudioEnabled() = 0;
  // The screen capture, which the builder then forgets (it no longer
  // finalizes it); nil when the builder has none to give.
  virtual IInterfacePtr ExtractScreencastFilter() = 0;
};

}  // namespace q3x
