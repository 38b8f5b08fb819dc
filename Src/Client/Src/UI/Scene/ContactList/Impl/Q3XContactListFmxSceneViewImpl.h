// The view of the contact list scene: the title with the add contact
// button, the search box (one or two characters filter the contacts here;
// from the third, 500 ms after the last key, the directory is searched
// too), the contact request button with its count, the error panel and the
// list of contacts and directory results. Clicks on a row's shortcuts
// reach the controller; a click right after a scroll does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Client/Src/UI/Scene/ContactList/Q3XContactListScene.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/SceneModelInfos/Q3XUserFeaturesManager.h"
#include "Packages/UI/Q3XUIControl.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUILayerTimer.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

// The text of the form's control AName in the UI language ALanguage (1
// English, 2 French, ... as the translation dispatcher counts); English when
// the language has none.
std::string ContactListFormText(std::string_view AName, int ALanguage);

// The height below which the list shows two columns.
inline constexpr float kContactListTwoColumnsHeight = 140;

class TQ3XContactListFmxSceneView : public TFinalizableInterfacedFrame,
                                    public IQ3XContactListView,
                                    public IQ3XFmxSceneView,
                                    public IQ3XFmxSceneItemClickListener {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XContactListView, IQ3XSceneView, IQ3XFmxSceneView,
                 IQ3XFmxSceneItemClickListener)
  // Asserts the translation dispatcher ("gld"); without a features manager
  // neither adding contacts nor the directory search is offered.
  TQ3XContactListFmxSceneView(const IQ3XItemListFmxSceneHelperPtr& AListHelper,
                              const IQ3XUserFeaturesManagerPtr& AFeaturesManager);
  ~TQ3XContactListFmxSceneView() override;

  // Kept weakly (asserted "c").
  void SetController(const Ptr<IQ3XContactListController>& AController);
  void UpdateList(const Ptr<IQ3XInterfaceList>& AContactList) override;
  void SetContactRequest(int32_t ANumber) override;
  void SetErrorMessage(const std::string& AMessage) override;
  void SetContactListHelper(const IQ3XItemListFmxSceneHelperPtr& AHelper) override;
  void GiveFocus() override;
  void UpdateDirectoryContacts(const std::string& AFilter, TContactType AContactType,
                               const Ptr<IQ3XInterfaceList>& ADirectoryContacts) override;
  std::string GetSearchValue() override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) override;
  void Finalize() override;

  void SearchBoxKeyUp();
  bool DirectorySearchEnabled() const { return FDirectorySearchEnabled; }

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::ListBox* ContactListBox;
  ui::Label* NoContactLabel;
  ui::Layout* ActionLayout;
  ui::AniIndicator* WaitAniIndicator;
  ui::StyledButton* AddContactButton;
  ui::Edit* SearchBox;
  ui::Button* ContactRequestButton;
  ui::Panel* ContentPanel;
  ui::Layout* TitleLayout;
  ui::Label* SceneTitle;
  ui::Panel* errorPanel;
  ui::Label* errorlabel;
  ui::Timer* DirectorySearchTimer = nullptr;

 private:
  void BuildForm();
  void Translate();
  Ptr<IQ3XContactListController> Controller();
  void SearchBoxDirectoryProc();
  void ContactListBoxResized();

  bool FInviteContactEnabled = false;
  bool FDirectorySearchEnabled = false;
  int32_t FRequestCount = 0;
  Ptr<IQ3XInterfaceList> FContactList;
  Ptr<IQ3XWeakRef> FController;
  IQ3XItemListFmxSceneHelperPtr FListHelper;
  uint32_t FLastScrollTick = 0;
  Ptr<IQ3XObserver> FLanguageObserver;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
