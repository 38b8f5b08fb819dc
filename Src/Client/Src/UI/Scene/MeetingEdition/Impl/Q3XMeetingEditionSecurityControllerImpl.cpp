/*
 * Supplies the shared step controller with the security page's names and passes its collaborators
 * on; the behaviour comes from that base.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionSecurityControllerImpl.h"

namespace q3x {

namespace {
// The entries are matched by position: the page's own scene, the scene pushed after it, then the
// two update names. Swapping the first two would make the page push itself.
constexpr TQ3XMeetingStepNames kSecurityStepNames = {
    kMeetingEditionSecuritySceneName, kMeetingEditionInviteSceneName,
    "TQ3XMeetingEditionSecurityController.Update", "TQ3XMeetingEditionSecurityController.UpdatePushScene"};
}  // namespace

TQ3XMeetingEditionSecurityController::TQ3XMeetingEditionSecurityController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XMeetingEditionSecurityView>& AMeetingEditionSecurityView,
    const Ptr<IQ3XAsyncMeetingService>& AMeetingService, const IQ3XMeetingEditingInfosPtr& AMeeting,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XNotifiable>& AUpdateNotifiable)
    : TQ3XMeetingEditionStepController(kSecurityStepNames, AStageController, AMeetingEditionSecurityView,
                                       AMeetingService, AMeeting, AConnectInfos, APendingOperations,
                                       AUpdateNotifiable) {}

}  // namespace q3x
