// The view of the file explorer dialog: the title and navigation bar, the
// search box, the paged list of the current place (rows made 51 at a time)
// with its column titles, the selection label and the OK and cancel
// buttons. Rows show the items in the order the back end gave them; ticks
// live in the items.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialogScene.h"
#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Client/Src/UI/Scene/Q3XPaginedListBox.h"
#include "Packages/UI/Q3XUIEditors.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XObserverIntf.h"
#include "Packages/Utils/Q3XWeakRef.h"
#include "UI/Q3XFmxSceneView.h"
#include "UI/Q3XInterfacedFrame.h"

namespace q3x {

class TQ3XCustomFileDialogView : public TFinalizableInterfacedFrame,
                                 public IQ3XCustomFileDialogView,
                                 public IQ3XFmxSceneView {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedFrame, IQ3XSceneView, IQ3XCustomFileDialogView, IQ3XFmxSceneView)
  // Asserts the program's language dispatcher ("gld").
  explicit TQ3XCustomFileDialogView(ui::Object* AOwner = nullptr);
  ~TQ3XCustomFileDialogView() override;

  // Keeps a weak reference (assertion "c") and lists the back end's root.
  void SetController(const Ptr<IQ3XCustomFileDialogController>& ACustomFileDialogController);
  void SetState(TQ3XCustomFileDialogSceneState ASceneState) override;
  void SetErrorMessage(const std::string&) override {}
  void SetProperties(const Ptr<IQ3XCustomFileDialogProperties>& Properties) override;
  ui::Rectangle* GetFmxScene() override { return FMXScene; }
  void Finalize() override;

  // The state a test reads.
  const TQ3XCustomFileDialogItems& CurrentList() const { return FCurrentList; }
  int PathIndex() const { return FPathIndex; }
  bool Searching() const { return FSavedList != nullptr; }
  const std::vector<ui::Control*>& NavFolderItems() const { return FNavFolderItems; }
  ui::Control* NavFolderPopupPanel() const { return FNavFolderPopupMenuPanel; }
  // The row showing item AIndex of the listing; null while it is not made.
  ui::ListBoxItem* Row(int AIndex) const;
  // The ticked items of the listing, in its order.
  TQ3XCustomFileDialogItems TickedItems() const;

  ui::Rectangle* FMXScene;
  ui::Panel* Background;
  ui::Layout* TopLayout;
  ui::Label* Title;
  ui::Button* BackButton;
  ui::Button* homeButton;
  ui::Button* SizeButton;
  ui::Button* CloseButton;
  ui::Layout* NavFolderLayout;
  ui::Layout* FindLayout;
  ui::Edit* Edit1;
  ui::Button* EditClearButton;
  ui::Button* EditGoButton;
  ui::Layout* ListboxLayout;
  ui::Label* LabSelected;
  ui::Label* LabRefused;
  ui::Layout* HeaderLayout;
  ui::RadioButton* NameHeaderItem;
  ui::RadioButton* TypeHeaderItem;
  ui::RadioButton* DateHeaderItem;
  TQ3XPaginedListbox* ListBox1;
  ui::AniIndicator* waitingAnimation;
  ui::Layout* bottomLayout;
  ui::Button* cancelButton;
  ui::Button* okButton;

  // Navigation (also reached by the navigation bar).
  void GoHome();
  void GoToPathIndex(int AIndex);
  void GoBack();
  void OpenFolder(const Ptr<IQ3XCustomFileDialogItem>& AItem);
  void StartSearch();
  void CancelSearch();
  void DoNavFolderClick(ui::Control* ASender);

 private:
  void BuildForm();
  void Translate();
  Ptr<IQ3XCustomFileDialogController> Controller() const;
  void UpdateSelection();
  void UpdateTitle();
  void ShowItems(std::initializer_list<const TQ3XCustomFileDialogItems*> ALists);
  void ClearList();
  void LoadNextPage();
  void ApplyItemStyle(ui::ListBoxItem* ARow);
  void ApplyColumnLayout(ui::ListBoxItem* ARow);
  void ItemClick(ui::Control* ARow);
  void ListDblClick();
  void OpenInitialFolder();
  void AbortPending();
  void CommonTail();
  void RequestItems(const Ptr<IQ3XCustomFileDialogItem>& AItem);
  void ChildrenReceived(const TQ3XCustomFileDialogItems& AShortcuts,
                        const TQ3XCustomFileDialogItems& AFolders, const TQ3XCustomFileDialogItems& AFiles);
  void SearchDone(const TQ3XCustomFileDialogItems& AFiles);
  void RestoreSavedList();
  void HideGoButton() { EditGoButton->setVisible(false); }
  void okButtonClick();
  void cancelButtonClick();
  void SizeButtonClick();
  void Edit1ChangeTracking();
  void ListboxLayoutResize();
  void HeaderLayoutResized();
  void ListBox1Resized();
  void bottomLayoutResized();
  // The navigation bar.
  void BuildNavFolder();
  void ClearNavFolder();
  float MeasureNavText(const std::string& AText, bool AButton);
  void BuildNavFolderPopup();
  void ShowNavFolderPopup();
  std::vector<std::string> PlaceNames() const;

  Ptr<IQ3XWeakRef> FCustomFileDialogController;
  Ptr<IQ3XCustomFileDialog> FCustomFileDialog;
  TQ3XCustomFileDialogItems FPath;
  Ptr<IQ3XCustomFileDialogItem> FPathRoot;
  int FPathIndex = -1;
  std::vector<ui::Control*> FNavFolderItems;
  TQ3XCustomFileDialogItems FCurrentList;
  std::unique_ptr<TQ3XCustomFileDialogItems> FSavedList;
  ui::Panel* FNavFolderPopupMenuPanel = nullptr;
  Ptr<IQ3XFMXPopupMenu> FNavFolderPopupMenu;
  ui::Control* FNavFolderDropdownLabel = nullptr;
  bool FInitialdirDone = false;
  Ptr<IQ3XCustomFileDialogProperties> FProperties;
  Ptr<IQ3XObserver> FLanguageObserver;
  // Answers and deferred calls check it: the view may be gone by then.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
