/*
 * Keeps the mode page's layout in step with the wizard's security page: the view is in landscape
 * mode while that page is disabled. The state is read once from the page set at the start and
 * again on each change of the security item. The step base is given the scene names and all
 * collaborators.
 */
#include "Client/Src/UI/Scene/MeetingEdition/Impl/Q3XMeetingEditionModeControllerImpl.h"

namespace q3x {

namespace {
constexpr TQ3XMeetingStepNames kModeStepNames = {
    kMeetingEditionModeSceneName, kMeetingEditionSecuritySceneName, "TQ3XMeetingEditionModeController.Update",
    "TQ3XMeetingEditionModeController.UpdatePushScene"};
}  // namespace

TQ3XMeetingEditionModeController::TQ3XMeetingEditionModeController(
    const Ptr<IQ3XStageController>& AStageController,
    const Ptr<IQ3XMeetingEditionModeView>& AMeetingEditionModeView,
    const Ptr<IQ3XAsyncMeetingService>& AMeetingService, const IQ3XMeetingEditingInfosPtr& AMeeting,
    const Ptr<IQ3XConnectInfos>& AConnectInfos, const Ptr<IQ3XAsyncServiceOperationList>& APendingOperations,
    const Ptr<IQ3XNotifiable>& AUpdateNotifiable)
    : TQ3XMeetingEditionStepController(kModeStepNames, AStageController, AMeetingEditionModeView,
                                       AMeetingService, AMeeting, AConnectInfos, APendingOperations,
                                       AUpdateNotifiable) {}

void TQ3XMeetingEditionModeController::InitializeOnPageset(const Ptr<IQ3XPageSet>& APageset) {
  const int32_t index = APageset->GetItemIndex(kMeetingEditionSecuritySceneName);
  // A page set without a security page leaves the view's layout as it is.
  if (index < 0) return;
  if (const Ptr<IQ3XPageSetItem> item = APageset->GetItem(index))
    View()->SetLandscapeMode(!item->GetEnabled());
}

void TQ3XMeetingEditionModeController::PagesetEnabledChanged(const Ptr<IQ3XPageSet>& ASender, int32_t AIndex,
                                                             bool, bool) {
  // A notification that arrives after finalization, or without a usable item, is ignored.
  if (IsFinalized() || AIndex < 0 || !ASender) return;
  const Ptr<IQ3XPageSetItem> item = ASender->GetItem(AIndex);
  // Changes of other pages are passed over; the state comes from the item itself, not from the two
  // flags.
  if (item && item->GetKey() == kMeetingEditionSecuritySceneName)
    View()->SetLandscapeMode(!item->GetEnabled());
}

bool TQ3XMeetingEditionModeController::RecordFromViewChecked(const IQ3XMeetingEditingInfosPtr& ARecord) {
  Q3X_ASSERT(ARecord != nullptr, "meeting infos");
  return true;
}

}  // namespace q3x
