#include "Client/Src/UI/Scene/CustomFileDialog/impl/Q3XCustomFileDialogView.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <ctime>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XExtensionFile.h"
#include "Client/Src/UI/Scene/CustomFileDialog/Q3XFileExplorerLayout.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XModalStageManager.h"

namespace q3x {

namespace {

using enum TQ3XCustomFileDialogItemType;

constexpr int kRowsPerPage = 51;
constexpr float kRowHeight = 52;
constexpr float kNavButtonPadding = 16;

template <class T>
T* NewControl(ui::Object* AOwner, ui::Object* AParent, const std::string& AName, ui::Align AAlign) {
  auto* c = new T(AOwner);
  c->setName(AName);
  c->setParent(AParent);
  c->setAlign(AAlign);
  return c;
}

// The date-time's fields as written (a TDateTime holds local time already).
bool BrokenDown(TDateTime ADate, std::tm& ATm) {
  const double seconds = std::round((ADate.Value - UnixDateDelta) * 86400.0);
  if (!(seconds > -6.2e10 && seconds < 2.5e11)) return false;
  const auto t = static_cast<time_t>(seconds);
  return gmtime_r(&t, &ATm) != nullptr;
}

// The locale's short date or time (LC_TIME of the environment), the time
// without its seconds.
std::string LocaleDateTimeText(TDateTime ADate, bool ATime) {
  std::tm tm{};
  if (!BrokenDown(ADate, tm)) return {};
  locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  std::string pattern = loc ? nl_langinfo_l(ATime ? T_FMT : D_FMT, loc) : (ATime ? "%H:%M:%S" : "%m/%d/%y");
  if (ATime)
    for (const char* seconds : {":%S", ".%S"})
      if (const size_t at = pattern.find(seconds); at != std::string::npos) pattern.erase(at, 3);
  if (pattern.empty()) pattern = ATime ? "%H:%M" : "%x";
  char buf[128];
  const size_t n = loc ? strftime_l(buf, sizeof buf, pattern.c_str(), &tm, loc)
                       : strftime(buf, sizeof buf, pattern.c_str(), &tm);
  if (loc) freelocale(loc);
  return std::string(buf, n);
}

void SetAlpha(ui::Rectangle* ARect, bool AOpaque) {
  const auto alpha = [AOpaque](ui::AlphaColor c) { return (c & 0x00FFFFFFu) | (AOpaque ? 0xFF000000u : 0u); };
  ARect->setFillColor(alpha(ARect->fillColor()));
  ARect->setStrokeColor(alpha(ARect->strokeColor()));
}

Ptr<IQ3XCustomFileDialogItem> ItemOf(const ui::Object* ARow) {
  return ARow ? Query<IQ3XCustomFileDialogItem>(TFmxObjectHelper::GetIntf(ARow)) : nullptr;
}

}  // namespace

TQ3XCustomFileDialogView::TQ3XCustomFileDialogView(ui::Object* AOwner) : TFinalizableInterfacedFrame(AOwner) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  BuildForm();
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
  FProperties = MakeAs<IQ3XCustomFileDialogProperties, TQ3XCustomFileDialogProperties>(
      true, "RSFileexplorerLocalRoot", "RSFileexplorerOK_1", "RSFileexplorerOK_N",
      "RSFileexplorerLocalTitle");
  BackButton->setEnabled(false);
  homeButton->setEnabled(false);
  UpdateSelection();
  UpdateTitle();
  ListBox1->OnVScrollbarAtBottomEvent = [this, alive = FAlive](ui::Object*) {
    if (*alive) LoadNextPage();
  };
}

TQ3XCustomFileDialogView::~TQ3XCustomFileDialogView() {
  *FAlive = false;
  if (FCustomFileDialog) FCustomFileDialog->Abort();
  ListBox1->OnVScrollbarAtBottomEvent = nullptr;
  for (ui::Control* c : std::initializer_list<ui::Control*>{ListboxLayout, HeaderLayout, ListBox1,
                                                            bottomLayout, NavFolderLayout})
    c->onResize = nullptr;
  Edit1->onChange = nullptr;
  ClearNavFolder();
  // The panel first: the popup's background frees what it still holds.
  delete FNavFolderPopupMenuPanel;
  FNavFolderPopupMenuPanel = nullptr;
  FNavFolderPopupMenu.reset();
  FLanguageObserver.reset();
}

void TQ3XCustomFileDialogView::BuildForm() {
  using ui::Align;
  setName("TQ3XCustomFileDialogView");
  setSize({750, 640});
  FMXScene = NewControl<ui::Rectangle>(this, this, "FMXScene", Align::Client);
  FMXScene->setFillColor(0x00000000);
  Background = NewControl<ui::Panel>(this, FMXScene, "Background", Align::Client);
  Background->setStyleName("scene_new_backgroundstyle");
  Background->setPadding({16, 16, 16, 16});

  TopLayout = NewControl<ui::Layout>(this, Background, "TopLayout", Align::MostTop);
  TopLayout->setHeight(40);
  auto topButton = [this](const std::string& AName, Align AAlign, float AHeight) {
    auto* b = NewControl<ui::Button>(this, TopLayout, AName, AAlign);
    b->setSize({40, AHeight});
    b->setStyleName("fileexplorer_topbar__buttonstyle");
    b->setCanFocus(false);
    return b;
  };
  BackButton = topButton("BackButton", Align::Left, 40);
  BackButton->setVisible(false);
  BackButton->onClick = [this](ui::Control*) { GoBack(); };
  homeButton = topButton("homeButton", Align::Left, 40);
  homeButton->setVisible(false);
  homeButton->onClick = [this](ui::Control*) { GoHome(); };
  CloseButton = topButton("CloseButton", Align::MostRight, 32);
  CloseButton->setMargins({0, 4, 0, 4});
  CloseButton->setText("\u2715");
  CloseButton->onClick = [this](ui::Control*) { cancelButtonClick(); };
  SizeButton = topButton("SizeButton", Align::Right, 32);
  SizeButton->setMargins({0, 4, 0, 4});
  SizeButton->setVisible(false);
  SizeButton->onClick = [this](ui::Control*) { SizeButtonClick(); };
  Title = NewControl<ui::Label>(this, TopLayout, "Title", Align::Client);
  Title->setStyleName("fileexplorer_navFolder_labelstyle");
  Title->setMargins({4, 0, 4, 0});

  NavFolderLayout = NewControl<ui::Layout>(this, Background, "NavFolderLayout", Align::Top);
  NavFolderLayout->setHeight(40);
  NavFolderLayout->setClipChildren(true);
  NavFolderLayout->onResize = [this](ui::Control*) { BuildNavFolder(); };

  FindLayout = NewControl<ui::Layout>(this, Background, "FindLayout", Align::Top);
  FindLayout->setHeight(40);
  FindLayout->setMargins({0, 4, 0, 16});
  FindLayout->setPosition({0, 200});
  EditClearButton = NewControl<ui::Button>(this, FindLayout, "EditClearButton", Align::MostRight);
  EditClearButton->setSize({40, 32});
  EditClearButton->setMargins({-40, 4, 0, 4});
  EditClearButton->setStyleName("fileexplorer_topbar__buttonstyle");
  EditClearButton->setText("\u2715");
  EditClearButton->setVisible(false);
  EditClearButton->onClick = [this](ui::Control*) { Edit1->setText(""); };
  EditGoButton = NewControl<ui::Button>(this, FindLayout, "EditGoButton", Align::Right);
  EditGoButton->setSize({40, 32});
  EditGoButton->setMargins({0, 4, 0, 4});
  EditGoButton->setVisible(false);
  EditGoButton->onClick = [this](ui::Control*) { StartSearch(); };
  Edit1 = NewControl<ui::Edit>(this, FindLayout, "Edit1", Align::Client);
  Edit1->setStyleName("search_edit_style");
  Edit1->onChange = [this](ui::Control*) { Edit1ChangeTracking(); };
  Edit1->onKeyUp = [this](ui::Control*, uint16_t& AKey, char32_t&, ui::ShiftState) {
    if (AKey == ui::vk::Return) StartSearch();
  };

  bottomLayout = NewControl<ui::Layout>(this, Background, "bottomLayout", Align::MostBottom);
  bottomLayout->setHeight(50);
  bottomLayout->setMargins({0, 16, 0, 0});
  okButton = NewControl<ui::Button>(this, bottomLayout, "okButton", Align::MostRight);
  okButton->setSize({250, 50});
  okButton->setStyleName("shellDefaultButtonStyle");
  okButton->setEnabled(false);
  okButton->onClick = [this](ui::Control*) { okButtonClick(); };
  cancelButton = NewControl<ui::Button>(this, bottomLayout, "cancelButton", Align::Right);
  cancelButton->setSize({150, 50});
  cancelButton->setMargins({0, 0, 20, 0});
  cancelButton->setStyleName("shellButtonStyle");
  cancelButton->setText("Cancel");
  cancelButton->onClick = [this](ui::Control*) { cancelButtonClick(); };
  bottomLayout->onResize = [this](ui::Control*) { bottomLayoutResized(); };

  ListboxLayout = NewControl<ui::Layout>(this, Background, "ListboxLayout", Align::Client);
  ListboxLayout->onResize = [this](ui::Control*) { ListboxLayoutResize(); };
  LabSelected = NewControl<ui::Label>(this, ListboxLayout, "LabSelected", Align::MostTop);
  LabSelected->setHeight(40);
  LabSelected->setMargins({4, 0, 4, 0});
  LabSelected->setStyleName("fileexplorer_navFolder_labelstyle");
  // The files left out at OK, by name.
  LabRefused = NewControl<ui::Label>(this, ListboxLayout, "LabRefused", Align::Top);
  LabRefused->setHeight(40);
  LabRefused->setMargins({4, 0, 4, 0});
  LabRefused->setWordWrap(true);
  LabRefused->setTrimming(true);
  LabRefused->setFontColor(0xFFD93025);
  LabRefused->setVisible(false);
  HeaderLayout = NewControl<ui::Layout>(this, ListboxLayout, "HeaderLayout", Align::Top);
  HeaderLayout->setHeight(50);
  HeaderLayout->setPosition({0, 100});
  HeaderLayout->onResize = [this](ui::Control*) { HeaderLayoutResized(); };
  float x = 0;
  for (auto [field, name, text] : {std::tuple{&NameHeaderItem, "NameHeaderItem", "Name"},
                                   std::tuple{&TypeHeaderItem, "TypeHeaderItem", "Type"},
                                   std::tuple{&DateHeaderItem, "DateHeaderItem", "Date"}}) {
    auto* r = NewControl<ui::RadioButton>(this, HeaderLayout, name, Align::Left);
    r->setBounds({x, 0, 120, 50});
    r->setGroupName("fileexplorer_header");
    r->setStyleName("fileexploter_headeritemstyle");
    r->setText(text);
    x += 120;
    *field = r;
  }
  ListBox1 = new TQ3XPaginedListbox(this);
  ListBox1->setName("ListBox1");
  ListBox1->setParent(ListboxLayout);
  ListBox1->setAlign(Align::Client);
  ListBox1->setStyleName("fileexplorer_listboxstyle");
  ListBox1->onResize = [this](ui::Control*) { ListBox1Resized(); };
  ListBox1->onDblClick = [this](ui::Control*) { ListDblClick(); };
  waitingAnimation = NewControl<ui::AniIndicator>(this, ListboxLayout, "waitingAnimation", Align::Top);
  waitingAnimation->setHeight(65);
  waitingAnimation->setVisible(false);
}

void TQ3XCustomFileDialogView::Translate() {
  Edit1->setTextPrompt(GetRSText("RSFileexplorerSearch"));
  NameHeaderItem->setText(GetRSText("RSFileexplorerColumnName"));
  TypeHeaderItem->setText(GetRSText("RSFileexplorerColumnType"));
  DateHeaderItem->setText(GetRSText("RSFileexplorerColumnDate"));
  cancelButton->setText(GetRSText("RSFileexplorerCancel"));
  if (FProperties) {
    UpdateSelection();
    UpdateTitle();
  }
}

Ptr<IQ3XCustomFileDialogController> TQ3XCustomFileDialogView::Controller() const {
  return FCustomFileDialogController ? FCustomFileDialogController->GetAs<IQ3XCustomFileDialogController>()
                                     : nullptr;
}

void TQ3XCustomFileDialogView::SetController(const Ptr<IQ3XCustomFileDialogController>& AController) {
  FCustomFileDialogController = AController ? WeakRef(AController) : nullptr;
  Q3X_ASSERT(FCustomFileDialogController != nullptr, "c");
  FCustomFileDialog = AController->GetCustomFileDialog();
  if (FCustomFileDialog) RequestItems(nullptr);
}

void TQ3XCustomFileDialogView::SetState(TQ3XCustomFileDialogSceneState ASceneState) {
  if (ASceneState == TQ3XCustomFileDialogSceneState::cfdsActive) SizeButton->setText("\u25A1");
}

void TQ3XCustomFileDialogView::SetProperties(const Ptr<IQ3XCustomFileDialogProperties>& Properties) {
  if (!Properties) return;
  FProperties = Properties;
  FindLayout->setVisible(FProperties->GetCanSearch());
  UpdateSelection();
  UpdateTitle();
}

void TQ3XCustomFileDialogView::Finalize() {
  if (FCustomFileDialog) FCustomFileDialog->Abort();
  FCustomFileDialog.reset();
  TFinalizableInterfacedFrame::Finalize();
}

ui::ListBoxItem* TQ3XCustomFileDialogView::Row(int AIndex) const {
  return AIndex >= 0 && AIndex < ListBox1->count() ? ListBox1->item(AIndex) : nullptr;
}

TQ3XCustomFileDialogItems TQ3XCustomFileDialogView::TickedItems() const {
  TQ3XCustomFileDialogItems ticked;
  for (const auto& item : FCurrentList)
    if (item->getType() == _file && item->GetIsChecked()) ticked.push_back(item);
  return ticked;
}

// -- listing

void TQ3XCustomFileDialogView::RequestItems(const Ptr<IQ3XCustomFileDialogItem>& AItem) {
  if (!FCustomFileDialog) return;
  waitingAnimation->setVisible(true);
  waitingAnimation->setAnimating(true);
  FCustomFileDialog->GetItems(
      AItem, [this, alive = FAlive](const IInterfacePtr&, const TQ3XCustomFileDialogItems& s,
                                    const TQ3XCustomFileDialogItems& d, const TQ3XCustomFileDialogItems& f) {
        if (*alive) ChildrenReceived(s, d, f);
      });
}

void TQ3XCustomFileDialogView::ChildrenReceived(const TQ3XCustomFileDialogItems& AShortcuts,
                                                const TQ3XCustomFileDialogItems& AFolders,
                                                const TQ3XCustomFileDialogItems& AFiles) {
  ShowItems({&AShortcuts, &AFolders, &AFiles});
  if (!FInitialdirDone) OpenInitialFolder();
}

void TQ3XCustomFileDialogView::ClearList() {
  ListBox1->clear();
  FCurrentList.clear();
}

void TQ3XCustomFileDialogView::ShowItems(std::initializer_list<const TQ3XCustomFileDialogItems*> ALists) {
  waitingAnimation->setAnimating(false);
  waitingAnimation->setVisible(false);
  ListBox1->beginUpdate();
  try {
    ClearList();
    for (const TQ3XCustomFileDialogItems* list : ALists)
      if (list)
        for (const auto& item : *list)
          if (item) FCurrentList.push_back(item);
    LoadNextPage();
  } catch (...) {
    ListBox1->endUpdate();
    throw;
  }
  ListBox1->endUpdate();
  ListBox1->setBarValue(0);
  LabRefused->setVisible(false);
  UpdateSelection();
}

void TQ3XCustomFileDialogView::LoadNextPage() {
  const int first = ListBox1->count();
  for (int i = first; i < first + kRowsPerPage && i < static_cast<int>(FCurrentList.size()); ++i) {
    auto* row = new ui::ListBoxItem(nullptr);
    TFmxObjectHelper::SetIntf(row, FCurrentList[i]);
    row->setHeight(kRowHeight);
    row->setHitTest(true);
    row->onApplyStyleLookup = [this, row](ui::Control*) { ApplyItemStyle(row); };
    row->onClick = [this](ui::Control* ARow) { ItemClick(ARow); };
    row->onDblClick = [this](ui::Control*) { ListDblClick(); };
    ListBox1->addItem(row);
    row->setStyleLookup("fileexplorer_itemstyle");
  }
}

void TQ3XCustomFileDialogView::ApplyColumnLayout(ui::ListBoxItem* ARow) {
  for (const THeaderItem& column : HeaderItems())
    if (auto* c = ARow->findStyleResource(column.Name)) {
      c->setMargins({column.Left, 0, column.Right, 0});
      c->setWidth(column.Width);
      c->setVisible(column.Width > 0);
    }
}

void TQ3XCustomFileDialogView::ApplyItemStyle(ui::ListBoxItem* ARow) {
  Ptr<IQ3XCustomFileDialogItem> item = ItemOf(ARow);
  if (!item) return;
  ApplyColumnLayout(ARow);
  const TQ3XCustomFileDialogItemType type = item->getType();
  const std::string name = item->getName();
  std::string icon, typeText;
  switch (type) {
    case shortcut:
      icon = "fileexplorer_shortcut_pathstyle";
      typeText = GetRSText("RSFileexplorerShortcut");
      break;
    case drive:
      icon = "fileexplorer_drive_pathstyle";
      typeText = GetRSText("RSFileexplorerVolumeDrive");
      break;
    case folder:
      icon = "fileexplorer_folder_pathstyle";
      typeText = GetRSText("RSFileexplorerFolder");
      break;
    case _file: {
      const std::string& key = GetExtensionCategory(FileNameExtension(name)).Key;
      icon = "extensionfile_" + key + "_pathstyle";
      typeText = GetRSText("RSFileExtensionCategory_" + key);
      break;
    }
  }
  if (auto* path = ARow->findStyleResource<ui::Path>("Icon")) {
    path->setDataStyleLookup(icon);
    path->setVisible(true);
  }
  if (auto* t = ARow->findStyleResource<ui::Label>("Type")) t->setText(typeText);
  if (auto* t = ARow->findStyleResource<ui::Label>("Text")) t->setText(name);
  if (auto* t = ARow->findStyleResource<ui::Label>("Infos")) {
    t->setText(type == _file ? FormatFileSize(item->GetSize()) : std::string());
    t->setVisible(type == _file);
  }
  const TDateTime date = item->GetDate();
  std::string dateText, timeText;
  if (date.Value != 0) {
    const double day = std::floor(date.Value), today = std::floor(Now().Value);
    if (day == today) {
      dateText = GetRSText("RSFileexplorerToday");
      timeText = LocaleDateTimeText(date, true);
    } else if (day == today - 1) {
      dateText = GetRSText("RSFileexplorerYesterday");
      timeText = LocaleDateTimeText(date, true);
    } else {
      dateText = LocaleDateTimeText(date, false);
    }
  }
  if (auto* t = ARow->findStyleResource<ui::Label>("Date")) t->setText(dateText);
  if (auto* t = ARow->findStyleResource<ui::Label>("Time")) {
    t->setText(timeText);
    t->setVisible(!timeText.empty());
  }
  const bool checked = item->GetIsChecked();
  if (auto* c = ARow->findStyleResource("Checkbox")) c->setVisible(type == _file);
  if (auto* c = ARow->findStyleResource("Checkbox_checked")) c->setVisible(checked);
  if (auto* c = ARow->findStyleResource("Checkbox_unchecked")) c->setVisible(!checked);
  if (auto* r = ARow->findStyleResource<ui::Rectangle>("backgroundLayout")) {
    SetAlpha(r, checked);
    // The row's parts lie over the row: the background under them takes
    // the clicks.
    r->setHitTest(true);
    r->onClick = [this, ARow](ui::Control*) { ItemClick(ARow); };
    r->onDblClick = [this](ui::Control*) { ListDblClick(); };
  }
}

// -- ticks and the outcome

void TQ3XCustomFileDialogView::ItemClick(ui::Control* ARow) {
  Ptr<IQ3XCustomFileDialogItem> item = ItemOf(ARow);
  if (!item) return;
  if (item->getType() != _file) {
    // Opening rebuilds the list and frees this row: after the click.
    ForceQueue([this, alive = FAlive, item] {
      if (*alive) OpenFolder(item);
    });
    return;
  }
  item->SetIsChecked(!item->GetIsChecked());
  if (auto* row = dynamic_cast<ui::ListBoxItem*>(ARow)) {
    row->needStyleLookup();
    row->applyStyleLookup();
  }
  UpdateSelection();
}

void TQ3XCustomFileDialogView::UpdateSelection() {
  // Every ticked item of the listing counts, whether its row exists yet.
  const int count = static_cast<int>(TickedItems().size());
  okButton->setEnabled(count > 0);
  okButton->setText(GetRSText(count == 1 ? FProperties->GetOKSingle() : FProperties->GetOKMulti()));
  const std::string text = count == 0   ? std::string()
                           : count == 1 ? GetRSText("RSFileexplorerSelected_1")
                                        : Format(GetRSText("RSFileexplorerSelected_N"), count);
  LabSelected->setText(text);
  LabSelected->setVisible(!text.empty());
}

void TQ3XCustomFileDialogView::okButtonClick() {
  Ptr<IQ3XCustomFileDialogController> controller = Controller();
  if (!controller) return;
  const TQ3XCustomFileDialogItems ticked = TickedItems();
  std::vector<std::string> paths;
  // Local files are resolved and must stay inside the place the user
  // started from; other back ends' paths are handed on untouched.
  if (Ptr<IQ3XCustomFileDialogLocalCheck> check = Query<IQ3XCustomFileDialogLocalCheck>(FCustomFileDialog)) {
    std::vector<std::string> refused;
    paths = check->ResolveSelection(FPathRoot, ticked, refused);
    if (!refused.empty()) {
      // The refused ones are unticked and named; the user confirms again.
      for (const auto& item : ticked) {
        std::vector<std::string> none;
        if (check->ResolveSelection(FPathRoot, {item}, none).empty()) item->SetIsChecked(false);
      }
      std::string names;
      for (const std::string& n : refused) names += (names.empty() ? "" : ", ") + n;
      for (int i = 0; i < ListBox1->count(); ++i) {
        ListBox1->item(i)->needStyleLookup();
        ListBox1->item(i)->applyStyleLookup();
      }
      UpdateSelection();
      LabRefused->setText(Format(GetRSText("RSFileexplorerRefused"), names));
      LabRefused->setVisible(true);
      return;
    }
  } else {
    for (const auto& item : ticked) paths.push_back(item->getPath());
  }
  controller->SelectFilenames(paths);
}

void TQ3XCustomFileDialogView::cancelButtonClick() {
  if (Ptr<IQ3XCustomFileDialogController> controller = Controller()) controller->Cancel();
}

void TQ3XCustomFileDialogView::ListDblClick() {
  if (okButton->enabled()) okButtonClick();
}

// -- navigation

void TQ3XCustomFileDialogView::AbortPending() {
  if (FCustomFileDialog) FCustomFileDialog->Abort();
  FSavedList.reset();
  HideGoButton();
}

void TQ3XCustomFileDialogView::OpenFolder(const Ptr<IQ3XCustomFileDialogItem>& AItem) {
  if (!AItem || AItem->getType() == _file) return;
  AbortPending();
  FPath.push_back(AItem);
  if (FPathIndex < 0) FPathRoot = AItem;
  ++FPathIndex;
  homeButton->setEnabled(true);
  BackButton->setEnabled(true);
  UpdateTitle();
  RequestItems(AItem);
}

void TQ3XCustomFileDialogView::GoBack() {
  if (FPathIndex < 0) return;
  AbortPending();
  FPath.pop_back();
  --FPathIndex;
  UpdateTitle();
  CommonTail();
}

void TQ3XCustomFileDialogView::GoToPathIndex(int AIndex) {
  if (FPathIndex < 0 || AIndex < 0 || AIndex > FPathIndex) return;
  AbortPending();
  FPath.resize(static_cast<size_t>(AIndex) + 1);
  FPathIndex = AIndex;
  UpdateTitle();
  CommonTail();
}

void TQ3XCustomFileDialogView::CommonTail() {
  if (FPathIndex < 0) {
    BackButton->setEnabled(false);
    homeButton->setEnabled(false);
    FPathRoot.reset();
    RequestItems(nullptr);
  } else {
    RequestItems(FPath[static_cast<size_t>(FPathIndex)]);
  }
}

void TQ3XCustomFileDialogView::GoHome() {
  if (FPathIndex < 0) return;
  AbortPending();
  FPath.clear();
  FPathIndex = -1;
  UpdateTitle();
  homeButton->setEnabled(false);
  BackButton->setEnabled(false);
  FPathRoot.reset();
  RequestItems(nullptr);
}

void TQ3XCustomFileDialogView::OpenInitialFolder() {
  FInitialdirDone = true;
  for (const auto& item : FCurrentList)
    if (item->getType() == shortcut &&
        item->GetShortcutkind() == TQ3XCustomFileDialogShortcutKind::downloads) {
      OpenFolder(item);
      return;
    }
}

void TQ3XCustomFileDialogView::UpdateTitle() {
  Title->setText(GetRSText(FProperties->GetTitle()));
  BuildNavFolder();
}

// -- search

void TQ3XCustomFileDialogView::Edit1ChangeTracking() {
  if (!Edit1->text().empty()) {
    EditClearButton->setVisible(true);
    return;
  }
  HideGoButton();
  CancelSearch();
  EditClearButton->setVisible(false);
}

void TQ3XCustomFileDialogView::StartSearch() {
  const std::string typed = Edit1->text();
  std::string_view s = typed;
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  if (s.empty()) {
    CancelSearch();
    return;
  }
  const std::string text(s);
  if (!FSavedList) {
    FSavedList = std::make_unique<TQ3XCustomFileDialogItems>(FCurrentList);
    ClearList();
  }
  if (FCustomFileDialog) {
    waitingAnimation->setVisible(true);
    waitingAnimation->setAnimating(true);
    FCustomFileDialog->FindItems(text, *FSavedList,
                                 [this, alive = FAlive](const TQ3XCustomFileDialogItems& AFiles) {
                                   if (*alive) SearchDone(AFiles);
                                 });
  }
  HideGoButton();
}

void TQ3XCustomFileDialogView::SearchDone(const TQ3XCustomFileDialogItems& AFiles) { ShowItems({&AFiles}); }

void TQ3XCustomFileDialogView::CancelSearch() {
  if (FCustomFileDialog) FCustomFileDialog->Abort();
  if (FSavedList) {
    RestoreSavedList();
    FSavedList.reset();
  }
  HideGoButton();
}

void TQ3XCustomFileDialogView::RestoreSavedList() {
  const TQ3XCustomFileDialogItems saved = *FSavedList;
  ShowItems({&saved});
}

// -- size toggle and layout

void TQ3XCustomFileDialogView::SizeButtonClick() {
  Ptr<IQ3XCustomFileDialogController> controller = Controller();
  Ptr<IQ3XStageController> stage = controller ? controller->GetStageController() : nullptr;
  Ptr<IQ3XModalStageManager> manager = ModalStageManager();
  if (!stage || !manager) return;
  Ptr<IQ3XModalStagePosition> now = manager->GetPosition(stage);
  const bool client = now && now->GetAlign() == TQ3XModalStageAlignment::Client;
  const auto align = client ? TQ3XModalStageAlignment::HorzCenter : TQ3XModalStageAlignment::Client;
  manager->SetPosition(stage,
                       MakeAs<IQ3XModalStagePosition, TQ3XModalStagePosition>(align, 800, 800, 8, 8, 8, 8));
  SizeButton->setText(align == TQ3XModalStageAlignment::Client ? "\u2013" : "\u25A1");
}

void TQ3XCustomFileDialogView::ListboxLayoutResize() {
  HeaderItems() = ComputeHeaderItems(ListboxLayout->width());
  HeaderLayoutResized();
  ListBox1Resized();
}

void TQ3XCustomFileDialogView::HeaderLayoutResized() {
  const THeaderItems& h = HeaderItems();
  HeaderLayout->beginUpdate();
  NameHeaderItem->setMargins({ColumnSpan(h[hcCheckbox]) + h[hcName].Left, 0, h[hcName].Right, 0});
  NameHeaderItem->setWidth(h[hcName].Width);
  TypeHeaderItem->setMargins({ColumnSpan(h[hcIcon]) + h[hcType].Left, 0, h[hcType].Right, 0});
  TypeHeaderItem->setWidth(h[hcType].Width);
  TypeHeaderItem->setVisible(h[hcType].Width > 0);
  DateHeaderItem->setMargins({h[hcDate].Left, 0, h[hcDate].Right, 0});
  DateHeaderItem->setWidth(h[hcDate].Width);
  DateHeaderItem->setVisible(h[hcDate].Width > 0);
  HeaderLayout->endUpdate();
}

void TQ3XCustomFileDialogView::ListBox1Resized() {
  const int first = static_cast<int>(ListBox1->barValue() / kRowHeight);
  const int count = static_cast<int>(ListBox1->height() / kRowHeight);
  for (int i = first; i <= first + count && i < ListBox1->count(); ++i) {
    ui::ListBoxItem* row = ListBox1->item(i);
    row->needStyleLookup();
    row->applyStyleLookup();
  }
}

void TQ3XCustomFileDialogView::bottomLayoutResized() {
  const float needed = cancelButton->margins().right + cancelButton->width() + okButton->width();
  cancelButton->setVisible(bottomLayout->width() >= needed);
}

// -- the navigation bar

std::vector<std::string> TQ3XCustomFileDialogView::PlaceNames() const {
  std::vector<std::string> names;
  for (int i = 0; i <= FPathIndex; ++i)
    names.push_back(i == 0 && FPathRoot ? FPathRoot->getName() : FPath[static_cast<size_t>(i)]->getName());
  return names;
}

float TQ3XCustomFileDialogView::MeasureNavText(const std::string& AText, bool AButton) {
  std::unique_ptr<ui::Control> probe;
  if (AButton) {
    auto* b = new ui::Button(nullptr);
    b->setStyleName("fileexplorer_navfolder_buttonstyle");
    probe.reset(b);
  } else {
    auto* l = new ui::Label(nullptr);
    l->setStyleName("fileexplorer_navfolder_labelstyle");
    probe.reset(l);
  }
  probe->setParent(NavFolderLayout);
  const float width = ui::GetTextWidth(*probe, AText) + kNavButtonPadding;
  probe->setParent(nullptr);
  return width;
}

void TQ3XCustomFileDialogView::ClearNavFolder() {
  for (ui::Control* c : FNavFolderItems) delete c;
  FNavFolderItems.clear();
  FNavFolderDropdownLabel = nullptr;
}

void TQ3XCustomFileDialogView::BuildNavFolder() {
  ClearNavFolder();
  if (!FProperties) return;
  const std::string root = GetRSText(FProperties->GetRoot());
  const std::vector<TNavEntry> entries = LayoutNavFolder(
      root, PlaceNames(), NavFolderLayout->width(),
      [this](const std::string& AText, bool AButton) { return MeasureNavText(AText, AButton); });
  const float height = NavFolderLayout->height();
  float x = 0;
  NavFolderLayout->beginUpdate();
  for (size_t i = 0; i < entries.size(); ++i) {
    const TNavEntry& e = entries[i];
    ui::Control* c;
    if (e.Button) {
      auto* b = new ui::Button(nullptr);
      b->setStyleName("fileexplorer_navfolder_buttonstyle");
      b->setText(e.Text);
      b->setTag(e.Tag);
      b->setHitTest(true);
      b->onClick = [this](ui::Control* ASender) { DoNavFolderClick(ASender); };
      c = b;
    } else {
      auto* l = new ui::Label(nullptr);
      l->setStyleName("fileexplorer_navfolder_labelstyle");
      l->setText(e.Text);
      l->setTrimming(true);
      l->setTag(e.Tag);
      c = l;
    }
    c->setParent(NavFolderLayout);
    const float w = e.Width > 0 ? e.Width : MeasureNavText(e.Text, e.Button);
    c->setBounds({x, 0, w, height});
    x += w;
    FNavFolderItems.push_back(c);
    if (e.Tag == -2) FNavFolderDropdownLabel = c;
    if (i + 1 < entries.size()) {
      auto* sep = new ui::Label(nullptr);
      sep->setStyleName("fileexplorer_navFolder_backslash_pathstyle");
      sep->setText("\\");
      sep->setParent(NavFolderLayout);
      sep->setBounds({x, 0, kNavSeparatorWidth, height});
      x += kNavSeparatorWidth;
      FNavFolderItems.push_back(sep);
    }
  }
  NavFolderLayout->endUpdate();
}

void TQ3XCustomFileDialogView::DoNavFolderClick(ui::Control* ASender) {
  if (FNavFolderPopupMenu) {
    FNavFolderPopupMenu->SetSize({300, 300});
    FNavFolderPopupMenu->Hide();
  }
  if (!ASender) return;
  const int tag = static_cast<int>(ASender->tag());
  if (tag == -2) {
    BuildNavFolderPopup();
    ShowNavFolderPopup();
    return;
  }
  // The jump rebuilds the bar and frees the button clicked: after the click.
  ForceQueue([this, alive = FAlive, tag] {
    if (!*alive) return;
    if (tag == -1)
      GoHome();
    else
      GoToPathIndex(tag);
  });
}

void TQ3XCustomFileDialogView::BuildNavFolderPopup() {
  // The previous popup's panel is freed, then the popup with its background.
  if (FNavFolderPopupMenu) FNavFolderPopupMenu->Hide();
  delete FNavFolderPopupMenuPanel;
  FNavFolderPopupMenuPanel = nullptr;
  FNavFolderPopupMenu.reset();
  FNavFolderPopupMenuPanel = new ui::Panel(nullptr);
  FNavFolderPopupMenuPanel->setName("NavFolderPopupPanel");
  FNavFolderPopupMenuPanel->setStyleName("fileexplorer_popuppanelstyle");
  FNavFolderPopupMenuPanel->setPadding({8, 8, 8, 8});
  const float height = NavPopupHeight(FPathIndex);
  FNavFolderPopupMenuPanel->setSize({300, height});
  FNavFolderPopupMenu = CreateFMXPopupMenu(FNavFolderPopupMenuPanel, FNavFolderDropdownLabel, true);
  FNavFolderPopupMenu->SetSize({300, height});
  auto* scroll = new ui::ScrollBox(FNavFolderPopupMenuPanel);
  scroll->setName("NavFolderPopupScroll");
  scroll->setParent(FNavFolderPopupMenuPanel);
  scroll->setAlign(ui::Align::Client);
  scroll->setStyleName("transparent_vertscrollboxstyle");
  if (FPathIndex < 2) return;
  const std::vector<std::string> names = PlaceNames();
  float y = 0;
  auto add = [&](const std::string& AText, int ATag) {
    auto* b = new ui::Button(FNavFolderPopupMenuPanel);
    b->setName("NavFolderPopupEntry" + std::to_string(ATag + 1));
    b->setParent(&scroll->content());
    b->setAlign(ui::Align::Top);
    b->setBounds({0, y, 284, 40});
    b->setStyleName("fileexplorer_navfolder_buttonstyle");
    b->setText(AText);
    b->setTag(ATag);
    b->setHitTest(true);
    b->onClick = [this](ui::Control* ASender) { DoNavFolderClick(ASender); };
    y += 40;
  };
  add(GetRSText(FProperties->GetRoot()), -1);
  for (int i = 0; i < FPathIndex; ++i) add(names[static_cast<size_t>(i)], i);
  scroll->updateContentBounds();
}

void TQ3XCustomFileDialogView::ShowNavFolderPopup() {
  if (!FNavFolderPopupMenu) return;
  FNavFolderPopupMenu->SetPosition({0, FNavFolderDropdownLabel ? FNavFolderDropdownLabel->height() : 0});
  FNavFolderPopupMenu->Show();
}

}  // namespace q3x
