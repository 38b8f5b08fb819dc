// The scene input of the waiting room ("waitingForMeetingParticipationScene":
// a sent join request waits for the host).
#pragma once

#include <functional>
#include <utility>

#include "UI/Q3XMeetingConnectInfos.h"
#include "UI/Q3XSceneController.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XMeetingInfos.h"

namespace q3x {

// Run by the waiting scene, with its controller, once the request is
// approved and the meeting may be entered.
using TQ3XWaitingForMeetingParticipationProc =
    std::function<void(const Ptr<IQ3XSceneController>& AController)>;

// Carries the scene's whole input behind one interface pointer. The getters return what the last
// Setup stored, and the info pointers are shared, so a change made through one of them is seen by
// its other holders.
struct IQ3XWaitingForMeetingParticipationSceneInfos : virtual IInterface {
  Q3X_INTERFACE(IQ3XWaitingForMeetingParticipationSceneInfos, IInterface,
                "{95DE562F-A83A-4625-BBB7-C80382F0CB78}")
  virtual Ptr<IQ3XConnectInfos> GetConnectInfos() = 0;
  virtual Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos() = 0;
  virtual Ptr<IQ3XMeetingListingInfos> GetMeetingListingInfos() = 0;
  // May be nil.
  virtual TQ3XWaitingForMeetingParticipationProc GetStatusProc() = 0;
  // Replaces all four values together; a caller that wants to keep one must pass it again.
  virtual void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                     const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                     const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                     TQ3XWaitingForMeetingParticipationProc AStatusProc) = 0;
};

// Plain holder: nil pointers and an empty procedure are stored and returned as given, so the
// reader has to test them. There is no lock around the fields.
class TQ3XWaitingForMeetingParticipationSceneInfos final
    : public TInterfacedObject,
      public IQ3XWaitingForMeetingParticipationSceneInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XWaitingForMeetingParticipationSceneInfos)
  TQ3XWaitingForMeetingParticipationSceneInfos(const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                               const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                               const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                               TQ3XWaitingForMeetingParticipationProc AStatusProc) {
    // A virtual call from a constructor runs this class's own Setup, which is what is wanted here
    // as the class is final. The fields are already built when the body runs.
    Setup(AConnectInfos, AMeetingConnectInfos, AMeetingListingInfos, std::move(AStatusProc));
  }
  Ptr<IQ3XConnectInfos> GetConnectInfos() override { return FConnectInfos; }
  Ptr<IQ3XMeetingConnectInfos> GetMeetingConnectInfos() override { return FMeetingConnectInfos; }
  Ptr<IQ3XMeetingListingInfos> GetMeetingListingInfos() override { return FMeetingListingInfos; }
  // Returns a copy, which stays usable after a later Setup. Test it before the call: running an
  // empty std::function throws std::bad_function_call.
  TQ3XWaitingForMeetingParticipationProc GetStatusProc() override { return FStatusProc; }
  void Setup(const Ptr<IQ3XConnectInfos>& AConnectInfos,
             const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
             const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
             TQ3XWaitingForMeetingParticipationProc AStatusProc) override {
    FConnectInfos = AConnectInfos;
    FMeetingConnectInfos = AMeetingConnectInfos;
    FMeetingListingInfos = AMeetingListingInfos;
    // The procedure came by value, so moving it saves a second copy of its captures.
    FStatusProc = std::move(AStatusProc);
  }

 private:
  Ptr<IQ3XConnectInfos> FConnectInfos;
  Ptr<IQ3XMeetingConnectInfos> FMeetingConnectInfos;
  Ptr<IQ3XMeetingListingInfos> FMeetingListingInfos;
  // Its captures live as long as this object; one that held a strong pointer back to it would keep
  // both alive.
  TQ3XWaitingForMeetingParticipationProc FStatusProc;
};

}  // namespace q3x
