/*
 * Connects the rows of a waiting list to accept and refuse requests. The constructor registers the
 * view with the list; when a row gets its style, ItemApplyStyleLookup puts the user and a click
 * handler on its buttons, and AnswerClick sends the answer. PopupAll builds a menu whose entries
 * answer all rows through PopupActionClick. The button handlers share the FViewAlive flag, which
 * the destructor clears, while Finalize detaches the view and drops the list.
 */
#include "Client/Src/UI/Scene/Impl/Q3XMeetingWaitingListFMXViewImpl.h"

#include <glib.h>

#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"

namespace q3x {

namespace {
// The text lower-cased by Unicode rules (UTF-8 in and out).
std::string WaitingListLowerName(const std::string& AText) {
  // GLib returns a new buffer, which must be released with g_free once it has been copied.
  gchar* lower = g_utf8_strdown(AText.c_str(), static_cast<gssize>(AText.size()));
  std::string result = lower ? lower : AText;
  g_free(lower);
  return result;
}
}  // namespace

TQ3XMeetingWaitingListFMXView::TQ3XMeetingWaitingListFMXView(
    const Ptr<IQ3XMeetingWaitingList>& AWorkingList, TQ3XRemoteListFilterProc<IQ3XMeetingUserPtr> AFilterProc,
    const std::string& AItemStyleLookup, int AItemHeight)
    : TQ3XMeetingWaitingListViewBase(std::move(AFilterProc)),
      FItemStyleLookup(AItemStyleLookup.empty() ? kWaitingListItemStyle : AItemStyleLookup),
      FItemHeight(AItemHeight <= 0 ? kWaitingListItemHeight : AItemHeight) {
  Q3X_ASSERT(AWorkingList != nullptr, "wl");
  // The same list is kept through two interfaces: FWorkingList takes the answers, the remote list
  // reports the rows.
  FWorkingList = AWorkingList;
  SetRemotelist(AWorkingList);
  const Ptr<IQ3XMeetingWaitingRemoteList> list = GetRemotelist();
  Q3X_ASSERT(list != nullptr, "grl");
  // Comes last because the list fills the view during this call, which needs the fields above.
  list->AddView(Ptr<IQ3XMeetingWaitingRemoteListView>(static_cast<IQ3XMeetingWaitingRemoteListView*>(this)));
}

TQ3XMeetingWaitingListFMXView::~TQ3XMeetingWaitingListFMXView() {
  *FViewAlive = false;
  // The menu is released before the panel it was created on. The panel was made without a parent,
  // so the view deletes it; the weak reference is null if it has already gone.
  FPopupMenu = nullptr;
  if (ui::Panel* panel = FPopupMenuPanel.get()) delete panel;
}

void TQ3XMeetingWaitingListFMXView::SetParent(ui::Object* AValue, ui::Align AAlign) {
  ui::ListBox* list = ListBox();
  if (!list) return;
  list->setParent(AValue);
  list->setAlign(AAlign);
}

void TQ3XMeetingWaitingListFMXView::SetPopupStyles(const std::string& APopupStyle,
                                                   const std::string& APopupItemStyle) {
  FPopupStyle = APopupStyle;
  FPopupItemStyle = APopupItemStyle;
}

int TQ3XMeetingWaitingListFMXView::SortCompareItems(const IQ3XMeetingUserPtr& AValue1,
                                                    const IQ3XMeetingUserPtr& AValue2) {
  // "anna" sorts before "Bob", as "bob" is what gets compared. "Émile" sorts after "Zoe", because
  // the first UTF-8 byte of "é" is 0xC3, above "z". Neither value may be null.
  return WaitingListLowerName(AValue1->GetFullname()).compare(WaitingListLowerName(AValue2->GetFullname()));
}

void TQ3XMeetingWaitingListFMXView::ItemApplyStyleLookup(ui::Control* ASender) {
  auto* row = dynamic_cast<ui::ListBoxItem*>(ASender);
  const IQ3XMeetingUserPtr user = RowItem(row);
  if (!row || !user) return;
  row->setHeight(static_cast<float>(FItemHeight));
  if (auto* name = row->findStyleResource<ui::Label>("AttendeeName")) name->setText(user->GetFullname());
  const auto fill = [&](const char* AName, const char* AText, bool AAccept) {
    ui::Control* button = row->findStyleResource<ui::Control>(AName);
    if (!button) return;
    // AnswerClick reads the user back from the button, so the handler itself carries only the
    // choice.
    TFmxObjectHelper::SetIntf(button, IInterfacePtr(user));
    // The copied shared pointer keeps the flag readable after the view is gone; the handler
    // touches the view only while it is true. Assigning onClick replaces the old handler when the
    // style is applied again.
    button->onClick = [this, alive = FViewAlive, AAccept](ui::Control* AButton) {
      if (*alive) AnswerClick(AButton, AAccept);
    };
    const std::string text = GetRSText(AText);
    if (auto* styled = dynamic_cast<ui::StyledButton*>(button))
      styled->setText(text);
    else if (auto* plain = dynamic_cast<ui::Button*>(button))
      plain->setText(text);
  };
  fill("AcceptButton", "RSAttendeeWaitingAccept", true);
  fill("RefuseButton", "RSAttendeeWaitingDeny", false);
}

void TQ3XMeetingWaitingListFMXView::AnswerClick(ui::Control* ASender, bool AAccept) {
  if (!FWorkingList || !ASender) return;
  const IQ3XMeetingUserPtr user = Query<IQ3XMeetingUser>(TFmxObjectHelper::GetIntf(ASender));
  if (!user) return;
  // The row whose button this is: the button lies in the row's style.
  ui::ListBoxItem* row = RowOf(user->GetUserKey());
  // Disabled before the request goes out: if the failure callback runs within the call, it must
  // find the row disabled to enable it again. In the other order the row would stay disabled.
  if (row) row->setEnabled(false);
  // The row may be deleted before the request fails; the callback then does nothing.
  const ui::WeakRef<ui::ListBoxItem> rowRef(row);
  TQ3XRemoteListExceptProc failed = [rowRef](const std::string&) {
    if (ui::ListBoxItem* r = rowRef.get()) r->setEnabled(true);
  };
  if (AAccept)
    FWorkingList->Accept(user, std::move(failed));
  else
    FWorkingList->Refuse(user, std::move(failed));
}

// The panel and its menu are created on the first call and reused; the buttons are deleted and
// built anew each time, with the item style and texts current at that moment.
void TQ3XMeetingWaitingListFMXView::PopupAll(ui::Object* ASender) {
  auto* sender = dynamic_cast<ui::Control*>(ASender);
  if (!sender) return;
  ui::Panel* panel = FPopupMenuPanel.get();
  if (!panel) {
    panel = new ui::Panel(nullptr);
    panel->setStyleName(FPopupStyle);
    panel->setPadding({8, 8, 8, 8});
    FPopupMenuPanel = panel;
    FPopupMenu = CreateFMXPopupMenu(panel, ListBox(), true);
  }
  FPopupMenu->SetSize({kWaitingPopupWidth, kWaitingPopupHeight});
  // The height of 96 is two buttons of 40 plus the padding of 8 above and below.
  panel->setSize({kWaitingPopupWidth, kWaitingPopupHeight});
  while (!panel->children().empty()) delete panel->children().back();
  panel->setTagIntf(nullptr);
  float top = 0;
  for (const TPopupAction action : {TPopupAction::AcceptAll, TPopupAction::RefuseAll}) {
    auto* button = new ui::StyledButton(panel);
    button->setParent(panel);
    button->setName(action == TPopupAction::AcceptAll ? "AcceptAllButton" : "RefuseAllButton");
    button->setHeight(40);
    button->setPosition({0, top});
    button->setAlign(ui::Align::Top);
    top += 40;
    button->setTag(static_cast<int64_t>(action));
    button->onClick = [this, alive = FViewAlive](ui::Control* AButton) {
      if (*alive) PopupActionClick(AButton);
    };
    const char* key =
        action == TPopupAction::AcceptAll ? "RSAttendeeWaitingAcceptAll" : "RSAttendeeWaitingDenyAll";
    // Sets the text again whenever a style is applied. Capturing the bare pointer is enough
    // because key points to a string literal.
    button->onApplyStyleLookup = [key](ui::Control* AButton) {
      static_cast<ui::StyledButton*>(AButton)->setText(GetRSText(key));
    };
    button->setStyleLookup(FPopupItemStyle);
    button->setText(GetRSText(key));
  }
  // The right edges line up, the popup's top on the sender's bottom.
  FPopupMenu->SetAbsPosition(sender->localToAbsolute({sender->width() - panel->width(), sender->height()}));
  // For a sender 40 wide the offset is 40 - 150 = -110, so the popup reaches out to the left.
  FPopupMenu->Show();
}

void TQ3XMeetingWaitingListFMXView::PopupActionClick(ui::Control* ASender) {
  if (!FWorkingList || !ASender) return;
  const auto action = static_cast<TPopupAction>(ASender->tag());
  // Closes the popup on every way out from here on, also when a request throws.
  struct TCloseAtEnd {
    TQ3XMeetingWaitingListFMXView* View;
    ~TCloseAtEnd() { View->ClosePopup(); }
  } closeAtEnd{this};
  // The rows are read first: an answer may change them while the
  // requests go out.
  std::vector<IQ3XMeetingUserPtr> users;
  for (int i = 0; i < GetItemsCount(); ++i) users.push_back(GetItemByIndex(i));
  // Unlike AnswerClick, this leaves the rows enabled and passes no failure callback.
  for (const IQ3XMeetingUserPtr& user : users) {
    if (!user) continue;
    if (action == TPopupAction::AcceptAll)
      FWorkingList->Accept(user, nullptr);
    else
      FWorkingList->Refuse(user, nullptr);
  }
}

void TQ3XMeetingWaitingListFMXView::ClosePopup() {
  if (!FPopupMenu) return;
  FPopupMenu->SetSize({kWaitingPopupWidth, kWaitingPopupHeight});
  FPopupMenu->Hide();
}

// The view must be removed while the list can still be reached, so RemoveView precedes
// SetRemotelist(nullptr). Once FWorkingList is null, AnswerClick and PopupActionClick return
// without sending anything.
void TQ3XMeetingWaitingListFMXView::Finalize() {
  TQ3XMeetingWaitingListViewBase::Finalize();
  if (const Ptr<IQ3XMeetingWaitingRemoteList> list = GetRemotelist())
    list->RemoveView(
        Ptr<IQ3XMeetingWaitingRemoteListView>(static_cast<IQ3XMeetingWaitingRemoteListView*>(this)));
  SetRemotelist(nullptr);
  FWorkingList = nullptr;
}

}  // namespace q3x
