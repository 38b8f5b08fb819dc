/*
 * Builds the activity list's form in code and turns its gestures into calls on a weakly held
 * controller. The constructor creates the controls first, then attaches the list helper, the
 * language observer and the popup menu, which need those controls. Rows come in through
 * UpdateList, which passes them to the helper with this view as click listener; a click returns to
 * ClickOnItem, which opens the menu or forwards it. One menu serves both a single row and the
 * whole list: the interface tag of MenuLayout holds the row's activity, or null for the whole
 * list. The menu buttons act on that tag, and CloseMenu clears it.
 */
#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XActivityListFmxSceneViewImpl.h"

#include <array>

#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

using rest_activities::IActivity;

namespace {

// Width and height; 96 is the two menu buttons of 48 stacked on top of each other, so another
// button needs a larger height here.
constexpr ui::SizeF kActivityMenuSize{220, 96};

// The form's texts by UI language (English, French, Arabic, Greek, Chinese,
// German, Spanish, Czech, Hungarian); an empty text falls back on English.
const TQ3XFormText kActivityListFormTexts[] = {
    {"SceneTitle", {"Activity", "Activité", "", "", "", "Aktivität", "Actividad", "", ""}},
    {"NoNotificationLabel",
     {"You have no notification", "Vous n'avez aucune notification", "", "", "",
      "Sie haben keine Benachrichtigung", "No tiene ninguna notificación", "", ""}},
};

std::string ActivityListFormText(std::string_view AName, int ALanguage) {
  return FormText(kActivityListFormTexts, AName, ALanguage);
}

}  // namespace

TQ3XActivityListFmxSceneView::TQ3XActivityListFmxSceneView(
    const IQ3XItemListFmxSceneHelperPtr& AItemListHelper)
    : TFinalizableInterfacedFrame(nullptr) {
  // Comes first because the handlers, Translate and the popup menu below dereference the controls
  // it creates.
  BuildForm();
  Q3X_ASSERT(AItemListHelper != nullptr, "FItemListHelper");
  FItemListHelper = AItemListHelper;
  // The lambda keeps its own share of the FAlive flag, so an event that arrives after the view is
  // gone reads false instead of using a dangling this.
  ActivityListBox->OnVScrollbarAtBottomEvent = [this, alive = FAlive](ui::Object*) {
    if (*alive) ActivityListBoxAtBottom();
  };
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  FLanguageObserver = FollowUILanguage(FAlive, [this] {
    Translate();
    // Every row looks its style up again, for its texts.
    for (int i = 0; i < ActivityListBox->count(); ++i)
      if (ui::ListBoxItem* item = ActivityListBox->item(i)) item->needStyleLookup();
  });
  Translate();
  FMenu = CreateFMXPopupMenu(MenuLayout, Background, false);
  FMenu->SetSize(kActivityMenuSize);
}

// The flag goes down first, so that a CloseMenu triggered during the teardown returns before it
// touches a control. The viewport handler captures just this, and CloseMenu reads FAlive, a member
// that no longer exists when the base class destructor runs; the handler must therefore be
// detached here.
TQ3XActivityListFmxSceneView::~TQ3XActivityListFmxSceneView() {
  *FAlive = false;
  ActivityListBox->OnVScrollbarAtBottomEvent = nullptr;
  ActivityListBox->onViewportPositionChange = nullptr;
  FLanguageObserver.reset();
  FMenu.reset();
  FController.reset();
  FItemListHelper.reset();
}

// Leaves the form in its waiting state: the indicator runs, while the "no notification" label and
// the group button stay hidden until the first UpdateList knows whether there are rows.
void TQ3XActivityListFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XActivityListFmxSceneView");
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setPadding({6, 6, 6, 6});
  Background->setStyleName("selectedtab_background_panelstyle");
  TitleLayout = NewControl<ui::Layout>(this, Background, "TitleLayout", Align::MostTop);
  TitleLayout->setMargins({16, 8, 16, 8});
  TitleLayout->setHeight(40);
  GroupActionLayout = NewControl<ui::Layout>(this, TitleLayout, "GroupActionLayout", Align::Right);
  GroupActionLayout->setWidth(40);
  GroupActionsButton = NewControl<ui::Button>(this, GroupActionLayout, "GroupActionsButton", Align::Client);
  GroupActionsButton->setText("...");
  GroupActionsButton->onClick = [this](ui::Control*) { GroupActionsButtonClick(); };
  GroupActionsButton->setVisible(false);
  SceneTitle = NewControl<ui::Label>(this, TitleLayout, "SceneTitle", Align::Client);
  SceneTitle->setStyleName("menuscene_titlestyle");
  ui::SetLabelTextAlign(*SceneTitle, ui::TextAlign::Center);
  WaitAniIndicator = NewControl<ui::AniIndicator>(this, Background, "WaitAniIndicator", Align::Top);
  WaitAniIndicator->setHeight(65);
  WaitAniIndicator->setAnimating(true);
  NoNotificationLabel = NewControl<ui::Label>(this, Background, "NoNotificationLabel", Align::Top);
  NoNotificationLabel->setHeight(44);
  NoNotificationLabel->setStyleName("a_labelstyle");
  ui::SetLabelTextAlign(*NoNotificationLabel, ui::TextAlign::Center);
  NoNotificationLabel->setVisible(false);
  ActivityListBox = NewControl<TQ3XPaginedListbox>(this, Background, "ActivityListBox", Align::Client);
  ActivityListBox->setStyleName("unframed_listboxstyle");
  // The menu is placed at absolute coordinates taken when it opens and would not follow its row,
  // so scrolling closes it.
  ActivityListBox->onViewportPositionChange = [this](ui::Control*) { CloseMenu(); };
  MenuLayout = NewControl<ui::Panel>(this, Background, "MenuLayout", Align::None);
  MenuLayout->setSize(kActivityMenuSize);
  MenuLayout->setStyleName("popup_menu_panelstyle");
  MenuLayout->setVisible(false);
  MarkReadButton = NewControl<ui::Button>(this, MenuLayout, "MarkReadButton", Align::Top);
  MarkReadButton->setHeight(48);
  MarkReadButton->onClick = [this](ui::Control*) { MarkReadButtonClick(); };
  DeleteButton = NewControl<ui::Button>(this, MenuLayout, "DeleteButton", Align::Top);
  DeleteButton->setHeight(48);
  DeleteButton->onClick = [this](ui::Control*) { DeleteButtonClick(); };
}

// The two menu buttons are left out: ClickOnItem sets their texts at each opening, since they also
// depend on what the menu is for.
void TQ3XActivityListFmxSceneView::Translate() {
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  SceneTitle->setText(ActivityListFormText("SceneTitle", language));
  NoNotificationLabel->setText(ActivityListFormText("NoNotificationLabel", language));
}

void TQ3XActivityListFmxSceneView::SetController(const Ptr<IQ3XActivityListSceneController>& AController) {
  // The controller holds this view with a strong reference, so a strong one back would keep both
  // alive in a cycle.
  FController = AController ? WeakRef(AController) : nullptr;
}

void TQ3XActivityListFmxSceneView::UpdateList(const Ptr<IQ3XInterfaceList>& AActivityList,
                                              TQ3XItemListOperation AOperation, int32_t AIndex) {
  WaitAniIndicator->setVisible(false);
  WaitAniIndicator->setAnimating(false);
  if (FItemListHelper)
    FItemListHelper->UpdatePaginedList(ActivityListBox, AOperation, AIndex, AActivityList, nullptr,
                                       IQ3XFmxSceneItemClickListenerPtr(this));
  // Read after the helper has applied the operation, so the label and the group button follow the
  // new row count: when the last row is deleted, the label appears and the button goes.
  NoNotificationLabel->setVisible(ActivityListBox->count() == 0);
  GroupActionsButton->setVisible(!NoNotificationLabel->visible());
}

// With rows counted as 150 high, a box of 800 does not page at 5 rows (750) but does at 6 (900).
// Repeated bottom events are harmless, as the controller ignores them while a page is awaited.
void TQ3XActivityListFmxSceneView::ActivityListBoxAtBottom() {
  // A list shorter than its box has nothing further to show.
  if (ActivityListBox->count() * kActivityPagingRowHeight < ActivityListBox->height()) return;
  Ptr<IQ3XActivityListSceneController> controller;
  if (WeakRefGetAs(FController, controller)) controller->FetchActivities();
}

// The menu hangs to the left of the given point: with a right edge at 500 it starts at 280 and
// ends at 500.
void TQ3XActivityListFmxSceneView::ShowMenuAt(ui::PointF ATopRight) {
  FMenu->SetAbsPosition({ATopRight.x - kActivityMenuSize.width, ATopRight.y});
  FMenu->Show();
}

void TQ3XActivityListFmxSceneView::ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) {
  Ptr<IActivity> activity;
  Ptr<IQ3XActivityListSceneController> controller;
  // A click on a row needs both an activity and a living controller. The group menu needs neither,
  // because GroupActionsButtonClick passes null, so its branch must stay ahead of any use of
  // activity or controller.
  const bool handled = (Supports<IActivity>(AItemInfos, activity) && WeakRefGetAs(FController, controller)) ||
                       AClickedControl == kActivityGroupMenuControl;
  if (!handled) return;
  if (AClickedControl == kActivityGroupMenuControl) {
    DeleteButton->setText(GetRSText("RS_DELETE_ALL"));
    MarkReadButton->setText(GetRSText("RS_MARK_ALL_AS_READ"));
    const ui::RectF r = GroupActionLayout->absoluteRect();
    MenuLayout->setTagIntf(nullptr);
    ShowMenuAt({r.right(), r.bottom()});
    return;
  }
  // Control 3 opens the menu of one row. The row is found by comparing interface pointers, so
  // AItemInfos has to be the very object attached to the list item.
  if (AClickedControl == 3) {
    DeleteButton->setText(GetRSText("RS_DIALOG_DELETE_BUTTON"));
    for (int i = 0; i < ActivityListBox->count(); ++i) {
      ui::ListBoxItem* item = ActivityListBox->item(i);
      if (!item || TFmxObjectHelper::GetIntf(item) != AItemInfos) continue;
      MarkReadButton->setText(GetRSText(activity->IsRead() ? "RS_MARK_AS_UNREAD" : "RS_MARK_AS_READ"));
      // Stays null when the row has no child control named "PopupMenu"; the menu is then aligned
      // with the whole row.
      ui::Control* anchor = nullptr;
      for (ui::Object* o : item->children())
        if (o->name() == "PopupMenu") anchor = dynamic_cast<ui::Control*>(o);
      const ui::RectF r = (anchor ? anchor : static_cast<ui::Control*>(item))->absoluteRect();
      MenuLayout->setTagIntf(AItemInfos);
      ShowMenuAt({r.right(), r.y});
      return;
    }
    // No row carries this object any more: the menu stays as it was and the click is not
    // forwarded.
    return;
  }
  // Past the group branch, handled can be true just through its first half, so controller is set
  // here.
  controller->ClickOnItem(AItemInfos, AClickedControl);
}

void TQ3XActivityListFmxSceneView::GroupActionsButtonClick() {
  ClickOnItem(nullptr, kActivityGroupMenuControl);
}

void TQ3XActivityListFmxSceneView::MarkReadButtonClick() {
  // Must be read before CloseMenu, which clears the tag; the local pointer keeps the activity
  // alive after that. Without an activity the call goes to the overload for the whole list.
  const Ptr<IActivity> activity = Query<IActivity>(MenuLayout->tagIntf());
  Ptr<IQ3XActivityListSceneController> controller;
  if (WeakRefGetAs(FController, controller)) {
    if (activity)
      controller->SetRead(activity, !activity->IsRead());
    else
      controller->SetRead();
  }
  CloseMenu();
}

void TQ3XActivityListFmxSceneView::DeleteButtonClick() {
  const Ptr<IActivity> activity = Query<IActivity>(MenuLayout->tagIntf());
  Ptr<IQ3XActivityListSceneController> controller;
  if (WeakRefGetAs(FController, controller)) {
    if (activity)
      controller->Delete(activity);
    else
      controller->Delete();
  }
  // Runs even when the controller is gone, so the menu does not stay open on an action that cannot
  // be carried out.
  CloseMenu();
}

// FMenu is tested because the viewport handler is attached in BuildForm, before the constructor
// creates the menu.
void TQ3XActivityListFmxSceneView::CloseMenu() {
  if (!*FAlive) return;
  MenuLayout->setTagIntf(nullptr);
  if (FMenu) FMenu->Hide();
}

void TQ3XActivityListFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  FinalizeIntf(FItemListHelper);
}

}  // namespace q3x
