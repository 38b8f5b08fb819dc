// The view of the activity list: a title, the paged list of activities,
// the "no notification" text, the button of the menu for all activities,
// and the action menu (mark read or unread, delete) shown for one row or
// for all of them.
#pragma once

#include <memory>
#include <string>

#include "Client/Src/UI/Scene/ActivityList/Q3XActivityListSceneController.h"
#include "Client/Src/UI/Scene/ActivityList/Q3XActivityListSceneView.h"
#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Client/Src/UI/Scene/Q3XPaginedListBox.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The clicked-control number of the menu for all activities.
inline constexpr int32_t kActivityGroupMenuControl = 2;
// A row is this high for the paging rule: a list whose rows do not fill
// its box does not page.
inline constexpr float kActivityPagingRowHeight = 150;

class TQ3XActivityListFmxSceneView : public TFinalizableInterfacedFrame,
                                     public IQ3XActivityListSceneView,
                                     public IQ3XFmxSceneView,
                                     public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XActivityListSceneView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XFmxSceneItemClickListener)
  // Asserts the translation dispatcher ("gld") and the list helper
  // ("FItemListHelper").
  explicit TQ3XActivityListFmxSceneView(const IQ3XItemListFmxSceneHelperPtr& AItemListHelper);
  ~TQ3XActivityListFmxSceneView() override;

  // Kept weakly; nil clears it.
  void SetController(const Ptr<IQ3XActivityListSceneController>& AController);
  void UpdateList(const Ptr<IQ3XInterfaceList>& AActivityList, TQ3XItemListOperation AOperation,
                  int32_t AIndex) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void ClickOnItem(const IInterfacePtr& AItemInfos, int32_t AClickedControl) override;
  void Finalize() override;

  // The activity the menu is open for; nil for the menu of all activities.
  IInterfacePtr MenuActivity() const { return MenuLayout->tagIntf(); }
  bool MenuOpened() const { return FMenu && FMenu->IsOpened(); }
  // The paging handler of the list box, as its bottom event calls it.
  void ActivityListBoxAtBottom();

  // The form's controls, named as their control names.
  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* TitleLayout;
  ui::Label* SceneTitle;
  TQ3XPaginedListbox* ActivityListBox;
  ui::Panel* MenuLayout;
  ui::Button* MarkReadButton;
  ui::Button* DeleteButton;
  ui::AniIndicator* WaitAniIndicator;
  ui::Label* NoNotificationLabel;
  ui::Button* GroupActionsButton;
  ui::Layout* GroupActionLayout;

 private:
  void BuildForm();
  void Translate();
  void CloseMenu();
  void GroupActionsButtonClick();
  void MarkReadButtonClick();
  void DeleteButtonClick();
  void ShowMenuAt(ui::PointF ATopRight);

  IQ3XItemListFmxSceneHelperPtr FItemListHelper;
  Ptr<IQ3XWeakRef> FController;
  Ptr<IQ3XFMXPopupMenu> FMenu;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
