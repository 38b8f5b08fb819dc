// Stand-ins the remote tile's tests share: the rights and the device
// settings of both tiles' tests, and the local communication groups.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/TileDoubles.h"
#include "Common/Q3XCommunicationManager.h"

namespace q3x::test {

using TLines = std::vector<std::string>;

inline constexpr int32_t AVLocalSession = 5, AVRemoteSession = 7;

// The rights and the device settings, shared with the local tile's tests.
using TRightsManager = TTileRights;
using TConfig = TTileConfig;

class TCommunication final : public TInterfacedObject, public IQ3XLocalCommunicationManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XLocalCommunicationManager)
  void SwitchMeetingKind(TQ3XMeetingKind) override {}
  void EnterInComm(TQ3XSessionID A, TQ3XSessionID B) override {
    Calls.push_back("EnterInComm " + std::to_string(A) + " " + std::to_string(B));
  }
  void OutOfAllComm(TQ3XSessionID A) override { Calls.push_back("OutOfAllComm " + std::to_string(A)); }
  void Init() override {}
  void NeedUpdate() override {}
  TQ3XMeetingKind GetMeetindKind() override { return Kind; }
  void RegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>&) override {}
  void UnRegisterListener(const Ptr<IQ3EventsCommunicationManagerListener>&) override {}
  bool IsInComm() override { return false; }
  TQ3XMeetingKind Kind = cMkStandard;
  TLines Calls;
};

}  // namespace q3x::test
