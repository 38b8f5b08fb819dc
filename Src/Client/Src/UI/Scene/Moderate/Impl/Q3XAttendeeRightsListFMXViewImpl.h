// The attendee rights list view: rows sorted by lower-cased nickname, the
// switches (enabled for moderators only; in a webinar talking brings video
// along and losing it takes sharing away), the column titles that set a
// right for every row, and the menus of one attendee and of all (make
// organizer, remove from the organizers, exclude). A row is filled again
// only when its attendee changed; all rows are filled again once, at the
// end of an update, when the local user's moderator flag or the meeting
// kind changed what every row shows. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Meeting/Impl/Q3XRemoteListFMXViewImpl.h"
#include "Client/Src/UI/Scene/Moderate/Q3XAttendeeRightsList.h"
#include "Client/Src/UI/Scene/Moderate/Q3XAttendeeRightsListFMXView.h"
#include "Client/Src/UI/Scene/Q3XFMXPopupMenu.h"
#include "Packages/Utils/Q3XClassName.h"

namespace q3x {

namespace ui {
class StyledControl;
class Label;
class CheckBox;
}  // namespace ui

inline constexpr const char* kAttendeeRightsItemStyle = "attendee_rights_listboxitemstyle";
inline constexpr const char* kAttendeeRightsHeaderStyle = "attendee_rights_header_listboxitemstyle";
inline constexpr float kAttendeeRightsRowHeight = 50;
inline constexpr float kAttendeeRightsPopupWidth = 300;
inline constexpr float kAttendeeRightsPopupHeight = 96;
// The longest name a row shows, in UTF-16 code units.
inline constexpr size_t kAttendeeNameMaxUnits = 128;

// The menu entries, by the code each carries.
enum class TQ3XAttendeeMenuCode : int64_t { Exclude = 1, GrantOrganizer = 4, RemoveOrganizer = 5 };

// The rights after granting or withdrawing AKind, with the webinar's
// coupling (talking brings video; losing talk takes sharing).
TQ3XInMeetingRights AttendeeRightsGranted(TQ3XInMeetingRights ARights, TQ3XInMeetingRight AKind,
                                          TQ3XMeetingKind AMeetingKind);
TQ3XInMeetingRights AttendeeRightsWithdrawn(TQ3XInMeetingRights ARights, TQ3XInMeetingRight AKind,
                                            TQ3XMeetingKind AMeetingKind);
// The path styles of a switch, checked then unchecked.
std::pair<const char*, const char*> AttendeeRightIcons(TQ3XInMeetingRight AKind,
                                                       TQ3XMeetingKind AMeetingKind);
// ANickName as a row shows it: well-formed UTF-8 of at most
// kAttendeeNameMaxUnits, plain text.
std::string AttendeeShownName(const std::string& ANickName);

using TQ3XAttendeeRightsListViewBase = TQ3XRemoteListFMXView<int32_t, Ptr<IQ3XAttendee>>;

class TQ3XAttendeeRightsListFMXView : public TQ3XAttendeeRightsListViewBase,
                                      public IQ3XAttendeeRightsListFMXView {
 public:
  Q3X_IMPLEMENTS(TQ3XAttendeeRightsListViewBase, IQ3XAttendeeRightsListFMXView)
  Q3X_CLASS_NAME(TQ3XAttendeeRightsListFMXView)

  // AWorkingList must also be a remote list of attendees ("wl", "grl"); the
  // view attaches itself to it, which fills it at once.
  TQ3XAttendeeRightsListFMXView(const Ptr<IQ3XAttendeeRightsList>& AWorkingList, bool AIsSpeaker,
                                bool AAllowScreenSharing,
                                TQ3XRemoteListFilterProc<Ptr<IQ3XAttendee>> AFilterProc);
  ~TQ3XAttendeeRightsListFMXView() override;

  // IQ3XAttendeeRightsListFMXView
  void SetParent(ui::Object* AParent, ui::Align AAlign) override;
  void SetDisplayHeaderParent(ui::Object* AParent, ui::Align AAlign) override;
  void SetEditHeaderParent(ui::Object* AParent, ui::Align AAlign) override;
  void UpdateHeaders() override;
  int GetCount() override { return ListBox() ? GetItemsCount() : 0; }
  void EnableScrolling(bool AValue) override { TQ3XAttendeeRightsListViewBase::EnableScrolling(AValue); }

  // The remote list view.
  void RefreshAllItems() override;
  std::string GetListBoxStyleLookup() override { return "transparentlistboxstyle"; }
  std::string GetItemStyleLookup() override { return kAttendeeRightsItemStyle; }
  int32_t GetKey(const Ptr<IQ3XAttendee>& AValue) override { return AValue->GetSessionID(); }
  int SortCompareItems(const Ptr<IQ3XAttendee>& AValue1, const Ptr<IQ3XAttendee>& AValue2) override;
  void ItemApplyStyleLookup(ui::Control* ASender) override;
  void FillItems(const std::vector<Ptr<IQ3XAttendee>>& AValue) override;
  void EndUpdate() override;
  // An update outside a bracket (the list's single add or update).
  void UpdateItem(const Ptr<IQ3XAttendee>& AValue) override {
    TQ3XAttendeeRightsListViewBase::UpdateItem(AValue);
    if (FUpdateDepth == 0) RefreshIfLookChanged();
  }
  void BeginUpdate() override {
    ++FUpdateDepth;
    TQ3XAttendeeRightsListViewBase::BeginUpdate();
  }
  void Finalize() override;

  // For the tests and the host.
  ui::Label* DisplayHeader() const { return FDisplayHeader.get(); }
  ui::StyledControl* EditHeader() const { return FEditHeader.get(); }
  ui::Panel* PopupPanel() const { return FPopupMenuPanel.get(); }
  const Ptr<IQ3XFMXPopupMenu>& PopupMenu() const { return FPopupMenu; }
  // How many times a row was filled.
  int RowFills() const { return FRowFills; }
  // Sets AKind for every row (the column titles).
  void SetRightForAll(TQ3XInMeetingRight AKind, bool AAllowWithdraw);

 private:
  void SetupHeader();
  void TranslateHeader();
  void SetupCheckBox(ui::CheckBox* ABox, const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRight AKind,
                     bool AChecked, bool AHighlighted, bool AEnabled, ui::StyledControl* ARow);
  void ToggleRight(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRight AKind, bool AAllowWithdraw);
  void GrantRight(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRight AKind);
  void WithdrawRight(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRight AKind);
  // The attendees of the rows, top to bottom.
  std::vector<Ptr<IQ3XAttendee>> RowAttendees();
  // Opens the menu of AAttendee (nil: of all) under ASender.
  void OpenMenu(ui::Control* ASender, const Ptr<IQ3XAttendee>& AAttendee);
  void MenuClick(ui::Control* AEntry);
  // Refills every row when what all rows show changed since the last fill.
  void RefreshIfLookChanged();

  Ptr<IQ3XAttendeeRightsList> FWorkingList;
  bool FIsSpeaker;
  ui::WeakRef<ui::Label> FDisplayHeader;
  ui::WeakRef<ui::StyledControl> FEditHeader;
  ui::WeakRef<ui::Panel> FPopupMenuPanel;
  Ptr<IQ3XFMXPopupMenu> FPopupMenu;
  bool FAllowScreenSharing;
  // What every row shows, as of the last fill of all rows.
  bool FShownModerator = false;
  TQ3XMeetingKind FShownKind = cMkStandard;
  bool FSettingBox = false;
  int FUpdateDepth = 0;
  int FRowFills = 0;
  std::shared_ptr<bool> FViewAlive = std::make_shared<bool>(true);
};

}  // namespace q3x
