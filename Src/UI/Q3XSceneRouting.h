// The scene routing of the connection flow: server selection, sign-in,
// activation, join by PIN, main scene to meeting. Every route navigates on
// the given stage controller with the server's connect infos. One instance
// serves the process: its constructor stores it with SetSceneRouting, and
// the UI framework's shutdown clears it.
#pragma once

#include <functional>
#include <string>

#include "Packages/Utils/Q3XSecureString.h"
#include "UI/Q3XAskForMeetingParticipationSceneInfos.h"
#include "UI/Q3XMeetingConnectInfos.h"
#include "UI/Q3XStageController.h"
#include "WebServices/Q3XConnectInfos.h"
#include "WebServices/Q3XMeetingInfos.h"
#include "WebServices/Q3XVersionWebService.h"

namespace q3x {

// The caller's continuation, called once the way into the meeting is open;
// may be nil.
using TQ3XRoutProc = std::function<void()>;
// Called with the untranslated message of a failed web-service call; may be
// nil.
using TQ3XRoutExceptProc = std::function<void(const std::string& AMessage)>;

struct IQ3XSceneRouting : virtual IInterface {
  Q3X_INTERFACE(IQ3XSceneRouting, IInterface, "{9B4D6F2A-C3E1-4A58-8D7B-1F5C9E3A6D42}")
  virtual void RoutServerSelection(const Ptr<IQ3XStageController>& AStageController,
                                   const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                   const Ptr<IQ3XVersionInfos>& AVersion) = 0;
  virtual void RoutWaitingForUserActivation(const Ptr<IQ3XStageController>& AStageController,
                                            const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                            const std::string& AEmail, const TQ3XSecureString& APassword) = 0;
  virtual void RoutWaitingForUserActivationRetro(const Ptr<IQ3XStageController>& AStageController,
                                                 const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                                 const std::string& AEmail,
                                                 const TQ3XSecureString& APassword) = 0;
  virtual void RoutConnectByPIN(const Ptr<IQ3XStageController>& AStageController,
                                const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                const Ptr<IQ3XMeetingListingInfos>& AMeetingListingInfos,
                                TQ3XRoutProc AProc) = 0;
  virtual void RoutMainToMeeting(const Ptr<IQ3XStageController>& AStageController,
                                 const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                 const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                 const std::string& APINCode, TQ3XRoutExceptProc AExceptProc,
                                 TQ3XRoutProc AProc) = 0;
  virtual void RoutMainToMeetingSetup(const Ptr<IQ3XStageController>& AStageController,
                                      const Ptr<IQ3XConnectInfos>& AConnectInfos,
                                      const Ptr<IQ3XMeetingConnectInfos>& AMeetingConnectInfos,
                                      TQ3XRoutProc AProc) = 0;
  virtual void RoutAskToWaitingForMeetingParticipation(
      const Ptr<IQ3XStageController>& AStageController, const Ptr<IQ3XConnectInfos>& AConnectInfos,
      const Ptr<IQ3XAskForMeetingParticipationSceneInfos>& AAskForMeetingParticipationSceneInfos) = 0;
};

// The process's scene router (nil when none exists). Main thread.
Ptr<IQ3XSceneRouting> SceneRouting();
void SetSceneRouting(const Ptr<IQ3XSceneRouting>& ARouting);

// Clears the process-wide router and modal stage manager (the program's
// shutdown, in reverse of the start).
void UIFrameworkShutdown();

}  // namespace q3x
