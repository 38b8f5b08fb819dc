/*
 * Draws the attendees panel as one scrolling column: the waiting room, the speakers and the
 * attendees, each with its headers. SetController creates two views over the same rights list,
 * separated by filters, and SetIsOrganizer creates or drops the waiting room view. The setters
 * store their value and call UpdateLayout, which decides from the stored state and the row counts
 * what is visible, how high it is and where it stands. The controller is held weakly, and after
 * Finalize the layout code does nothing.
 */
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XModerateFmxSceneViewImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XMeetingWaitingListFMXViewImpl.h"
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XAttendeeRightsListFMXViewImpl.h"
#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Common/Q3XClientApplicationContextIDs.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

namespace {

// The panel's texts by UI language (English, French, ...); an empty text
// falls back on English.
const TQ3XFormText kModerateTexts[] = {
    {"TitleLabel", {"Attendees", "Participants", "", "", "", "Teilnehmer", "Participantes", "", ""}},
    {"AttendeeButton", {"Invite", "Inviter", "", "", "", "Einladen", "Invitar", "", ""}},
    {"WaitingTitle",
     {"Pending (%d)", "En attente (%d)", "", "", "", "Wartend (%d)", "Pendiente (%d)", "", ""}},
};

// Answers 1 when there is no language dispatcher.
int ModerateLanguage() {
  const TQ3XLangDispatcher* dispatcher = LangDispatcher();
  return dispatcher ? dispatcher->ActiveLanguage() : 1;
}

}  // namespace

// The controls must exist before Translate and UpdateLayout touch them. Both also run before
// SetController, which is why they test the list views for null.
TQ3XModerateFmxSceneView::TQ3XModerateFmxSceneView(
    ui::Object* AOwner, const Ptr<IQ3XApplicationContext>& AApplicationContext,
    const Ptr<IQ3XFmxSceneDialogManager>& ASceneDialogManager,
    const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor, bool AAllowScreenSharing)
    : TFinalizableInterfacedFrame(AOwner), FAllowScreenSharing(AAllowScreenSharing) {
  FApplicationContext = AApplicationContext;
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  // The callback is tied to FAlive, which the destructor clears so that a language change cannot
  // reach a destroyed view.
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  Q3X_ASSERT(ASceneDialogManager != nullptr, "dm");
  FSceneDialogManager = ASceneDialogManager;
  FSceneDialogManager->SetParent(FMXScene);
  Q3X_ASSERT(ADelayedObjectsDestructor != nullptr, "na");
  FDelayedObjectsDestructor = ADelayedObjectsDestructor;
  // Inviting stays hidden and disabled until SetIsOrganizer grants it.
  BottomLayout->setVisible(false);
  AttendeeButton->setEnabled(false);
  // The option must be exactly the text "true"; without a context or features manager the flag
  // keeps its initial value.
  if (FApplicationContext)
    if (const auto features =
            Query<IQ3XUserFeaturesManager>(FApplicationContext->GetContextObjectIntf(cCtxFeaturesManager)))
      FIsInviteContactFeatureOn = features->GetFeatureOption("InviteContact") == "true";
  UpdateLayout();
}

// Clearing FAlive comes first, before the observer and the references are released.
TQ3XModerateFmxSceneView::~TQ3XModerateFmxSceneView() {
  *FAlive = false;
  FLanguageObserver.reset();
  FModerateController.reset();
  FApplicationContext.reset();
  FSceneDialogManager.reset();
  FDelayedObjectsDestructor.reset();
}

// Creates the controls in code. The list blocks start with height 0 and get their real height and
// position from UpdateLayout.
void TQ3XModerateFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XModerateFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  // A new size of the scene runs the whole layout again.
  FMXScene->onResize = [this](ui::Control*) { UpdateLayout(); };
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("InMeetingSceneBackground");
  Background->setPadding({0, 6, 0, 6});
  TitleLayout = NewControl<ui::Layout>(this, Background, "TitleLayout", Align::Top);
  TitleLayout->setHeight(50);
  TitleLabel = NewControl<ui::Label>(this, TitleLayout, "TitleLabel", Align::Client);
  TitleLabel->setStyleName("InMeetingSceneLabel");
  // The style's white is for the meeting window's dark side stage; the
  // panel's own background is light.
  TitleLabel->setFontColor(0xFF2F374B);
  TitleLabel->setMargins({16, 0, 16, 0});
  BottomLayout = NewControl<ui::Layout>(this, Background, "BottomLayout", Align::Bottom);
  BottomLayout->setHeight(82);
  AttendeeButton = NewControl<ui::Button>(this, BottomLayout, "AttendeeButton", Align::Client);
  AttendeeButton->setStyleName("invite_buttonstyle");
  AttendeeButton->setMargins({8, 16, 8, 16});
  AttendeeButton->onClick = [this](ui::Control*) {
    // The assertion catches a click before SetController. A controller that has since gone away is
    // no error: the click is ignored, as it is for a non-organizer.
    Q3X_ASSERT(FModerateController != nullptr, "uamc");
    if (const auto c = Controller(); c && FIsOrganizer) c->InviteAttendee();
  };
  Scrollbox = NewControl<ui::ScrollBox>(this, Background, "Scrollbox", Align::Client);
  Scrollbox->setStyleName("inmeeting_scene_scrollboxstyle");
  ui::Control* rows = &Scrollbox->content();
  WaitingHeaderLayout = NewControl<ui::Layout>(this, rows, "WaitingHeaderLayout", Align::Top);
  WaitingHeaderLayout->setHeight(64);
  SeparatorWaitingHeaderPanel =
      NewControl<ui::Panel>(this, WaitingHeaderLayout, "SeparatorWaitingHeaderPanel", Align::Top);
  SeparatorWaitingHeaderPanel->setHeight(1);
  SeparatorWaitingHeaderPanel->setMargins({0, 15, 0, 0});
  SeparatorWaitingHeaderPanel->setStyleName("separator_item_dark_listbox");
  WaitingBurger = NewControl<ui::Button>(this, WaitingHeaderLayout, "WaitingBurger", Align::Right);
  WaitingBurger->setSize({40, 40});
  WaitingBurger->setStyleName("moderate_burgerLayout");
  WaitingBurger->setText("...");
  // The waiting room view exists only for an organizer, hence the test.
  WaitingBurger->onClick = [this](ui::Control* ASender) {
    if (FMeetingWaitingListView) FMeetingWaitingListView->PopupAll(ASender);
  };
  WaitingHeader = NewControl<ui::Label>(this, WaitingHeaderLayout, "WaitingHeader", Align::Client);
  WaitingHeader->setStyleName("h4_labelstyle");
  WaitingHeader->setMargins({16, 0, 0, 0});
  // Not shown: this label stores the translated pattern, for example "Pending (%d)", from which
  // UpdateWaitingHeader makes the visible text.
  WaitingTitle = NewControl<ui::Label>(this, WaitingHeaderLayout, "WaitingTitle", Align::None);
  WaitingTitle->setVisible(false);
  // The blocks are children of the scroll box content and are created in their order from top to
  // bottom, the same order UpdateLayout uses.
  const auto block = [&](ui::Layout*& ALayout, const char* AName, float AHeight) {
    ALayout = NewControl<ui::Layout>(this, rows, AName, Align::Top);
    ALayout->setHeight(AHeight);
  };
  block(WaitingLayout, "WaitingLayout", 0);
  // The bottom margin separates the waiting room from the speakers, and UpdateLayout adds it to
  // the offset.
  WaitingLayout->setMargins({0, 0, 0, 25});
  block(SpeakersDisplayHeaderLayout, "SpeakersDisplayHeaderLayout", 40);
  block(SpeakersEditHeaderLayout, "SpeakersEditHeaderLayout", 50);
  block(SpeakersLayout, "SpeakersLayout", 0);
  block(AttendeesDisplayHeaderLayout, "AttendeesDisplayHeaderLayout", 40);
  block(AttendeesEditHeaderLayout, "AttendeesEditHeaderLayout", 50);
  block(AttendeesLayout, "AttendeesLayout", 0);
  for (ui::Layout* header : {SpeakersDisplayHeaderLayout, AttendeesDisplayHeaderLayout})
    header->setMargins({16, 0, 16, 0});
}

// WaitingTitle must get its text before UpdateWaitingHeader, which formats that text. The list
// views are null on the first call, from the constructor.
void TQ3XModerateFmxSceneView::Translate() {
  const int language = ModerateLanguage();
  TitleLabel->setText(FormText(kModerateTexts, "TitleLabel", language));
  AttendeeButton->setText(FormText(kModerateTexts, "AttendeeButton", language));
  WaitingTitle->setText(FormText(kModerateTexts, "WaitingTitle", language));
  UpdateWaitingHeader();
  if (FAttendeeRightsListView) FAttendeeRightsListView->UpdateHeaders();
  if (FSpeakerRightsListView) FSpeakerRightsListView->UpdateHeaders();
}

// Null once the controller is gone; callers must test it.
Ptr<IQ3XModerateController> TQ3XModerateFmxSceneView::Controller() {
  Ptr<IQ3XModerateController> controller;
  WeakRefGetAs(FModerateController, controller);
  return controller;
}

void TQ3XModerateFmxSceneView::SetController(const Ptr<IQ3XModerateController>& AModerateController) {
  Q3X_ASSERT(AModerateController != nullptr, "c");
  // The controller holds this view strongly, so a strong reference back would keep both alive.
  FModerateController = WeakRef(AModerateController);
  const Ptr<IQ3XAttendeeRightsList> list = AModerateController->GetAttendeeRightsList();
  // The filters answer true for the attendees a view leaves out; the list
  // outlives both views (the controller finalizes the views after it).
  IQ3XAttendeeRightsList* rights = list.get();
  // An attendee counts as a speaker only in a webinar and with the right to send audio. In any
  // other kind of meeting this is false for everyone, so the speakers view is empty and the
  // attendees view shows all.
  const auto speaks = [rights](const Ptr<IQ3XAttendee>& AItem) {
    return rights && rights->GetMeetingKind() == cMkWebinar && AItem->GetRights().Contains(crCanSendAudio);
  };
  // The two filters are opposites for a real attendee, so a row appears in exactly one of the
  // views; a null item is left out of both. In a webinar with 2 senders of audio among 10
  // attendees, this view has 8 rows and the speakers view 2.
  FAttendeeRightsListView = MakeAs<IQ3XAttendeeRightsListFMXView, TQ3XAttendeeRightsListFMXView>(
      list, false, FAllowScreenSharing,
      [speaks](const Ptr<IQ3XAttendee>& AItem) { return !AItem || speaks(AItem); });
  FAttendeeRightsListView->SetParent(AttendeesLayout, ui::Align::Client);
  FAttendeeRightsListView->SetDisplayHeaderParent(AttendeesDisplayHeaderLayout, ui::Align::Client);
  FAttendeeRightsListView->SetEditHeaderParent(AttendeesEditHeaderLayout, ui::Align::Client);
  FSpeakerRightsListView = MakeAs<IQ3XAttendeeRightsListFMXView, TQ3XAttendeeRightsListFMXView>(
      list, true, FAllowScreenSharing,
      [speaks](const Ptr<IQ3XAttendee>& AItem) { return !AItem || !speaks(AItem); });
  FSpeakerRightsListView->SetParent(SpeakersLayout, ui::Align::Client);
  FSpeakerRightsListView->SetDisplayHeaderParent(SpeakersDisplayHeaderLayout, ui::Align::Client);
  FSpeakerRightsListView->SetEditHeaderParent(SpeakersEditHeaderLayout, ui::Align::Client);
  UpdateLayout();
}

void TQ3XModerateFmxSceneView::UpdateMeetingKind(TQ3XMeetingKind AMeetingKind) {
  FMeetingKind = AMeetingKind;
  UpdateLayout();
}

void TQ3XModerateFmxSceneView::SetIsModerator(bool AValue) {
  FIsModerator = AValue;
  UpdateLayout();
}

// Needs SetController first. The invite button requires both the organizer state and the invite
// feature, while the waiting room view depends on the organizer state alone.
void TQ3XModerateFmxSceneView::SetIsOrganizer(bool AValue) {
  Q3X_ASSERT(FModerateController != nullptr, "uamc");
  FIsOrganizer = AValue;
  BottomLayout->setVisible(AValue && FIsInviteContactFeatureOn);
  AttendeeButton->setEnabled(AValue && FIsInviteContactFeatureOn);
  const Ptr<IQ3XModerateController> controller = Controller();
  // Losing the organizer state closes the waiting room view; regaining it builds a new one from
  // the controller's list.
  if (!controller || !AValue) {
    FinalizeIntf(FMeetingWaitingListView);
    FMeetingWaitingListView = nullptr;
  } else if (!FMeetingWaitingListView) {
    // Null when the controller was not built for an organizer; the panel then has no waiting room
    // even for a moderator.
    if (const Ptr<IQ3XMeetingWaitingList> waiting = controller->GetMeetingWaitingList()) {
      FMeetingWaitingListView =
          MakeAs<IQ3XMeetingWaitingListFMXView, TQ3XMeetingWaitingListFMXView>(waiting, nullptr, "", -1);
      FMeetingWaitingListView->SetParent(WaitingLayout, ui::Align::Client);
      FMeetingWaitingListView->SetPopupStyles("attendee_popuppanelstyle", "moderate_popupitemstyle");
    }
  }
  UpdateLayout();
}

// Does nothing once finalized, because the dialog manager is finalized together with the view.
void TQ3XModerateFmxSceneView::ShowServerError(const std::string& AMessage) {
  if (FSceneDialogManager && !IsFinalized())
    FSceneDialogManager->ShowDialog(AMessage, sdMessageError, {sdButtonOK}, nullptr);
}

// With 3 people waiting, "Pending (%d)" becomes "Pending (3)". Without a waiting room view the old
// text stays, and UpdateLayout hides the header.
void TQ3XModerateFmxSceneView::UpdateWaitingHeader() {
  if (FMeetingWaitingListView)
    WaitingHeader->setText(Format(WaitingTitle->text(), FMeetingWaitingListView->GetCount()));
}

// Safe to repeat, as it derives everything from the stored flags and the current counts. It must
// run after any change of these, since the heights follow the number of rows.
void TQ3XModerateFmxSceneView::UpdateLayout() {
  if (IsFinalized()) return;
  UpdateWaitingHeader();
  // The waiting room needs people in it and a local user who is both organizer and moderator.
  const bool waiting =
      FMeetingWaitingListView && FMeetingWaitingListView->GetCount() > 0 && FIsOrganizer && FIsModerator;
  WaitingHeaderLayout->setVisible(waiting);
  WaitingLayout->setVisible(waiting);
  if (FAttendeeRightsListView) FAttendeeRightsListView->UpdateHeaders();
  if (FSpeakerRightsListView) FSpeakerRightsListView->UpdateHeaders();
  // An empty list keeps a quarter of a row so that its block does not vanish; each height gets 2
  // more. Three rows give 3 * kModerateRowHeight + 2, none gives 0.25 * kModerateRowHeight + 2.
  const auto height = [](int ACount) {
    const float rows = ACount == 0 ? 0.25f : static_cast<float>(ACount);
    return rows * kModerateRowHeight + 2;
  };
  const int speakers = FSpeakerRightsListView ? FSpeakerRightsListView->GetCount() : 0;
  const int attendees = FAttendeeRightsListView ? FAttendeeRightsListView->GetCount() : 0;
  const int pending = FMeetingWaitingListView ? FMeetingWaitingListView->GetCount() : 0;
  // The inner lists do not scroll: each block is as high as its rows, and the surrounding
  // Scrollbox moves the whole column.
  if (FSpeakerRightsListView) FSpeakerRightsListView->EnableScrolling(false);
  if (FAttendeeRightsListView) FAttendeeRightsListView->EnableScrolling(false);
  if (FMeetingWaitingListView) FMeetingWaitingListView->EnableScrolling(false);
  SpeakersLayout->setHeight(height(speakers));
  AttendeesLayout->setHeight(height(attendees));
  WaitingLayout->setHeight(height(pending));
  // Speakers are a webinar notion. There, one of the two headers is visible: the edit header for a
  // moderator with at least one speaker, the display header otherwise.
  if (FMeetingKind == cMkWebinar) {
    SpeakersEditHeaderLayout->setVisible(FIsModerator && speakers > 0);
    SpeakersDisplayHeaderLayout->setVisible(!(FIsModerator && speakers > 0));
    SpeakersLayout->setVisible(true);
  } else {
    SpeakersEditHeaderLayout->setVisible(false);
    SpeakersDisplayHeaderLayout->setVisible(false);
    SpeakersLayout->setVisible(false);
  }
  // The same choice of header as for the speakers, but in every kind of meeting.
  AttendeesEditHeaderLayout->setVisible(FIsModerator && attendees > 0);
  AttendeesDisplayHeaderLayout->setVisible(!(FIsModerator && attendees > 0));
  ui::Layout* const blocks[] = {WaitingHeaderLayout,       WaitingLayout,  SpeakersDisplayHeaderLayout,
                                SpeakersEditHeaderLayout,  SpeakersLayout, AttendeesDisplayHeaderLayout,
                                AttendeesEditHeaderLayout, AttendeesLayout};
  // All blocks leave the top alignment before any gets its new position, so the old docking order
  // cannot interfere with the new one.
  for (ui::Layout* b : blocks) {
    b->setAlign(ui::Align::None);
    b->setY(0);
  }
  // Hidden blocks get a position but take no room. In a webinar without a visible waiting room,
  // seen by a non-moderator, the speakers' header is at 0, their list of height h at 40, the
  // attendees' header at 40 + h and their list at 80 + h. A visible waiting room list of height w
  // moves all of these down by 64 + w + 25.
  float offset = 0;
  for (ui::Layout* b : blocks) {
    b->setY(offset);
    b->setAlign(ui::Align::Top);
    if (b->visible()) offset += b->height() + b->margins().top + b->margins().bottom;
  }
}

// The base class goes first, which makes UpdateLayout and ShowServerError return early if the
// steps below cause a callback. The list views are also set to null because Translate does not
// test IsFinalized and would otherwise still call them.
void TQ3XModerateFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  FinalizeIntf(FSceneDialogManager);
  FinalizeIntf(FMeetingWaitingListView);
  FMeetingWaitingListView = nullptr;
  FinalizeIntf(FAttendeeRightsListView);
  FAttendeeRightsListView = nullptr;
  FinalizeIntf(FSpeakerRightsListView);
  FSpeakerRightsListView = nullptr;
}

}  // namespace q3x
