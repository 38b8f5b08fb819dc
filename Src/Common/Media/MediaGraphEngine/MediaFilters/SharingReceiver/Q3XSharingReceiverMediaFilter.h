// The sharing receiver's contracts: the filter a viewer runs for each share
// it watches ("MfSharingReceiver"), and the viewer scene it feeds.
#pragma once

#include <string>

#include "Common/Q3XEnum.h"
#include "Packages/UI/Q3XUISceneView.h"
#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XCrossVideoRenderer;

struct IQ3XSharingReceiverMediaFilter : virtual IInterface {
  Q3X_INTERFACE(IQ3XSharingReceiverMediaFilter, IInterface, "{9F2B79CD-97F3-44B2-80B9-2C4070B6B40E}")
  // The renderer of the current graph (assertion "gt" without one).
  virtual IInterfacePtr GetVideoRenderer() = 0;
};

// The viewer scene; the receiver calls SetRenderer and SetRemoteSharingSize,
// both on the main thread.
struct IQ3XSharingReceiverSceneView : virtual IQ3XSceneView {
  Q3X_INTERFACE(IQ3XSharingReceiverSceneView, IQ3XSceneView, "{C716B6A3-069D-435D-BBFC-B0DC24D95A2F}")
  virtual void SetControllingUserName(const std::string& AUserName) = 0;
  virtual void SetSharingName(const std::string& ASharingName) = 0;
  virtual void SetRemoteSharingSize(int32_t AWidth, int32_t AHeight) = 0;
  virtual void SetRenderer(const Ptr<IQ3XCrossVideoRenderer>& ARenderer) = 0;
  virtual void EnableVideoPresenceMode(int32_t AGroupId) = 0;
  virtual void DisableVideoPresenceMode(int32_t AGroupId) = 0;
  virtual void UpdateSharingMode(TQ3XSharingStyle ASharingStyle, bool AHasSound) = 0;
  virtual void UpdateEncryptionState(bool AIsEncrypted) = 0;
};

// Start-up: the sharing filters enter the filter catalogue (rows
// "MfSharingSender" and "MfSharingReceiver") and the viewer contract the
// invoke registry.
void InitializeSharingFiltersUnit();

}  // namespace q3x
