// The scene input of the join request ("askForMeetingParticipationScene":
// asking the host to be let into a meeting).
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "UI/Q3XMeetingConnectInfos.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

// Run when the request has led somewhere; the argument is a status code of
// the caller's (the scene routing passes 0 and its own callbacks ignore it).
using TQ3XAskForMeetingParticipationProc = std::function<void(int32_t AStatus)>;

struct IQ3XAskForMeetingParticipationSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XAskForMeetingParticipationSceneInfos, IInterface,
                "{D7B3F1A5-4C8E-4A29-B6D2-9F1E3C5A7B84}")
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  // The request is sent as soon as the scene starts, without the user.
  virtual bool GetAutoSendRequest() = 0;
  virtual Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos() = 0;
  virtual Ptr<IQ3XMeetingListingInfos> GetMeetingListingInfos() = 0;
  // May be nil.
  virtual TQ3XAskForMeetingParticipationProc GetStatusProc() = 0;
  virtual void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos, bool AAutoSendRequest,
                     const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                     const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                     TQ3XAskForMeetingParticipationProc AStatusProc) = 0;
};

class TQ3XAskForMeetingParticipationSceneInfos final : public TInterfacedObject,
                                                       public IQ3XAskForMeetingParticipationSceneInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XAskForMeetingParticipationSceneInfos)
  TQ3XAskForMeetingParticipationSceneInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos, bool AAutoSendRequest,
                                           const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                           const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                           TQ3XAskForMeetingParticipationProc AStatusProc) {
    Setup(AConnectInfos, AAutoSendRequest, AMeetingConnectInfos, AMeetingListingInfos,
          std::move(AStatusProc));
  }
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  bool GetAutoSendRequest() override { return FAutoSendRequest; }
  Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos() override { return FMeetingConnectInfos; }
  Ptr<IQ3XMeetingListingInfos> GetMeetingListingInfos() override { return FMeetingListingInfos; }
  TQ3XAskForMeetingParticipationProc GetStatusProc() override { return FStatusProc; }
  void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos, bool AAutoSendRequest,
             const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
             const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
             TQ3XAskForMeetingParticipationProc AStatusProc) override {
    FConnectInfos = AConnectInfos;
    FAutoSendRequest = AAutoSendRequest;
    FMeetingConnectInfos = AMeetingConnectInfos;
    FMeetingListingInfos = AMeetingListingInfos;
    FStatusProc = std::move(AStatusProc);
  }

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  bool FAutoSendRequest = false;
  Ptr<IQ3XMeetingConnectInfos> FMeetingConnectInfos;
  Ptr<IQ3XMeetingListingInfos> FMeetingListingInfos;
  TQ3XAskForMeetingParticipationProc FStatusProc;
};

}  // namespace q3x
