// The waiting room's list view over a waiting list model: rows sorted by
// name without regard to case, accept and deny by row (the row is disabled
// until the person leaves the list, enabled again when the request fails),
// and the popup that answers every row at once.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Meeting/Impl/Q3XRemoteListFMXViewImpl.h"
#include "Client/Src/UI/Scene/Meeting/Q3XMeetingWaitingList.h"
#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Client/Src/UI/Scene/Q3XMeetingWaitingListFMXView.h"
#include "Packages/Utils/Q3XClassName.h"

namespace q3x {

inline constexpr const char* kWaitingListItemStyle = "attendee_waiting_listboxitemstyle";
inline constexpr int kWaitingListItemHeight = 50;
inline constexpr float kWaitingPopupWidth = 150;
inline constexpr float kWaitingPopupHeight = 96;

using TQ3XMeetingWaitingListViewBase = TQ3XRemoteListFMXView<std::string, IQ3XMeetingUserPtr>;

class TQ3XMeetingWaitingListFMXView : public TQ3XMeetingWaitingListViewBase,
                                      public IQ3XMeetingWaitingListFMXView {
 public:
  Q3X_IMPLEMENTS(TQ3XMeetingWaitingListViewBase, IQ3XMeetingWaitingListFMXView)
  Q3X_CLASS_NAME(TQ3XMeetingWaitingListFMXView)
  enum class TPopupAction : int64_t { AcceptAll, RefuseAll };

  // AWorkingList must also be a remote list ("wl", "grl"); an empty style
  // gives "attendee_waiting_listboxitemstyle", a height of 0 or less 50.
  // The view attaches itself to the list, which fills it at once.
  TQ3XMeetingWaitingListFMXView(const Ptr<IQ3XMeetingWaitingList>& AWorkingList,
                                TQ3XRemoteListFilterProc<IQ3XMeetingUserPtr> AFilterProc,
                                const std::string& AItemStyleLookup, int AItemHeight);
  ~TQ3XMeetingWaitingListFMXView() override;

  void SetParent(ui::Object* AValue, ui::Align AAlign) override;
  void SetPopupStyles(const std::string& APopupStyle, const std::string& APopupItemStyle) override;
  int GetCount() override { return GetItemsCount(); }
  void EnableScrolling(bool AValue) override { TQ3XMeetingWaitingListViewBase::EnableScrolling(AValue); }
  void PopupAll(ui::Object* ASender) override;

  std::string GetListBoxStyleLookup() override { return "transparentlistboxstyle"; }
  std::string GetItemStyleLookup() override { return FItemStyleLookup; }
  std::string GetKey(const IQ3XMeetingUserPtr& AValue) override { return AValue->GetUserKey(); }
  // The full names lower-cased, then compared code unit by code unit.
  int SortCompareItems(const IQ3XMeetingUserPtr& AValue1, const IQ3XMeetingUserPtr& AValue2) override;
  void ItemApplyStyleLookup(ui::Control* ASender) override;
  void Finalize() override;

  const std::string& ItemStyleLookup() const { return FItemStyleLookup; }
  int ItemHeight() const { return FItemHeight; }
  // The popup's panel; null before the first PopupAll.
  ui::Panel* PopupPanel() const { return FPopupMenuPanel.get(); }
  const Ptr<IQ3XFMXPopupMenu>& PopupMenu() const { return FPopupMenu; }

 private:
  void AnswerClick(ui::Control* ASender, bool AAccept);
  void PopupActionClick(ui::Control* ASender);
  void ClosePopup();

  Ptr<IQ3XMeetingWaitingList> FWorkingList;
  std::string FItemStyleLookup;
  int FItemHeight;
  ui::WeakRef<ui::Panel> FPopupMenuPanel;
  Ptr<IQ3XFMXPopupMenu> FPopupMenu;
  std::string FPopupStyle, FPopupItemStyle;
  std::shared_ptr<bool> FViewAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
