/*
 * Shows the pending contact requests as list rows and passes the clicks on to a weakly held
 * controller. UpdateList stores the request list and creates rows whose tag is their index in it;
 * ItemApplyStyleLookup then fills a row from that index and ties the user to its two buttons. A
 * click reads the user back from the button and sends the e-mail to Accept or Decline. Removed
 * rows go through the delayed destructor, and the handlers check a shared alive flag before they
 * touch the view.
 */
#include "Client/Src/UI/Scene/ContactRequest/Impl/Q3XContactRequestFmxSceneViewImpl.h"

#include <algorithm>

#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

TQ3XContactRequestFmxSceneView::TQ3XContactRequestFmxSceneView(
    const Ptr<IQ3XDelayedObjectsDestructor>& ADestructor)
    : TFinalizableInterfacedFrame(nullptr) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  Q3X_ASSERT(ADestructor != nullptr, "dod");
  FDestructor = ADestructor;
  // The controls must exist before Translate runs, because it writes straight into the labels
  // created here.
  BuildForm();
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
}

// The flag is cleared first. Handlers hold the view as a plain pointer next to their own share of
// the flag, so one that still runs later finds false and returns without using the view.
TQ3XContactRequestFmxSceneView::~TQ3XContactRequestFmxSceneView() {
  *FAlive = false;
  FLanguageObserver.reset();
  FController.reset();
  FRequests.reset();
  // The rows of the last rebuild still queued go first: they point at us.
  if (FDestructor) FDestructor->DoDestruction();
}

void TQ3XContactRequestFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XContactRequestFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("backgroundstyle");
  headerLayout = NewControl<ui::Layout>(this, Background, "headerLayout", Align::Top);
  headerLayout->setHeight(56);
  backButton = NewControl<ui::Button>(this, headerLayout, "backButton", Align::Left);
  backButton->setWidth(48);
  backButton->setText("<");
  // The flag is captured by value as a shared pointer and therefore stays readable after the view
  // is gone. The click does nothing once the controller has been released.
  backButton->onClick = [this, alive = FAlive](ui::Control*) {
    if (!*alive) return;
    if (const auto controller = Controller()) controller->BackToContactList();
  };
  titleLbl = NewControl<ui::Label>(this, headerLayout, "titleLbl", Align::Client);
  ContentPanel = NewControl<ui::Panel>(this, Background, "ContentPanel", Align::Client);
  waitingAnimation = NewControl<ui::AniIndicator>(this, ContentPanel, "waitingAnimation", Align::Top);
  waitingAnimation->setHeight(65);
  waitingAnimation->setVisible(false);
  noContactRequestLbl = NewControl<ui::Label>(this, ContentPanel, "noContactRequestLbl", Align::Top);
  noContactRequestLbl->setHeight(44);
  noContactRequestLbl->setVisible(false);
  contactRequestListBox = NewControl<ui::ListBox>(this, ContentPanel, "contactRequestListBox", Align::Client);
}

// Runs once at the end of construction and again from the language observer.
void TQ3XContactRequestFmxSceneView::Translate() {
  titleLbl->setText("Contact requests");
  noContactRequestLbl->setText("You do not have any contact request");
}

void TQ3XContactRequestFmxSceneView::SetController(
    const Ptr<IQ3XContactRequestSceneController>& AController) {
  Q3X_ASSERT(AController != nullptr, "crc");
  // The controller owns a reference to this view, so a strong reference back would keep both alive
  // for good.
  FController = WeakRef(AController);
}

// Gives null before SetController and after the controller is gone; callers have to test the
// result.
Ptr<IQ3XContactRequestSceneController> TQ3XContactRequestFmxSceneView::Controller() {
  Ptr<IQ3XContactRequestSceneController> controller;
  if (FController) WeakRefGetAs(FController, controller);
  return controller;
}

// The indicator and the list exclude each other. The controller turns waiting on when a request is
// answered, and the next UpdateList turns it off.
void TQ3XContactRequestFmxSceneView::SetWaiting(bool AShowing) {
  waitingAnimation->setVisible(AShowing);
  waitingAnimation->setAnimating(AShowing);
  contactRequestListBox->setVisible(!AShowing);
}

void TQ3XContactRequestFmxSceneView::UpdateList(const Ptr<IQ3XInterfaceList>& ARequests) {
  // Stored before any row is made, since ItemApplyStyleLookup looks the user up in this list. A
  // null list is accepted and shown like an empty one.
  FRequests = ARequests;
  SetWaiting(false);
  noContactRequestLbl->setVisible(!ARequests || ARequests->GetCount() == 0);
  // The rows of the rebuild before the last: no click of theirs is running.
  FDestructor->DoDestruction();
  contactRequestListBox->beginUpdate();
  // Walks from the last row down, so taking a row out does not shift the ones still to be visited:
  // with three rows the order is 2, 1, 0.
  for (int i = contactRequestListBox->count() - 1; i >= 0; --i) {
    ui::ListBoxItem* item = contactRequestListBox->item(i);
    RemoveAndFinalizeListItem(item);
    // The row leaves the list now but is freed later, at the next UpdateList or in the destructor.
    FDestructor->FreeObjectWithDelay(item);
  }
  // Other people's requests: at most as many rows as any list shows.
  const int count = std::min<int>(ARequests ? ARequests->GetCount() : 0, ItemListMaxRows);
  for (int i = 0; i < count; ++i) {
    Q3X_ASSERT(Supports<IQ3XUserInfos>(ARequests->Get(i)), "sc");
    auto* item = new ui::ListBoxItem(nullptr);
    // The tag is the row's only link to its request: the third row has tag 2 and reads entry 2 of
    // FRequests.
    item->setTag(i);
    item->setHeight(kContactRequestItemHeight);
    item->setStyleLookup(kContactRequestItemStyle);
    contactRequestListBox->addItem(item);
    // Fills the row again whenever its style is applied, as the styled buttons may not be there
    // yet at the direct call below.
    item->onApplyStyleLookup = [this, alive = FAlive](ui::Control* ASender) {
      if (*alive) ItemApplyStyleLookup(ASender);
    };
    ItemApplyStyleLookup(item);
  }
  contactRequestListBox->endUpdate();
}

void TQ3XContactRequestFmxSceneView::ItemApplyStyleLookup(ui::Control* ASender) {
  Q3X_ASSERT(ASender != nullptr, "na");
  auto* item = dynamic_cast<ui::ListBoxItem*>(ASender);
  Q3X_ASSERT(item != nullptr, "silb");
  // A tag outside the current list is ignored, for example tag 4 once the list holds two requests.
  if (!FRequests || item->tag() < 0 || item->tag() >= FRequests->GetCount()) return;
  const auto user = Query<IQ3XUserInfos>(FRequests->Get(static_cast<int32_t>(item->tag())));
  Q3X_ASSERT(user != nullptr, "c");
  item->stylesData["ContactName"] = user->GetFullName();
  item->stylesData["Email"] = user->GetEmail();
  item->setHeight(kContactRequestItemHeight);
  struct TButton {
    const char* Name;
    void (TQ3XContactRequestFmxSceneView::*Handler)(ui::Control*);
  };
  // Both buttons get the same treatment and differ in the member function called on a click.
  for (const TButton& b : {TButton{"AcceptButton", &TQ3XContactRequestFmxSceneView::OnClickAccept},
                           TButton{"DeclineButton", &TQ3XContactRequestFmxSceneView::OnClickDecline}}) {
    auto* button = item->findStyleResource<ui::Control>(b.Name);
    // The style part may not be loaded; the row keeps its texts and the button is wired at a later
    // style application.
    if (!button) continue;
    button->setVisible(true);
    // The user travels with the button, so a click answers the request that was displayed even if
    // FRequests has been replaced since.
    TFmxObjectHelper::SetIntf(button, user);
    button->onClick = [this, alive = FAlive, handler = b.Handler](ui::Control* AClicked) {
      if (*alive) (this->*handler)(AClicked);
    };
  }
}

// Without a live controller the click is dropped; a button without a user is a programming error
// and asserts.
void TQ3XContactRequestFmxSceneView::OnClickAccept(ui::Control* ASender) {
  const auto controller = Controller();
  if (!ASender || !controller) return;
  const auto user = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(ASender));
  Q3X_ASSERT(user != nullptr, "c");
  controller->Accept(user->GetEmail());
}

void TQ3XContactRequestFmxSceneView::OnClickDecline(ui::Control* ASender) {
  const auto controller = Controller();
  if (!ASender || !controller) return;
  const auto user = Query<IQ3XUserInfos>(TFmxObjectHelper::GetIntf(ASender));
  Q3X_ASSERT(user != nullptr, "c");
  controller->Decline(user->GetEmail());
}

}  // namespace q3x
