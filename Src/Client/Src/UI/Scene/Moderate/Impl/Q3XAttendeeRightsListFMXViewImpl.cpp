/*
 * Fills the attendee rows, the two headers and the popup menu of the rights list, and turns clicks
 * on them into requests to the working list. Data comes in through FillItems, UpdateItem and the
 * BeginUpdate/EndUpdate bracket; requests go out through GiveRights, ChangeStatus and Exclude. A
 * click on a switch changes nothing on screen by itself: the row is filled again when the list
 * reports the new rights. Handlers set on widgets hold a copy of FViewAlive and test it before
 * they use the view. Finalize clears FWorkingList, which the click paths test before they act.
 */
#include "Client/Src/UI/Scene/Moderate/Impl/Q3XAttendeeRightsListFMXViewImpl.h"

#include <glib.h>
#include <gtk/gtk.h>

#include "Packages/UI/Q3XUIDrawn.h"
#include "Packages/UI/Q3XUIStyledButton.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace {

// g_utf8_strdown lower-cases beyond ASCII and returns memory the caller must free, so the text is
// copied into result before g_free.
std::string AttendeeRightsLowerName(const std::string& AText) {
  gchar* lower = g_utf8_strdown(AText.c_str(), static_cast<gssize>(AText.size()));
  std::string result = lower ? lower : AText;
  g_free(lower);
  return result;
}

// The translated text of AKey.
std::string AttendeeRightsText(const char* AKey) { return GetRSText(AKey); }

// AOfAll changes only the exclusion text; the organizer entries read the same in both menus. The
// empty key after the switch is reached only by a code outside the enum.
const char* AttendeeMenuTextKey(TQ3XAttendeeMenuCode ACode, bool AOfAll) {
  switch (ACode) {
    case TQ3XAttendeeMenuCode::Exclude:
      return AOfAll ? "RSModerateExcludeAll" : "RSModerateExclude";
    case TQ3XAttendeeMenuCode::GrantOrganizer:
      return "RSModerateAllow";
    case TQ3XAttendeeMenuCode::RemoveOrganizer:
      return "RSModerateDisAllow";
  }
  return "";
}

// The top-left corner of AControl in its window. A part of a row's style
// lies below the list's own rows, which the control tree does not chain
// to the window: the widgets do.
ui::PointF AttendeeRightsWindowPoint(ui::Control* AControl) {
  // The translation fails when the widgets are not realized or share no ancestor; the control
  // tree's own coordinates then serve as the fallback.
  auto* widget = static_cast<GtkWidget*>(AControl->gtkWidget());
  GtkWidget* top = widget ? gtk_widget_get_toplevel(widget) : nullptr;
  int x = 0, y = 0;
  if (!top || !gtk_widget_translate_coordinates(widget, top, 0, 0, &x, &y))
    return AControl->localToAbsolute({0, 0});
  return {static_cast<float>(x), static_cast<float>(y)};
}

// Both organizer entries share the crown, so their texts alone tell them apart.
const char* AttendeeMenuIcon(TQ3XAttendeeMenuCode ACode) {
  return ACode == TQ3XAttendeeMenuCode::Exclude ? "trash_light_pathstyle" : "crown_simple_stroke_pathstyle";
}

}  // namespace

// ARights is a copy, so the caller's set stays as it was. In a webinar, granting crCanSendAudio to
// an empty set gives audio and video; in any other meeting kind it gives audio alone.
TQ3XInMeetingRights AttendeeRightsGranted(TQ3XInMeetingRights ARights, TQ3XInMeetingRight AKind,
                                          TQ3XMeetingKind AMeetingKind) {
  ARights.Include(AKind);
  if (AMeetingKind == cMkWebinar && AKind == crCanSendAudio) ARights.Include(crCanSendVideo);
  return ARights;
}

// Not the exact reverse of granting: in a webinar, taking audio from {audio, video, share} leaves
// {video}, because sharing goes along and video stays.
TQ3XInMeetingRights AttendeeRightsWithdrawn(TQ3XInMeetingRights ARights, TQ3XInMeetingRight AKind,
                                            TQ3XMeetingKind AMeetingKind) {
  ARights.Exclude(AKind);
  if (AMeetingKind == cMkWebinar && AKind == crCanSendAudio) ARights.Exclude(crCanShare);
  return ARights;
}

// The webinar's talk switch has the same icon in both states, so the highlighted box style chosen
// in ItemApplyStyleLookup has to show whether it is on. Rights without a switch, such as
// crCanModerate, get empty names.
std::pair<const char*, const char*> AttendeeRightIcons(TQ3XInMeetingRight AKind,
                                                       TQ3XMeetingKind AMeetingKind) {
  switch (AKind) {
    case crCanShare:
      return {"share_stroke_light_pathstyle", "share_off_stroke_light_pathstyle"};
    case crCanSendAudio:
      if (AMeetingKind == cMkWebinar) return {"platform_pathstyle", "platform_pathstyle"};
      return {"micro_light_pathstyle", "mute_micro_light_pathstyle"};
    case crCanSendVideo:
      return {"camera_light_pathstyle", "camera_off_light_pathstyle"};
    default:
      return {"", ""};
  }
}

// The name is repaired before it is cut, so that the cut works on well-formed text. The returned
// string is a copy that does not depend on the local one.
std::string AttendeeShownName(const std::string& ANickName) {
  const std::string valid = MakeValidUtf8(ANickName);
  return std::string(Utf8Truncate(valid, kAttendeeNameMaxUnits));
}

// Both headers are made without a parent; the host places them later through
// SetDisplayHeaderParent and SetEditHeaderParent.
TQ3XAttendeeRightsListFMXView::TQ3XAttendeeRightsListFMXView(
    const Ptr<IQ3XAttendeeRightsList>& AWorkingList, bool AIsSpeaker, bool AAllowScreenSharing,
    TQ3XRemoteListFilterProc<Ptr<IQ3XAttendee>> AFilterProc)
    : TQ3XAttendeeRightsListViewBase(std::move(AFilterProc)), FAllowScreenSharing(AAllowScreenSharing) {
  Q3X_ASSERT(AWorkingList != nullptr, "wl");
  FWorkingList = AWorkingList;
  FIsSpeaker = AIsSpeaker;
  auto* title = new ui::Label(nullptr);
  title->setStyleName("h4_labelstyle");
  title->setTrimming(true);
  FDisplayHeader = title;
  auto* header = new ui::StyledControl(nullptr);
  header->setHeight(kAttendeeRightsRowHeight);
  // Set before setStyleLookup below, so that the handler is in place whenever the style is
  // applied. The parts SetupHeader looks for exist only in an applied style.
  header->onApplyStyleLookup = [this, alive = FViewAlive](ui::Control*) {
    if (*alive) SetupHeader();
  };
  FEditHeader = header;
  header->setStyleLookup(kAttendeeRightsHeaderStyle);
  SetRemotelist(AWorkingList);
  const Ptr<IQ3XAttendeeRemoteList> list = GetRemotelist();
  Q3X_ASSERT(list != nullptr, "grl");
  // Must stay last: attaching fills the view at once, and that fill already reads FWorkingList,
  // FIsSpeaker and the headers.
  list->AddView(Ptr<IQ3XAttendeeRemoteListView>(static_cast<IQ3XAttendeeRemoteListView*>(this)));
}

// The flag is lowered first, so a handler that runs while the widgets below are destroyed leaves
// the view alone. The popup is released before the panel it was created on. Each weak reference is
// tested before the delete, since a host that became the widget's parent may have destroyed it
// already.
TQ3XAttendeeRightsListFMXView::~TQ3XAttendeeRightsListFMXView() {
  *FViewAlive = false;
  FPopupMenu = nullptr;
  if (ui::Panel* panel = FPopupMenuPanel.get()) delete panel;
  if (ui::Label* title = FDisplayHeader.get()) delete title;
  if (ui::StyledControl* header = FEditHeader.get()) delete header;
}

void TQ3XAttendeeRightsListFMXView::SetParent(ui::Object* AParent, ui::Align AAlign) {
  if (ui::ListBox* list = ListBox()) {
    list->setParent(AParent);
    list->setAlign(AAlign);
  }
}

void TQ3XAttendeeRightsListFMXView::SetDisplayHeaderParent(ui::Object* AParent, ui::Align AAlign) {
  if (ui::Label* title = FDisplayHeader.get()) {
    title->setParent(AParent);
    title->setAlign(AAlign);
  }
}

void TQ3XAttendeeRightsListFMXView::SetEditHeaderParent(ui::Object* AParent, ui::Align AAlign) {
  if (ui::StyledControl* header = FEditHeader.get()) {
    header->setParent(AParent);
    header->setAlign(AAlign);
  }
}

// The same title goes to the plain label and to the "Title" part of the styled header. The parts
// are missing until the header's style is applied, which is why SetupHeader calls this again at
// its end. The number in the title is the count of rows in this view, not of all attendees in the
// meeting.
void TQ3XAttendeeRightsListFMXView::UpdateHeaders() {
  if (!FWorkingList || !ListBox()) return;
  const std::string title =
      Format(AttendeeRightsText(FIsSpeaker ? "RSModerateSpeakers" : "RSModerateAttendees"), GetCount());
  if (ui::Label* label = FDisplayHeader.get()) label->setText(title);
  ui::StyledControl* header = FEditHeader.get();
  if (!header) return;
  if (auto* titlePart = header->findStyleResource<ui::Label>("Title")) titlePart->setText(title);
  if (auto* path = header->findStyleResource<ui::Path>("AudioPath"))
    path->setDataStyleLookup(FWorkingList->GetMeetingKind() == cMkWebinar ? "platform_pathstyle"
                                                                          : "micro_light_pathstyle");
}

// Kept apart from SetupHeader so that RefreshAllItems can renew the texts without setting the
// click handlers again. Parts the style lacks are skipped.
void TQ3XAttendeeRightsListFMXView::TranslateHeader() {
  ui::StyledControl* header = FEditHeader.get();
  if (!header) return;
  const auto text = [&](const char* APart, const char* AKey) {
    if (auto* label = header->findStyleResource<ui::Label>(APart)) label->setText(AttendeeRightsText(AKey));
  };
  text("AudioTitle", "RSAudioTitle");
  text("VideoTitle", "RSVideoTitle");
  text("ModeratorTitle", "RSModeratorTitle");
}

// Runs each time the header's style is applied, because handlers and texts set on the parts of an
// earlier style do not carry over to new ones.
void TQ3XAttendeeRightsListFMXView::SetupHeader() {
  ui::StyledControl* header = FEditHeader.get();
  Q3X_ASSERT(header != nullptr, "na");
  TranslateHeader();
  // Makes a column title clickable. Hit testing is switched on so that the layout itself receives
  // the click, and the true passed to SetRightForAll lets a click on a column that everyone holds
  // take the right away again.
  const auto column = [&](const char* APart, TQ3XInMeetingRight AKind) {
    ui::Control* layout = header->findStyleResource<ui::Control>(APart);
    if (!layout) return;
    layout->setTag(static_cast<int64_t>(AKind));
    layout->setHitTest(true);
    layout->onClick = [this, alive = FViewAlive, AKind](ui::Control*) {
      if (*alive) SetRightForAll(AKind, true);
    };
    return;
  };
  column("AudioLayout", crCanSendAudio);
  column("VideoLayout", crCanSendVideo);
  column("ShareLayout", crCanShare);
  if (ui::Control* share = header->findStyleResource<ui::Control>("ShareLayout"))
    share->setVisible(FAllowScreenSharing);
  if (ui::Control* burger = header->findStyleResource<ui::Control>("BurgerLayout")) {
    burger->setTag(-1);
    burger->setHitTest(true);
    // The null attendee selects the menu that acts on all rows.
    burger->onClick = [this, alive = FViewAlive](ui::Control* ASender) {
      if (*alive) OpenMenu(ASender, nullptr);
    };
  }
  UpdateHeaders();
}

// Compares the lower-cased names byte by byte, not by the language's alphabet: "Alice" comes
// before "bob", but "Zoe" comes before "Émile", since "z" is 0x7A and "é" starts with 0xC3. Equal
// names give 0.
int TQ3XAttendeeRightsListFMXView::SortCompareItems(const Ptr<IQ3XAttendee>& AValue1,
                                                    const Ptr<IQ3XAttendee>& AValue2) {
  return AttendeeRightsLowerName(AValue1->GetNickName())
      .compare(AttendeeRightsLowerName(AValue2->GetNickName()));
}

void TQ3XAttendeeRightsListFMXView::SetupCheckBox(ui::CheckBox* ABox, const Ptr<IQ3XAttendee>& AAttendee,
                                                  TQ3XInMeetingRight AKind, bool AChecked, bool AHighlighted,
                                                  bool AEnabled, ui::StyledControl* ARow) {
  if (!ABox) return;
  // Setting the state must not ask for a change.
  ABox->onChange = nullptr;
  ABox->setChecked(AChecked);
  ABox->setTag(static_cast<int64_t>(AKind));
  ABox->setStyleName(AHighlighted ? "checkbox_highlight_path_style" : "checkbox_2path_style");
  ABox->setEnabled(AEnabled);
  // The attendee travels with the box, and the change handler reads it back from its sender.
  TFmxObjectHelper::SetIntf(ABox, IInterfacePtr(AAttendee));
  const TQ3XMeetingKind kind = FWorkingList ? FWorkingList->GetMeetingKind() : cMkStandard;
  const auto [on, off] = AttendeeRightIcons(AKind, kind);
  // The icon is a separate part, named after its box: "CanAudio" has "CanAudioPath".
  if (auto* icon = ARow->findStyleResource<ui::Path>(ABox->name() + "Path"))
    icon->setDataStyleLookup(AChecked ? on : off);
  // AChecked is the state at the time of this fill. For an unchecked box, a click turns it on, the
  // handler sets it back to off and asks for the grant; the next fill of the row then shows it on.
  // Setting it back raises onChange again, and FSettingBox makes that nested call return at once
  // instead of sending a second request.
  ABox->onChange = [this, alive = FViewAlive, AKind, AChecked](ui::Control* ASender) {
    if (!*alive || FSettingBox) return;
    const Ptr<IQ3XAttendee> attendee = Query<IQ3XAttendee>(TFmxObjectHelper::GetIntf(ASender));
    if (!attendee) return;
    // The box shows the rights the meeting reports: it turns once the
    // server has made the change (a refused change leaves it as it was).
    if (auto* box = dynamic_cast<ui::CheckBox*>(ASender)) {
      FSettingBox = true;
      box->setChecked(AChecked);
      FSettingBox = false;
    }
    ToggleRight(attendee, AKind, true);
  };
}

// Called when a row's style is applied. It sets every part anew from the attendee, so nothing from
// an earlier fill of the row remains.
void TQ3XAttendeeRightsListFMXView::ItemApplyStyleLookup(ui::Control* ASender) {
  auto* row = dynamic_cast<ui::ListBoxItem*>(ASender);
  const Ptr<IQ3XAttendee> attendee = RowItem(row);
  if (!row || !attendee || !FWorkingList) return;
  ++FRowFills;
  row->setHeight(kAttendeeRightsRowHeight);
  if (auto* name = row->findStyleResource<ui::Label>("AttendeeName"))
    name->setText(AttendeeShownName(attendee->GetNickName()));
  const TQ3XInMeetingRights rights = attendee->GetRights();
  const bool moderator = FWorkingList->GetIsModerator();
  const bool webinar = FWorkingList->GetMeetingKind() == cMkWebinar;
  // Only this switch is ever highlighted, and only in a webinar, where its icon is the same on and
  // off.
  SetupCheckBox(row->findStyleResource<ui::CheckBox>("CanAudio"), attendee, crCanSendAudio,
                rights.Contains(crCanSendAudio), webinar && rights.Contains(crCanSendAudio), moderator, row);
  SetupCheckBox(row->findStyleResource<ui::CheckBox>("CanVideo"), attendee, crCanSendVideo,
                rights.Contains(crCanSendVideo), false, moderator, row);
  auto* share = row->findStyleResource<ui::CheckBox>("CanShare");
  SetupCheckBox(share, attendee, crCanShare, rights.Contains(crCanShare), false, moderator, row);
  // The box and its icon are separate parts, so both have to be hidden when sharing is not
  // allowed.
  if (share) share->setVisible(FAllowScreenSharing);
  if (auto* sharePath = row->findStyleResource<ui::Path>("CanSharePath"))
    sharePath->setVisible(FAllowScreenSharing);
  if (auto* burger = row->findStyleResource<ui::Control>("Burger")) {
    TFmxObjectHelper::SetIntf(burger, IInterfacePtr(attendee));
    burger->setVisible(moderator);
    burger->onClick = [this, alive = FViewAlive](ui::Control* ASender) {
      if (*alive) OpenMenu(ASender, Query<IQ3XAttendee>(TFmxObjectHelper::GetIntf(ASender)));
    };
  }
}

// What the rows are about to show is noted before they are filled; RefreshIfLookChanged then finds
// no difference and does not fill them a second time.
void TQ3XAttendeeRightsListFMXView::RefreshAllItems() {
  if (FWorkingList) {
    FShownModerator = FWorkingList->GetIsModerator();
    FShownKind = FWorkingList->GetMeetingKind();
  }
  TQ3XAttendeeRightsListViewBase::RefreshAllItems();
  // Also the language's: the column titles are translated again.
  TranslateHeader();
  UpdateHeaders();
}

// These two values affect every row, while the list reports a change of one attendee only for that
// attendee's row. RefreshAllItems stores the new values, so the next call does nothing until one
// changes again.
void TQ3XAttendeeRightsListFMXView::RefreshIfLookChanged() {
  if (!FWorkingList) return;
  if (FWorkingList->GetIsModerator() != FShownModerator || FWorkingList->GetMeetingKind() != FShownKind)
    RefreshAllItems();
}

// A complete fill also brings every row up to date, so the values are noted here too; otherwise
// the check in EndUpdate could fill all rows again.
void TQ3XAttendeeRightsListFMXView::FillItems(const std::vector<Ptr<IQ3XAttendee>>& AValue) {
  if (FWorkingList) {
    FShownModerator = FWorkingList->GetIsModerator();
    FShownKind = FWorkingList->GetMeetingKind();
  }
  TQ3XAttendeeRightsListViewBase::FillItems(AValue);
}

void TQ3XAttendeeRightsListFMXView::EndUpdate() {
  TQ3XAttendeeRightsListViewBase::EndUpdate();
  // The guard keeps an unmatched EndUpdate from taking the depth below 0, where the tests for 0
  // here and in UpdateItem would fail. With nested brackets, the depth goes from 2 to 1 without a
  // check, and the check runs when it reaches 0.
  if (FUpdateDepth > 0) --FUpdateDepth;
  // Once per update: the changed rows were filled as they moved.
  if (FUpdateDepth == 0) RefreshIfLookChanged();
}

// The result holds its own references, so callers can go through it even if a request they make
// changes the rows meanwhile.
std::vector<Ptr<IQ3XAttendee>> TQ3XAttendeeRightsListFMXView::RowAttendees() {
  std::vector<Ptr<IQ3XAttendee>> attendees;
  for (int i = 0; i < GetItemsCount(); ++i)
    if (Ptr<IQ3XAttendee> attendee = GetItemByIndex(i)) attendees.push_back(attendee);
  return attendees;
}

// GiveRights takes the complete set, not a difference, so the new set is built from all the rights
// the attendee holds now. Callers must have checked FWorkingList and AAttendee.
void TQ3XAttendeeRightsListFMXView::GrantRight(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRight AKind) {
  FWorkingList->GiveRights(
      AAttendee, AttendeeRightsGranted(AAttendee->GetRights(), AKind, FWorkingList->GetMeetingKind()));
}

void TQ3XAttendeeRightsListFMXView::WithdrawRight(const Ptr<IQ3XAttendee>& AAttendee,
                                                  TQ3XInMeetingRight AKind) {
  FWorkingList->GiveRights(
      AAttendee, AttendeeRightsWithdrawn(AAttendee->GetRights(), AKind, FWorkingList->GetMeetingKind()));
}

// With AAllowWithdraw false this only ever grants: an attendee who already has the right keeps it.
// The organizer entry of the menu relies on that.
void TQ3XAttendeeRightsListFMXView::ToggleRight(const Ptr<IQ3XAttendee>& AAttendee, TQ3XInMeetingRight AKind,
                                                bool AAllowWithdraw) {
  if (!FWorkingList || !AAttendee) return;
  // The list's own copy holds the rights last reported.
  Ptr<IQ3XAttendee> held = AAttendee;
  // AAttendee may be the object a widget kept from an earlier fill; the row is found by session
  // id, and without a row the given object is used.
  if (ui::ListBoxItem* row = RowOf(AAttendee->GetSessionID()))
    if (Ptr<IQ3XAttendee> shown = RowItem(row)) held = shown;
  if (!held->GetRights().Contains(AKind))
    GrantRight(held, AKind);
  else if (AAllowWithdraw)
    WithdrawRight(held, AKind);
}

// Grants AKind to those who lack it, and withdraws it only when every row holds it. With three
// rows of which two may talk, the first click grants the third; once that is reported, a second
// click withdraws the right from everyone but the local user. With no rows both loops do nothing.
void TQ3XAttendeeRightsListFMXView::SetRightForAll(TQ3XInMeetingRight AKind, bool AAllowWithdraw) {
  if (!FWorkingList) return;
  const std::vector<Ptr<IQ3XAttendee>> attendees = RowAttendees();
  size_t holding = 0;
  for (const Ptr<IQ3XAttendee>& a : attendees)
    if (a->GetRights().Contains(AKind)) ++holding;
  const int32_t me = FWorkingList->GetMyID();
  if (holding < attendees.size()) {
    for (auto it = attendees.rbegin(); it != attendees.rend(); ++it) {
      // The local user is passed over when the moderator right is granted to all; the withdrawal
      // below passes them over for every right.
      if (AKind == crCanModerate && (*it)->GetSessionID() == me) continue;
      if (!(*it)->GetRights().Contains(AKind)) GrantRight(*it, AKind);
    }
  } else if (AAllowWithdraw) {
    for (auto it = attendees.rbegin(); it != attendees.rend(); ++it)
      if ((*it)->GetSessionID() != me && (*it)->GetRights().Contains(AKind)) WithdrawRight(*it, AKind);
  }
}

// The panel and its popup are created at the first opening and then reused. Each opening deletes
// the old entries, stores the attendee on the panel for MenuClick and builds two new entries.
void TQ3XAttendeeRightsListFMXView::OpenMenu(ui::Control* ASender, const Ptr<IQ3XAttendee>& AAttendee) {
  if (!ASender || !FWorkingList) return;
  ui::Panel* panel = FPopupMenuPanel.get();
  if (!panel) {
    panel = new ui::Panel(nullptr);
    panel->setStyleName("attendee_popuppanelstyle");
    panel->setPadding({8, 8, 8, 8});
    FPopupMenuPanel = panel;
    FPopupMenu = CreateFMXPopupMenu(panel, ListBox(), true);
  }
  // Both sizes are set again, because a long text may have widened the popup the last time.
  FPopupMenu->SetSize({kAttendeeRightsPopupWidth, kAttendeeRightsPopupHeight});
  panel->setSize({kAttendeeRightsPopupWidth, kAttendeeRightsPopupHeight});
  while (!panel->children().empty()) delete panel->children().back();
  // Also done for a null attendee: it replaces the one left by an earlier opening, which MenuClick
  // would otherwise act on.
  TFmxObjectHelper::SetIntf(panel, IInterfacePtr(AAttendee));
  const int32_t me = FWorkingList->GetMyID();
  struct TEntry {
    TQ3XAttendeeMenuCode Code;
    bool Enabled;
  };
  std::vector<TEntry> entries;
  if (AAttendee) {
    const bool moderator = AAttendee->GetRights().Contains(crCanModerate);
    const bool self = AAttendee->GetSessionID() == me;
    // Disabled only for a moderator's own row, so moderators cannot take the role from themselves
    // here.
    entries.push_back(
        {moderator ? TQ3XAttendeeMenuCode::RemoveOrganizer : TQ3XAttendeeMenuCode::GrantOrganizer,
         !moderator || !self});
    // Moderators, and the local user, cannot be excluded from this menu; a moderator must first
    // lose the role.
    entries.push_back({TQ3XAttendeeMenuCode::Exclude, !self && !moderator});
    FPopupMenu->SetButtonHeight(ASender->height());
  } else {
    // One row without the right is enough to offer the grant; the removal is offered when all rows
    // hold it, and also when there are no rows.
    bool someoneLacks = false;
    for (const Ptr<IQ3XAttendee>& a : RowAttendees())
      if (!a->GetRights().Contains(crCanModerate)) someoneLacks = true;
    entries.push_back(
        {someoneLacks ? TQ3XAttendeeMenuCode::GrantOrganizer : TQ3XAttendeeMenuCode::RemoveOrganizer, true});
    entries.push_back({TQ3XAttendeeMenuCode::Exclude, true});
  }
  float top = 0;
  for (const TEntry& entry : entries) {
    auto* button = new ui::StyledButton(panel);
    button->setParent(panel);
    button->setName(entry.Code == TQ3XAttendeeMenuCode::Exclude          ? "ExcludeEntry"
                    : entry.Code == TQ3XAttendeeMenuCode::GrantOrganizer ? "GrantOrganizerEntry"
                                                                         : "RemoveOrganizerEntry");
    // Two entries of 40 and the panel's padding of 8 above and below make 96, the value of
    // kAttendeeRightsPopupHeight. A third entry or another height needs that constant changed too.
    button->setHeight(40);
    button->setPosition({0, top});
    button->setAlign(ui::Align::Top);
    top += 40;
    button->setTag(static_cast<int64_t>(entry.Code));
    button->setEnabled(entry.Enabled);
    button->onClick = [this, alive = FViewAlive](ui::Control* AEntry) {
      if (*alive) MenuClick(AEntry);
    };
    const std::string text = AttendeeRightsText(AttendeeMenuTextKey(entry.Code, !AAttendee));
    const char* icon = AttendeeMenuIcon(entry.Code);
    // Text and icon are captured by value, because the style may be applied after this loop's
    // variables are gone.
    button->onApplyStyleLookup = [this, text, icon, alive = FViewAlive](ui::Control* AButton) {
      auto* b = static_cast<ui::StyledButton*>(AButton);
      b->setText(text);
      if (auto* glyph = b->findStyleResource<ui::Path>("glyph")) glyph->setDataStyleLookup(icon);
      // A long text widens the popup.
      if (!*alive || !FPopupMenu) return;
      if (auto* label = b->findStyleResource<ui::Control>("text")) {
        const float needed = ui::GetTextWidth(*label, text);
        // A label width of 0 is skipped, as it gives no basis for the difference. With a label 200
        // wide, a text needing 240 and a popup of 300, the popup becomes 340 wide.
        if (needed >= label->width() && label->width() > 0) {
          const ui::SizeF size = FPopupMenu->GetSize();
          FPopupMenu->SetSize({size.width + needed - label->width(), size.height});
        }
      }
    };
    button->setStyleLookup("attendee_popupitemstyle");
    button->setText(text);
  }
  // The right edges line up, the popup's top on the sender's bottom.
  const ui::PointF corner = AttendeeRightsWindowPoint(ASender);
  // With a sender at x 700 that is 50 wide and a panel of 300, the popup starts at 450 and ends at
  // 750, the sender's own right edge.
  FPopupMenu->SetAbsPosition({corner.x + ASender->width() - panel->width(), corner.y + ASender->height()});
  FPopupMenu->Show();
}

// The entry tells only the action; whom it concerns is read from the panel, where OpenMenu stored
// it. No attendee there means all rows.
void TQ3XAttendeeRightsListFMXView::MenuClick(ui::Control* AEntry) {
  if (!FWorkingList || !AEntry) return;
  const auto code = static_cast<TQ3XAttendeeMenuCode>(AEntry->tag());
  ui::Panel* panel = FPopupMenuPanel.get();
  const Ptr<IQ3XAttendee> attendee = panel ? Query<IQ3XAttendee>(TFmxObjectHelper::GetIntf(panel)) : nullptr;
  // Its destructor closes the menu on each way out below, including the early return, after the
  // requests have been made. The size is reset for the next opening.
  struct TCloseAtEnd {
    TQ3XAttendeeRightsListFMXView* View;
    ~TCloseAtEnd() {
      if (!View->FPopupMenu) return;
      View->FPopupMenu->SetSize({kAttendeeRightsPopupWidth, kAttendeeRightsPopupHeight});
      View->FPopupMenu->Hide();
    }
  } closeAtEnd{this};
  const int32_t me = FWorkingList->GetMyID();
  if (attendee) {
    switch (code) {
      case TQ3XAttendeeMenuCode::Exclude:
        FWorkingList->Exclude({attendee});
        break;
      case TQ3XAttendeeMenuCode::GrantOrganizer:
        // Two separate changes: the status is sent to the server for the meeting's records, and
        // the right takes effect in the running meeting. The false keeps an attendee who became a
        // moderator since the menu opened from losing the right.
        FWorkingList->ChangeStatus(UserMeetingStatus::ORGANIZER, {attendee});
        ToggleRight(attendee, crCanModerate, false);
        break;
      case TQ3XAttendeeMenuCode::RemoveOrganizer:
        FWorkingList->ChangeStatus(UserMeetingStatus::ATTENDEE, {attendee});
        ToggleRight(attendee, crCanModerate, true);
        break;
    }
    return;
  }
  // The local user is left out of every action on all attendees.
  TQ3XAttendees others;
  for (const Ptr<IQ3XAttendee>& a : RowAttendees())
    if (a->GetSessionID() != me) others.push_back(a);
  switch (code) {
    case TQ3XAttendeeMenuCode::Exclude: {
      // As in the menu of one attendee, moderators are not excluded.
      TQ3XAttendees excluded;
      for (const Ptr<IQ3XAttendee>& a : others)
        if (!a->GetRights().Contains(crCanModerate)) excluded.push_back(a);
      FWorkingList->Exclude(excluded);
      break;
    }
    case TQ3XAttendeeMenuCode::GrantOrganizer:
      FWorkingList->ChangeStatus(UserMeetingStatus::ORGANIZER, others);
      // Goes through the rows by itself and leaves out the local user by its own test, so it does
      // not need others.
      SetRightForAll(crCanModerate, false);
      break;
    case TQ3XAttendeeMenuCode::RemoveOrganizer:
      FWorkingList->ChangeStatus(UserMeetingStatus::ATTENDEE, others);
      SetRightForAll(crCanModerate, true);
      break;
  }
}

// The view is removed from the remote list before SetRemotelist drops the reference needed for
// that. Clearing FWorkingList last makes later clicks and refreshes return early.
void TQ3XAttendeeRightsListFMXView::Finalize() {
  TQ3XAttendeeRightsListViewBase::Finalize();
  if (const Ptr<IQ3XAttendeeRemoteList> list = GetRemotelist())
    list->RemoveView(Ptr<IQ3XAttendeeRemoteListView>(static_cast<IQ3XAttendeeRemoteListView*>(this)));
  SetRemotelist(nullptr);
  FWorkingList = nullptr;
}

}  // namespace q3x
