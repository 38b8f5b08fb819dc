/*
 * Builds the contact list frame in code and turns its key, click, scroll and resize events into
 * controller calls. Contacts arrive through UpdateList, which keeps them in FContactList so that
 * typing can filter them again without a request. A longer search text starts a timer whose tick
 * asks the controller to search, and the answer returns through UpdateDirectoryContacts. The
 * controller is held weakly and fetched for each use. Closures given to the controls share the
 * FAlive flag and test it before they touch the view, since they may outlast it.
 */
#include "Client/Src/UI/Scene/ContactList/Impl/Q3XContactListFmxSceneViewImpl.h"

#include <array>

#include "Client/Src/UI/Scene/Q3XFormTexts.h"
#include "Client/Src/UI/Scene/Q3XListBoxHelpers.h"
#include "Client/Src/UI/Scene/Q3XSceneLanguage.h"
#include "Client/Src/UI/Scene/Q3XStyledControlHelper.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XFinalizable.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/impl/Q3XInterfaceListImpl.h"
#include "Packages/Utils/impl/Q3XLangUI.h"
#include "UI/Q3XFmxSceneUtil.h"
#include "WebServices/RESTContacts.h"

namespace q3x {

namespace contact_list_view_detail {
// The clicked-control codes of the contact rows' shortcuts.
constexpr int32_t kShortcutMessage = 1;
constexpr int32_t kShortcutVideoCall = 2;
constexpr int32_t kShortcutAudioCall = 3;
constexpr int32_t kShortcutAddContact = 4;

// A user of the directory search's answer as the list helper reads
// directory entries.
class TDirectoryEntry : public TInterfacedObject, public IContact {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IContact)
  explicit TDirectoryEntry(const Ptr<rest_contacts::IContact>& AContact)
      : FFirstName(AContact->GetFirstName()),
        FLastName(AContact->GetLastName()),
        FEmail(AContact->GetEmail()) {}
  std::string GetFirstName() override { return FFirstName; }
  std::string GetLastName() override { return FLastName; }
  std::string GetEmail() override { return FEmail; }

 private:
  // Copied at construction, so the entry does not need the REST contact afterwards.
  std::string FFirstName, FLastName, FEmail;
};

// The entries of the search's answer that the helper lists.
Ptr<IQ3XInterfaceList> DirectoryEntries(const Ptr<IQ3XInterfaceList>& AFound) {
  // Entries that already are an IContact pass through unchanged and REST contacts are wrapped.
  // Entries of neither kind are dropped, so the result can be shorter than the answer.
  auto entries = MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  for (int32_t i = 0; i < AFound->GetCount(); ++i) {
    const IInterfacePtr entry = AFound->Get(i);
    if (Supports<IContact>(entry))
      entries->Add(entry);
    else if (const auto rest = Query<rest_contacts::IContact>(entry))
      entries->Add(MakeAs<IContact, TDirectoryEntry>(rest));
  }
  return entries;
}

// The characters of a UTF-8 text.
size_t Utf8Length(std::string_view AText) {
  // Counts the bytes that are not continuation bytes (10xxxxxx). For "é", C3 A9, the first byte
  // masks to C0 and counts while the second masks to 80 and does not, which gives 1. The search
  // threshold thus means characters, not bytes.
  size_t n = 0;
  for (char c : AText)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}
// The form's texts by UI language (English, French, Arabic, Greek, Chinese,
// German, Spanish, Czech, Hungarian); an empty text falls back on English.
const TQ3XFormText kContactListFormTexts[] = {
    {"SceneTitle", {"Contacts", "Contacts", "", "", "", "Kontakte", "Contactos", "", ""}},
    {"NoContactLabel",
     {"You don't have any contacts", "Vous n'avez aucun contact", "", "", "", "Sie haben keine Kontakte",
      "No tiene ningún contacto", "", ""}},
    {"AddContactButton",
     {"Add a contact", "Ajouter un contact", "", "", "", "Kontakt hinzufügen", "Añadir un contacto", "", ""}},
    {"SearchBox", {"Search", "Rechercher", "", "", "", "Suchen", "Buscar", "", ""}},
};

}  // namespace contact_list_view_detail

std::string ContactListFormText(std::string_view AName, int ALanguage) {
  return FormText(contact_list_view_detail::kContactListFormTexts, AName, ALanguage);
}

using namespace contact_list_view_detail;

TQ3XContactListFmxSceneView::TQ3XContactListFmxSceneView(const IQ3XItemListFmxSceneHelperPtr& AListHelper,
                                                         const IQ3XUserFeaturesManagerPtr& AFeaturesManager)
    : TFinalizableInterfacedFrame(nullptr), FListHelper(AListHelper) {
  Q3X_ASSERT(LangDispatcher() != nullptr, "gld");
  if (AFeaturesManager) {
    FInviteContactEnabled = AFeaturesManager->IsFeatureOn(kInviteContactFeature, false);
    FDirectorySearchEnabled = AFeaturesManager->IsFeatureOn(kDirectoryContactSearchFeature, false);
  }
  // Has to come first: the visibility call and Translate below use the controls it creates.
  BuildForm();
  // The timer exists only with the feature on. SearchBoxKeyUp reads a null timer as "filter the
  // contacts only", whatever the length of the text.
  if (FDirectorySearchEnabled) {
    DirectorySearchTimer = new ui::Timer(this);
    // Stays off until a key is released in the search box.
    DirectorySearchTimer->setEnabled(false);
    DirectorySearchTimer->setInterval(kDirectorySearchDelayMs);
    DirectorySearchTimer->setOnTimer([this, alive = FAlive](ui::Timer*) {
      if (*alive) SearchBoxDirectoryProc();
    });
  }
  AddContactButton->setVisible(FInviteContactEnabled);
  FLanguageObserver = FollowUILanguage(FAlive, [this] { Translate(); });
  Translate();
}

// Clearing the flag comes first: a closure still held by a control or the timer then finds false
// and returns before it uses the destroyed view.
TQ3XContactListFmxSceneView::~TQ3XContactListFmxSceneView() {
  *FAlive = false;
  if (DirectorySearchTimer) DirectorySearchTimer->setOnTimer(nullptr);
  FLanguageObserver.reset();
  FController.reset();
  FContactList.reset();
  FListHelper.reset();
}

// The control names given here are also the keys of kContactListFormTexts, because Translate looks
// up each text by the control's own name. Renaming a control means renaming its table row.
void TQ3XContactListFmxSceneView::BuildForm() {
  using ui::Align;
  setName("TQ3XContactListFmxSceneView");
  const TListPageFrame frame = BuildListPageFrame(
      this, "AddContactButton", "SceneTitle", AddContactButton,
      [this, alive = FAlive] {
        if (!*alive) return;
        if (const auto c = Controller()) c->AddContact();
      },
      [this, alive = FAlive] {
        if (!*alive) return;
        ui::Path* glyph = nullptr;
        if (TStyledControlHelper::TryFindChild(AddContactButton, "glyph", glyph))
          glyph->setDataStyleLookup("simple_plus_light_pathstyle");
      });
  FMXScene = frame.Scene;
  Background = frame.Background;
  TitleLayout = frame.Header;
  SceneTitle = frame.Title;
  ActionLayout = NewControl<ui::Layout>(this, Background, "ActionLayout", Align::Top);
  ActionLayout->setMargins({0, 16, 0, 8});
  ActionLayout->setHeight(48);
  SearchBox = NewControl<ui::Edit>(this, ActionLayout, "SearchBox", Align::Client);
  SearchBox->setStyleName("search_edit_style");
  SearchBox->onKeyUp = [this, alive = FAlive](ui::Control*, uint16_t&, char32_t&, ui::ShiftState) {
    if (!*alive) return;
    SearchBoxKeyUp();
  };
  ContactRequestButton = NewControl<ui::Button>(this, Background, "ContactRequestButton", Align::Top);
  ContactRequestButton->setHeight(40);
  // Hidden until SetContactRequest reports a count above zero.
  ContactRequestButton->setVisible(false);
  ContactRequestButton->onClick = [this, alive = FAlive](ui::Control*) {
    if (!*alive) return;
    if (const auto c = Controller()) c->ContactRequests();
  };
  errorPanel = NewControl<ui::Panel>(this, Background, "errorPanel", Align::Top);
  errorPanel->setHeight(40);
  errorPanel->setVisible(false);
  errorlabel = NewControl<ui::Label>(this, errorPanel, "errorlabel", Align::Client);
  WaitAniIndicator = NewControl<ui::AniIndicator>(this, Background, "WaitAniIndicator", Align::Top);
  WaitAniIndicator->setHeight(65);
  // Runs from construction until UpdateList stops it, so the user sees activity before the first
  // contacts arrive.
  WaitAniIndicator->setAnimating(true);
  ContentPanel = NewControl<ui::Panel>(this, Background, "ContentPanel", Align::Client);
  ContentPanel->setStyleName("backgroundstyle");
  NoContactLabel = NewControl<ui::Label>(this, ContentPanel, "NoContactLabel", Align::Top);
  NoContactLabel->setHeight(44);
  NoContactLabel->setVisible(false);
  ContactListBox = NewControl<ui::ListBox>(this, ContentPanel, "ContactListBox", Align::Client);
  ContactListBox->setStyleName("unframed_listboxstyle");
  ContactListBox->onViewportPositionChange = [this, alive = FAlive](ui::Control*) {
    if (!*alive) return;
    // ClickOnItem compares this tick to tell a real click from the end of a scroll.
    FLastScrollTick = GetListBoxTick();
  };
  ContactListBox->onResize = [this, alive = FAlive](ui::Control*) {
    if (!*alive) return;
    ContactListBoxResized();
  };
}

void TQ3XContactListFmxSceneView::Translate() {
  const int language = LangDispatcher() ? LangDispatcher()->ActiveLanguage() : 1;
  for (ui::Label* l : {SceneTitle, NoContactLabel}) l->setText(ContactListFormText(l->name(), language));
  AddContactButton->setText(ContactListFormText(AddContactButton->name(), language));
  SearchBox->setTextPrompt(ContactListFormText(SearchBox->name(), language));
  // This text carries a number and has no table row, so it is rebuilt from the last count
  // received.
  SetContactRequest(FRequestCount);
}

// Gives a strong pointer for the length of one call, or null when no controller was set or it is
// gone. Callers must test the result.
Ptr<IQ3XContactListController> TQ3XContactListFmxSceneView::Controller() {
  Ptr<IQ3XContactListController> controller;
  if (FController) WeakRefGetAs(FController, controller);
  return controller;
}

void TQ3XContactListFmxSceneView::SetController(const Ptr<IQ3XContactListController>& AController) {
  Q3X_ASSERT(AController != nullptr, "c");
  // The controller holds this view strongly; a strong pointer back would form a cycle that keeps
  // both alive.
  FController = WeakRef(AController);
}

// Only swaps the helper. The rows on screen stay until the next update draws with the new one.
void TQ3XContactListFmxSceneView::SetContactListHelper(const IQ3XItemListFmxSceneHelperPtr& AHelper) {
  Q3X_ASSERT(AHelper != nullptr, "c");
  FListHelper = AHelper;
}

void TQ3XContactListFmxSceneView::UpdateList(const Ptr<IQ3XInterfaceList>& AContactList) {
  // Stored before the early returns, so later filtering and directory answers work with the latest
  // list even if nothing is drawn now.
  FContactList = AContactList;
  if (!FListHelper) return;
  WaitAniIndicator->setVisible(false);
  WaitAniIndicator->setAnimating(false);
  // Looks at the whole list and not at the filtered rows: with 12 contacts and a search text that
  // matches none, the label stays hidden.
  NoContactLabel->setVisible(!AContactList || AContactList->GetCount() == 0);
  const auto controller = Controller();
  if (!AContactList || !controller) return;
  // Must precede the drawing, since it rewrites the entries that the helper is about to read.
  controller->Base32DecodeSpecialContacts(AContactList);
  FListHelper->UpdateList(ContactListBox, AContactList, nullptr, SearchBox->text(),
                          IQ3XFmxSceneItemClickListenerPtr(this));
}

void TQ3XContactListFmxSceneView::UpdateDirectoryContacts(const std::string& AFilter,
                                                          TContactType AContactType,
                                                          const Ptr<IQ3XInterfaceList>& ADirectoryContacts) {
  // Without an answer or a helper the rows on screen are left as they are.
  if (!ADirectoryContacts || !FListHelper) return;
  // The contacts that match first (the list box refilled), then the
  // directory's users under their heading, each with its add shortcut.
  const Ptr<IQ3XInterfaceList> contacts =
      FContactList ? FContactList : MakeAs<IQ3XInterfaceList, TQ3XInterfaceList>();
  const IQ3XFmxSceneItemClickListenerPtr listener(this);
  // The order of the two calls matters: this one refills the box, so running it second would
  // remove the directory's rows.
  FListHelper->UpdateContactList(ContactListBox, contacts, nullptr, AFilter, listener, AContactType, true,
                                 true, false, false, false);
  FListHelper->UpdateContactList(ContactListBox, DirectoryEntries(ADirectoryContacts), nullptr, AFilter,
                                 listener, AContactType, true, true, false, true, true);
}

void TQ3XContactListFmxSceneView::SetContactRequest(int32_t ANumber) {
  // Kept for Translate, which has to format the button's text again in a new language.
  FRequestCount = ANumber;
  ContactRequestButton->setText(Format(GetRSText("RS_ContactRequests"), ANumber));
  ContactRequestButton->setVisible(ANumber > 0);
}

void TQ3XContactListFmxSceneView::SetErrorMessage(const std::string& AMessage) {
  errorlabel->setText(AMessage);
  // An empty message is the way to hide the panel again.
  errorPanel->setVisible(!AMessage.empty());
}

void TQ3XContactListFmxSceneView::GiveFocus() { SearchBox->setFocus(); }

// The trimmed text, so " ann " gives "ann". The controller compares a search answer's filter with
// this value, so the request and the comparison must both go through here.
std::string TQ3XContactListFmxSceneView::GetSearchValue() {
  return std::string(TrimBlanks(SearchBox->text()));
}

void TQ3XContactListFmxSceneView::SearchBoxKeyUp() {
  const std::string text = GetSearchValue();
  if (DirectorySearchTimer && Utf8Length(text) > kDirectorySearchMinLength) {
    // Turning the timer off and on restarts its interval, so the search waits for a pause in
    // typing. With a delay of 500 ms, keys at 0, 200 and 350 ms lead to one tick at 850 ms.
    DirectorySearchTimer->setEnabled(false);
    DirectorySearchTimer->setEnabled(true);
    return;
  }
  // For short texts the stored contacts are filtered again with the current text, without a
  // request.
  UpdateList(FContactList);
}

void TQ3XContactListFmxSceneView::SearchBoxDirectoryProc() {
  // The timer would go on ticking; stopping it here gives one search per pause. The text is read
  // now, at the tick, and not when the key was released.
  DirectorySearchTimer->setEnabled(false);
  if (const auto c = Controller()) c->GetContactList(GetSearchValue());
}

void TQ3XContactListFmxSceneView::ClickOnItem(const IInterfacePtr& AItemData, int32_t AClickedControl) {
  Q3X_ASSERT(AItemData != nullptr, "c");
  // Tested before any dispatch, so that a touch which ends a scroll does not open a contact or
  // start a call.
  if (ListBoxScrolledRecently(FLastScrollTick)) return;
  const auto controller = Controller();
  if (!controller) return;
  // Query gives null when the row's data lacks the interface; the controller's message, call and
  // add actions then do nothing.
  switch (AClickedControl) {
    case kShortcutMessage:
      controller->SendTextMessageToContact(Query<IQ3XContactInfos>(AItemData));
      break;
    case kShortcutVideoCall:
      // The first argument means audio only: false here for video, true in the next case.
      controller->CallContact(false, Query<IQ3XContactInfos>(AItemData));
      break;
    case kShortcutAudioCall:
      controller->CallContact(true, Query<IQ3XContactInfos>(AItemData));
      break;
    case kShortcutAddContact:
      controller->AddContact(Query<IQ3XUserInfos>(AItemData));
      break;
    // Any other code counts as a click on the row itself and opens the contact's details.
    default:
      controller->ShowContactInfos(Query<IQ3XContactInfos>(AItemData));
  }
}

void TQ3XContactListFmxSceneView::ContactListBoxResized() {
  // A low box uses its width instead: a height of 139 gives two columns, 140 gives one.
  ContactListBox->setColumns(ContactListBox->height() < kContactListTwoColumnsHeight ? 2 : 1);
}

void TQ3XContactListFmxSceneView::Finalize() {
  TFinalizableInterfacedFrame::Finalize();
  // The helper held at this moment is finalized along with the view, so it should not be shared
  // with a view that lives longer.
  FinalizeIntf(FListHelper);
}

}  // namespace q3x
