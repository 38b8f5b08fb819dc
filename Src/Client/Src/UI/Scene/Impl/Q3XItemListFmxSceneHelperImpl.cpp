/*
 * Fills list boxes and an HTML table with rows that an item factory builds from lists of interface
 * objects. Most list box fills run the same way: test Ready(), open an update bracket, clear the
 * old rows, then walk a sorted list, create a row per accepted object and stop at ItemListMaxRows.
 * Removed rows are finalized by the factory first and then handed to the delayed destructor, which
 * the clearing code runs before it queues new ones. The HTML path keeps a fixed set of rows and
 * shows or hides them, and the caller's parameter list ties one fill to the next because it holds
 * the click events to be undone. The generic helper at the end reuses the contact search with
 * other switches and reads moderator roles from the attendees themselves.
 */
#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"

#include "Client/Src/UI/Scene/Impl/Q3XGenericItemListFmxSceneHelperImpl.h"

#include <glib.h>

#include <algorithm>
#include <cstdio>

#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"
#include "Client/Src/UI/Scene/Q3XStringUtilsImpl.h"
#include "Client/Src/UI/SceneModelInfos/Impl/Q3XUserInfosUtilImpl.h"
#include "Client/Src/UI/SceneModelInfos/Q3XEmailUtils.h"
#include "Client/Src/UI/SceneModelInfos/Q3XGatewaySuffixes.h"
#include "Packages/UI/Cross/Q3XCrossControl.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XLang.h"
#include "Packages/Utils/Q3XSceneModelImpl.h"
#include "Packages/Utils/impl/Q3XSceneModelListImpl.h"
#include "WebServices/Q3XAttendeeInfos.h"
#include "WebServices/impl/Q3XUserInfosImpl.h"

namespace q3x {

namespace {

// Opens the list box's update bracket and closes it on every way out.
class ItemListUpdateBracket {
 public:
  // A null list box is accepted and makes both the constructor and the destructor do nothing.
  explicit ItemListUpdateBracket(ui::ListBox* AListBox) : FListBox(AListBox) {
    if (FListBox) FListBox->beginUpdate();
  }
  ~ItemListUpdateBracket() {
    if (FListBox) FListBox->endUpdate();
  }
  // Not copyable, since a copy would call endUpdate a second time for one beginUpdate.
  ItemListUpdateBracket(const ItemListUpdateBracket&) = delete;
  ItemListUpdateBracket& operator=(const ItemListUpdateBracket&) = delete;

 private:
  // Not owned; the list box must outlive the bracket.
  ui::ListBox* FListBox;
};

// One change batch of the document's control (one engine call for all the
// row changes of an update).
class ItemListChangeBatch {
 public:
  explicit ItemListChangeBatch(const Ptr<ICrossDocument>& ADocument) {
    // The control is reachable only through the concrete TCrossDocument. For a null document or
    // another implementation the cast gives null, and the row changes then run without a batch.
    if (auto* doc = dynamic_cast<TCrossDocument*>(ADocument.get())) FControl = doc->Control();
    if (FControl) FControl->BeginChange();
  }
  ~ItemListChangeBatch() {
    if (FControl) FControl->EndChange();
  }
  // Not copyable, because each BeginChange must be paired with exactly one EndChange.
  ItemListChangeBatch(const ItemListChangeBatch&) = delete;
  ItemListChangeBatch& operator=(const ItemListChangeBatch&) = delete;

 private:
  TCrossControl* FControl = nullptr;
};

// Compares the interface objects through the list's own Contains, not their addresses; UpdateList
// and UpdatePaginedList use it for the disabled test. A null list contains nothing.
bool ItemListContainsByIdentity(const Ptr<IQ3XInterfaceList>& AList, const IInterfacePtr& AItem) {
  return AList && AList->Contains(AItem);
}

// The address a user is compared by in the disabled and moderator tests.
std::string ItemListUserAddress(const IQ3XUserInfosPtr& AUser) {
  // AUser must not be null here; IsUserEnabled tests it before the call. A user with id 0 is
  // compared by the encoded form of the address, any other user by the e-mail as it stands.
  const std::string email = AUser->GetEmail();
  return AUser->GetUserId() == 0 ? EncodeSpecialContactAddress(email) : email;
}

bool ItemListHasEmail(const Ptr<IQ3XInterfaceList>& AList, const std::string& AAddress) {
  if (!AList) return false;
  const int32_t n = AList->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    IQ3XUserBaseInfosPtr u;
    // Entries that do not support IQ3XUserBaseInfos are skipped, so a mixed list is allowed.
    if (Supports<IQ3XUserBaseInfos>(AList->Get(i), u) && SameTextAscii(u->GetEmail(), AAddress)) return true;
  }
  return false;
}

std::string ItemListRowId(int32_t ARow) {
  char buf[32];
  // Gives "item_7" for row 7. The format must stay the same as the id in ItemListEmptyRow, or the
  // rows are no longer found by getElementById.
  std::snprintf(buf, sizeof buf, "item_%d", ARow);
  return buf;
}

// The empty row of the HTML table, closed explicitly: an HTML parser takes
// "<div ... />" for an open tag, which would nest the 200 rows.
std::string ItemListEmptyRow(int32_t ARow) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "<div id=\"item_%d\" style=\"display: none;\"></div>", ARow);
  return buf;
}

bool ItemListRowShown(const Ptr<ICrossElement>& AContainer, int32_t ARow) {
  // A missing row element counts as hidden, so the bisection moves down from it instead of
  // failing.
  Ptr<ICrossElement> e = AContainer->getElementById(ItemListRowId(ARow));
  return e && e->getStyleProperty("display") != "none";
}

// The rows shown by the previous fill: they are always rows 0 to k-1, so k
// is found by bisection over the rows' display property.
int32_t ItemListShownRowCount(const Ptr<ICrossElement>& AContainer) {
  int32_t lo = 0, hi = HtmlTableRowCount;
  // Rows below lo are known to be shown, rows from hi on to be hidden. With 3 of 200 rows shown,
  // the probes are 100, 50, 25, 12, 6 and 3 (hidden), then 1 and 2 (shown), which leaves lo = hi =
  // 3 after 8 lookups. A gap in the shown rows would make the result wrong.
  while (lo < hi) {
    const int32_t mid = (lo + hi) / 2;
    if (ItemListRowShown(AContainer, mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// Keeps letters, marks, numbers, punctuation, currency signs and space separators. Control and
// format characters and the other symbols fall to the default: "$" stays, while "+" (a math
// symbol) and emoji pictographs are dropped from the sort key.
bool ItemListKeepsChar(gunichar c) {
  switch (g_unichar_type(c)) {
    case G_UNICODE_LOWERCASE_LETTER:
    case G_UNICODE_MODIFIER_LETTER:
    case G_UNICODE_OTHER_LETTER:
    case G_UNICODE_TITLECASE_LETTER:
    case G_UNICODE_UPPERCASE_LETTER:
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_NON_SPACING_MARK:
    case G_UNICODE_DECIMAL_NUMBER:
    case G_UNICODE_LETTER_NUMBER:
    case G_UNICODE_OTHER_NUMBER:
    case G_UNICODE_CONNECT_PUNCTUATION:
    case G_UNICODE_DASH_PUNCTUATION:
    case G_UNICODE_CLOSE_PUNCTUATION:
    case G_UNICODE_FINAL_PUNCTUATION:
    case G_UNICODE_INITIAL_PUNCTUATION:
    case G_UNICODE_OTHER_PUNCTUATION:
    case G_UNICODE_OPEN_PUNCTUATION:
    case G_UNICODE_CURRENCY_SYMBOL:
    case G_UNICODE_SPACE_SEPARATOR:
      return true;
    default:
      return false;
  }
}

// A user for a typed word that is no valid address: the word as e-mail and
// the error text as first name, so that the user sees which word is wrong.
IQ3XUserInfosPtr ItemListInvalidWordUser(const std::string& AWord, const char* ATextKey) {
  auto base = MakeAs<IQ3XUserBaseInfos, TQ3XUserBaseInfos>(EQ3XUserType::REGISTERED, AWord,
                                                           GetRSText(ATextKey), "", "", "");
  auto user = MakeAs<IQ3XUserInfos, TQ3XUserInfos>(base, 0u, UserOnlineStatusType::OFFLINE, nullptr, nullptr);
  user->SetEmail(AWord);
  return user;
}

}  // namespace

// ------------------------------------------------------------ attendee order

std::string TAttendeeAlphabeticalSort::SortableName(std::string_view AFullName) {
  // Builds the key that Compare sorts by, copying the kept characters byte for byte. A zero byte
  // is never copied, so the c_str() calls in Compare see the whole key.
  std::string out;
  out.reserve(AFullName.size());
  const char* p = AFullName.data();
  const char* end = p + AFullName.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    // GLib returns -1 for an invalid sequence and -2 for one cut off by the end. This must be
    // tested before g_utf8_next_char, which trusts the lead byte and could step past the end.
    // Moving on by one byte finds the next valid character: "A", a stray 0xFF and "b" give "Ab".
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      ++p;  // not UTF-8: dropped
      continue;
    }
    const char* next = g_utf8_next_char(p);
    if (ItemListKeepsChar(c)) out.append(p, static_cast<size_t>(next - p));
    p = next;
  }
  return out;
}

int32_t TAttendeeAlphabeticalSort::Compare(const IInterfacePtr& AItem1, const IInterfacePtr& AItem2) {
  const auto u1 = As<IQ3XUserInfos>(AItem1);
  const auto u2 = As<IQ3XUserInfos>(AItem2);
  // An item without user infos gets an empty name and so sorts before the named ones.
  const std::string n1 = SortableName(u1 ? u1->GetFullName() : std::string());
  const std::string n2 = SortableName(u2 ? u2->GetFullName() : std::string());
  // Collation follows the current locale, so the same attendees can come out in another order
  // under another language setting.
  const int r = g_utf8_collate(n1.c_str(), n2.c_str());
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool IsUserEnabled(const IQ3XUserInfosPtr& AUser, const Ptr<IQ3XInterfaceList>& ADisabledItemsList) {
  // Without a disabled list, or without a user, the row counts as enabled. The test below goes by
  // address, so a different object with the same address also disables the user.
  if (!ADisabledItemsList || !AUser) return true;
  return !ItemListHasEmail(ADisabledItemsList, ItemListUserAddress(AUser));
}

// ------------------------------------------------------------ the helper

TQ3XItemListFmxSceneHelper::TQ3XItemListFmxSceneHelper(
    const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor,
    const IQ3XFmxSceneItemFactoryPtr& AFmxSceneItemFactory,
    const Ptr<IQ3XSceneModelInfosFilter>& ASceneModelInfosFilter)
    : FDelayedObjectsDestructor(ADelayedObjectsDestructor),
      FFmxSceneItemFactory(AFmxSceneItemFactory),
      FSceneModelInfosFilter(ASceneModelInfosFilter) {
  Q3X_ASSERT(ADelayedObjectsDestructor, "dd");
  Q3X_ASSERT(AFmxSceneItemFactory, "if");
  Q3X_ASSERT(ASceneModelInfosFilter, "smif");
}

// After this the factory is nil, which is what UpdateHtmlTable tests for. The filter is neither
// finalized nor released here.
void TQ3XItemListFmxSceneHelper::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FinalizeAndNil(FDelayedObjectsDestructor);
  FinalizeAndNil(FFmxSceneItemFactory);
}

void TQ3XItemListFmxSceneHelper::ClearListBox(ui::ListBox* AListBox) {
  if (!Ready()) return;
  // Runs before the removal, so the items queued by the next call are not part of this destruction
  // and stay pending until a later one.
  FDelayedObjectsDestructor->DoDestruction();
  RemoveItemsFrom(AListBox, 0);
}

// Rebuilds the box from the sorted and filtered list, reusing existing rows where the factory can
// refill them. Disabled objects are recognized by identity, not by address as in the contact and
// attendee lists.
void TQ3XItemListFmxSceneHelper::UpdateList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                            const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                            const std::string& AFilterText,
                                            const IQ3XFmxSceneItemClickListenerPtr& AListener) {
  if (!Ready()) return;
  Q3X_ASSERT(AListBox, "l");
  Q3X_ASSERT(AItemsList, "iil");
  const Ptr<IQ3XInterfaceList> sorted = FSceneModelInfosFilter->Sort(AItemsList);
  // Opened before the tail object below is declared. Locals are destroyed in reverse order, so the
  // leftover rows are removed while the box is still in its update.
  ItemListUpdateBracket bracket(AListBox);
  // A factory that refills its items in place keeps the leading rows: they
  // take the new objects one by one, and the rows from the first one it
  // cannot refill on are cleared as a full rebuild clears them.
  const auto refill = Query<IQ3XFmxSceneItemRefill>(FFmxSceneItemFactory);
  // Number of leading rows already refilled, and also the index of the next row to try.
  int32_t kept = 0;
  // A null sort result switches refilling off, so the box is cleared in full and the method
  // returns with no rows.
  bool refilling = refill && sorted;
  // Takes effect once: the flag turns false after the first call, so later calls, including the
  // one from the tail, cannot remove rows created since. With 5 old rows and a refill that fails
  // on the third object, kept is 2, rows 4, 3 and 2 go, and new rows follow from there.
  const auto stopRefilling = [&] {
    if (refilling) RemoveItemsFrom(AListBox, kept);
    refilling = false;
  };
  if (refilling)
    FDelayedObjectsDestructor->DoDestruction();
  else
    ClearListBox(AListBox);
  // The rows not refilled go also when the loop stops early.
  struct TTail {
    const decltype(stopRefilling)& stop;
    // Covers a new list shorter than the old one: with 5 old rows and 3 objects refilled, the loop
    // ends with kept = 3 and rows 4 and 3 are removed here.
    ~TTail() { stop(); }
  } tail{stopRefilling};
  if (!sorted) return;
  const int32_t given = AItemsList->GetCount();
  int32_t rows = 0;
  const int32_t n = sorted->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    const IInterfacePtr object = sorted->Get(i);
    Q3X_ASSERT(object, "ii");
    if (!FSceneModelInfosFilter->MatchFilter(object, AFilterText)) continue;
    const bool enabled = !ItemListContainsByIdentity(ADisabledItemsList, object);
    // A row is refilled only while an old one is left at this position. The first failure ends
    // refilling for the rest of the list, so the row order keeps following the sort order.
    if (refilling && kept < AListBox->count() &&
        refill->RefillItem(AListBox->item(kept), object, AListener, enabled))
      ++kept;
    else {
      stopRefilling();
      FFmxSceneItemFactory->CreateItem(AListBox, object, AListener, enabled, -1);
    }
    ++rows;
    if (rows >= ItemListMaxRows && rows < given) {
      // Must come before the extra row is created. Otherwise that row would stand behind the
      // leftover rows and be removed together with them by the tail.
      stopRefilling();
      FFmxSceneItemFactory->CreateTooMuchItem(AListBox);
      break;
    }
  }
}

void TQ3XItemListFmxSceneHelper::RemoveItemsFrom(ui::ListBox* AListBox, int32_t AFirst) {
  // Goes from the last row down, so removing a row does not shift the indexes still to be visited.
  for (int32_t i = AListBox->count() - 1; i >= AFirst; --i) {
    ui::ListBoxItem* item = AListBox->item(i);
    // The factory has to let go of the item before it is queued for destruction, since afterwards
    // the pointer belongs to the delayed destructor.
    FFmxSceneItemFactory->RemoveAndFinalizeItem(item);
    FDelayedObjectsDestructor->FreeObjectWithDelay(item);
  }
}

// Applies one operation to rows at AIndex, for lists that arrive in pages. There is no sorting,
// filtering or row limit here; the caller decides what the page holds and where it goes.
void TQ3XItemListFmxSceneHelper::UpdatePaginedList(ui::ListBox* AListBox, TQ3XItemListOperation AOperation,
                                                   int32_t AIndex, const Ptr<IQ3XInterfaceList>& AItemsList,
                                                   const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                                   const IQ3XFmxSceneItemClickListenerPtr& AListener) {
  if (!Ready()) return;
  ItemListUpdateBracket bracket(AListBox);
  // Stands before the null test of the list, so New with a null list still empties the box. The
  // other operations leave it untouched in that case.
  if (AOperation == TQ3XItemListOperation::New) ClearListBox(AListBox);
  if (!AItemsList) return;
  const int32_t n = AItemsList->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    const IInterfacePtr object = AItemsList->Get(i);
    Q3X_ASSERT(object, "ii");
    const bool enabled = !ItemListContainsByIdentity(ADisabledItemsList, object);
    switch (AOperation) {
      case TQ3XItemListOperation::New:
      case TQ3XItemListOperation::Add:
      case TQ3XItemListOperation::Insert:
        FFmxSceneItemFactory->CreateItem(AListBox, object, AListener, enabled, AIndex);
        break;
      case TQ3XItemListOperation::Update:
        FFmxSceneItemFactory->UpdateItem(AListBox, AIndex, object, AListener, enabled);
        break;
      case TQ3XItemListOperation::Delete:
        // Only the row at AIndex matters for Delete. The objects in the list are not looked at
        // beyond the assertion, but an empty list deletes nothing.
        if (ui::ListBoxItem* item = AListBox ? AListBox->item(AIndex) : nullptr) {
          FFmxSceneItemFactory->RemoveAndFinalizeItem(item);
          FDelayedObjectsDestructor->FreeObjectWithDelay(item);
        }
        break;
    }
  }
}

void TQ3XItemListFmxSceneHelper::UpdateAttendeeList(ui::ListBox* AListBox,
                                                    const Ptr<IQ3XInterfaceList>& AItemsList,
                                                    const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                                    const Ptr<IQ3XInterfaceList>& AModeratorList,
                                                    const IQ3XFmxSceneItemClickListenerPtr& AListener) {
  if (!Ready()) return;
  Q3X_ASSERT(AListBox, "l");
  Q3X_ASSERT(AItemsList, "iil");
  // Sorts the caller's own list in place, so the caller sees the new order afterwards. The other
  // lists go through the filter's Sort and use the list it returns.
  AItemsList->Sort(MakeAs<IQ3XIntfComparator, TAttendeeAlphabeticalSort>());
  ItemListUpdateBracket bracket(AListBox);
  ClearListBox(AListBox);
  // With a null or empty moderator list the moderator entry is left out of the model altogether,
  // which differs from an entry saying false.
  const bool withModerators = AModeratorList && AModeratorList->GetCount() > 0;
  const int32_t given = AItemsList->GetCount();
  int32_t rows = 0;
  for (int32_t i = 0; i < given; ++i) {
    const IInterfacePtr object = AItemsList->Get(i);
    Q3X_ASSERT(object, "ii");
    const IQ3XUserInfosPtr user = As<IQ3XUserInfos>(object);
    // The factory gets a small keyed model instead of the bare user, so that the moderator flag
    // can travel with it to the row.
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    model->AddSceneModel(AttendeeUserInfosKey, user);
    if (withModerators)
      model->AddSceneModel(AttendeeIsModeratorKey, MakeAs<IQ3XBoolean, TQ3XBoolean>(ItemListHasEmail(
                                                       AModeratorList, ItemListUserAddress(user))));
    FFmxSceneItemFactory->CreateItem(AListBox, model, AListener, IsUserEnabled(user, ADisabledItemsList), -1);
    ++rows;
    // Here rows equals i + 1, so the extra row appears only if entries remain: exactly
    // ItemListMaxRows attendees give no extra row, one more gives it.
    if (rows >= ItemListMaxRows && rows < given) {
      FFmxSceneItemFactory->CreateTooMuchItem(AListBox);
      break;
    }
  }
}

void TQ3XItemListFmxSceneHelper::ApplyStyle2Items(ui::ListBox* AListbox, const std::string& AStylename) {
  if (!AListbox) return;
  for (int32_t i = 0; i < AListbox->count(); ++i) AListbox->item(i)->setStyleLookup(AStylename);
}

// ------------------------------------------------------------ HTML table

void TQ3XItemListFmxSceneHelper::ClearHtmlTable(const Ptr<ICrossDocument>& AHtmlDocument,
                                                const Ptr<ICrossElement>& AHtmlItems,
                                                TCrossProcParamList& AProcParamList) {
  // Leaves the parameter list as it is when there is no document or container, since the events
  // could not be removed then.
  if (!AHtmlDocument || !AHtmlItems) return;
  // The events are removed before the list is cleared because UpdateHtmlTable registered them with
  // raw pointers into these parameters. An element that no longer exists is skipped.
  for (const auto& p : AProcParamList)
    if (Ptr<ICrossElement> e = AHtmlItems->getElementById(p->ElementId))
      AHtmlDocument->RemoveEvent(e, p->Event);
  AProcParamList.clear();
}

void TQ3XItemListFmxSceneHelper::UpdateHtmlTable(
    const Ptr<ICrossDocument>& AHtmlDocument, const Ptr<ICrossElement>& AHtmlItems,
    const Ptr<ICrossElement>& AHtmlItemTemplate, TCrossProcParamList& AProcParamList,
    const Ptr<IQ3XInterfaceList>& AItemsList, bool /*ARebuildNeeded*/,
    const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
    const IQ3XFmxSceneItemClickListenerPtr& AListener) {
  // A copy for the lambda to capture by value, since the click handler is called long after this
  // method and its reference parameters are gone.
  const IQ3XFmxSceneItemClickListenerPtr listener = AListener;
  const TCrossProc clickProc = [listener](TCrossProcParam* p) {
    if (listener && p) listener->ClickOnItem(p->ItemInfos, p->EventTag);
  };
  // Tests the factory itself instead of Ready(); Finalize sets it to nil, so a late call ends
  // here.
  if (!FFmxSceneItemFactory) return;
  Q3X_ASSERT(AItemsList, "iil");
  if (!AHtmlDocument || !AHtmlItems) return;
  ItemListChangeBatch batch(AHtmlDocument);

  int32_t shownBefore = 0;
  // An empty parameter list stands for a first fill, or for one that left no events. The fixed
  // rows are then written anew, all hidden, which is why shownBefore can stay 0.
  if (AProcParamList.empty()) {
    std::string rows;
    // A row with a three-digit index takes 48 characters, so for the 200 rows the string grows
    // without reallocating.
    rows.reserve(HtmlTableRowCount * 48);
    for (int32_t i = 0; i < HtmlTableRowCount; ++i) rows += ItemListEmptyRow(i);
    AHtmlItems->setInnerHTML(rows);
  } else {
    // Must be read before the rows are changed below, as the display property is the only record
    // of how far the previous fill went.
    shownBefore = ItemListShownRowCount(AHtmlItems);
  }
  // Has to run while the old row contents still exist, because the elements are looked up by id.
  // It also empties the list for CreateHtmlItem, which receives it for the new rows.
  ClearHtmlTable(AHtmlDocument, AHtmlItems, AProcParamList);

  int32_t shown = 0;
  const Ptr<IQ3XInterfaceList> sorted = FSceneModelInfosFilter->Sort(AItemsList);
  if (sorted && sorted->GetCount() > 0) {
    std::vector<IInterfacePtr> matching;
    const int32_t n = sorted->GetCount();
    matching.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
      IInterfacePtr object = sorted->Get(i);
      Q3X_ASSERT(object, "ii");
      if (FSceneModelInfosFilter->MatchFilter(object, AFilterText)) matching.push_back(std::move(object));
    }
    // When more objects match than there are rows, the last ones in sort order are kept: 250
    // matches with 200 rows give first = 50, so row 0 shows match 50 and row 199 shows match 249.
    const size_t first = matching.size() > static_cast<size_t>(HtmlTableRowCount)
                             ? matching.size() - static_cast<size_t>(HtmlTableRowCount)
                             : 0;
    for (size_t k = first; k < matching.size(); ++k, ++shown) {
      const std::string id = ItemListRowId(shown);
      Ptr<ICrossElement> row = AHtmlItems->getElementById(id);
      if (!row) continue;
      // Removing the property, rather than setting a value, leaves the row's display to the style
      // sheet. It also makes ItemListRowShown report the row as shown at the next fill.
      row->removeStyleProperty("display");
      row->setInnerHTML(FFmxSceneItemFactory->CreateHtmlItem(
          matching[k], AHtmlItemTemplate, id, !ItemListContainsByIdentity(ADisabledItemsList, matching[k]),
          AProcParamList));
    }
  }
  // The rows the previous fill showed and this one did not fill (all of
  // them for an empty list) are hidden.
  for (int32_t i = shown; i < shownBefore; ++i) {
    Ptr<ICrossElement> row = AHtmlItems->getElementById(ItemListRowId(i));
    if (!row) continue;
    row->setStyleProperty("display", "none");
    row->setInnerHTML("");
  }
  // Comes last because the elements exist only after setInnerHTML. The events hold raw pointers to
  // the parameters, so the caller must keep this list alive and pass the same one to the next
  // update or to ClearHtmlTable.
  for (const auto& p : AProcParamList)
    if (Ptr<ICrossElement> e = AHtmlItems->getElementById(p->ElementId))
      AHtmlDocument->AddEvent(e, p->Event, clickProc, p.get());
}

// Returns how many leading messages both lists share after sorting, which is the first index that
// needs an update. Old ids 5, 6, 7 and new ids 5, 6, 8, 9 give 2; equal lists give their full
// length.
int32_t TQ3XItemListFmxSceneHelper::GetUpdateIndexHtmlTable(const Ptr<IQ3XInterfaceList>& AOldItemsList,
                                                            const Ptr<IQ3XInterfaceList>& ANewItemsList) {
  // A missing list or a new list shorter than the old one gives 0, so the update starts from the
  // first row.
  if (!AOldItemsList || !ANewItemsList || ANewItemsList->GetCount() < AOldItemsList->GetCount()) return 0;
  const Ptr<IQ3XInterfaceList> oldSorted = FSceneModelInfosFilter->Sort(AOldItemsList);
  const Ptr<IQ3XInterfaceList> newSorted = FSceneModelInfosFilter->Sort(ANewItemsList);
  if (!oldSorted || !newSorted) return 0;
  const int32_t n = std::min(oldSorted->GetCount(), newSorted->GetCount());
  int32_t same = 0;
  for (; same < n; ++same) {
    Ptr<IQ3XConversationMessageInfos> a, b;
    // An entry that is not a conversation message ends the common part, just as a different id
    // does.
    if (!Supports<IQ3XConversationMessageInfos>(oldSorted->Get(same), a) ||
        !Supports<IQ3XConversationMessageInfos>(newSorted->Get(same), b) ||
        a->GetMessageId() != b->GetMessageId())
      break;
  }
  return same;
}

// ------------------------------------------------------------ contact search

std::vector<std::string> TQ3XItemListFmxSceneHelper::BuildSearchWords(const std::string& AFilterText,
                                                                      bool* AAngleFlag,
                                                                      bool AUnicodeLowerCase) {
  const std::string_view text = TrimBlanks(AFilterText);
  // With both angle brackets in the text, blanks no longer separate words, so that a display name
  // in front of a bracketed address stays in one part.
  const bool angle = text.find('<') != std::string_view::npos && text.find('>') != std::string_view::npos;
  if (AAngleFlag) *AAngleFlag = angle;
  const std::string_view separators = angle ? std::string_view(",;") : std::string_view(" ,;");
  std::vector<std::string> words;
  size_t pos = 0;
  // An empty or blank text yields no words: stop equals pos, no part is taken, and pos moves past
  // the end. Separators in a row are skipped in the same way.
  while (pos <= text.size()) {
    const size_t stop = std::min(text.find_first_of(separators, pos), text.size());
    if (stop > pos) {
      std::string part(text.substr(pos, stop - pos));
      if (AUnicodeLowerCase)
        part = LowerCaseText(part);
      else
        for (char& c : part)
          if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      std::string word(TrimBlanks(part));
      // Keeps just the text between the brackets. For Ann Lee followed by ann in brackets, the
      // part has 13 characters and its opening bracket is at 8, so 13 - 8 - 2 = 3 characters from
      // 9 on give "ann". As the last character is the closing bracket, the length cannot go below
      // zero.
      if (angle && word.size() >= 2 && word.back() == '>') {
        const size_t lt = word.find('<');
        if (lt != std::string::npos) word = word.substr(lt + 1, word.size() - lt - 2);
      }
      // Drops duplicates but keeps the typed order, so one word cannot produce two new rows later.
      // "Ann Lee,ann" gives "ann" and "lee".
      if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
    }
    pos = stop + 1;
  }
  return words;
}

void TQ3XItemListFmxSceneHelper::UpdateContactList(
    ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
    const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
    const IQ3XFmxSceneItemClickListenerPtr& AListener, TContactType AContactType, bool ASIP_enabled,
    bool AH323_enabled, bool APSTN_enabled, bool ADirectory_enabled, bool AAddContact) {
  // The directory branch ignores the filter text and the contact type and appends to the box. The
  // other branch clears the box first and never offers new contacts for the typed words.
  if (ADirectory_enabled)
    AddDirectoryRows(AListBox, AItemsList, ADisabledItemsList, AListener, AAddContact);
  else
    UpdateContactListImpl(AListBox, AItemsList, ADisabledItemsList, AFilterText, AListener, AContactType,
                          ASIP_enabled, AH323_enabled, APSTN_enabled, false);
}

void TQ3XItemListFmxSceneHelper::UpdateContactListOrAddNew(ui::ListBox* AListBox,
                                                           const Ptr<IQ3XInterfaceList>& AItemsList,
                                                           const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                                           const std::string& AFilterText,
                                                           const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                           TContactType AContactType, bool ASIP_enabled,
                                                           bool AH323_enabled, bool APSTN_enabled) {
  UpdateContactListImpl(AListBox, AItemsList, ADisabledItemsList, AFilterText, AListener, AContactType,
                        ASIP_enabled, AH323_enabled, APSTN_enabled, true);
}

void TQ3XItemListFmxSceneHelper::AddDirectoryRows(ui::ListBox* AListBox,
                                                  const Ptr<IQ3XInterfaceList>& AItemsList,
                                                  const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                                  const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                  bool AAddContact) {
  if (!Ready()) return;
  ItemListUpdateBracket bracket(AListBox);
  // Nothing is added for an empty result, not even the heading. The box is not cleared here, so
  // the directory rows follow whatever rows it already has.
  if (!AItemsList || AItemsList->GetCount() == 0) return;
  // The heading is a plain string object with no listener, in contrast to the user rows below it.
  FFmxSceneItemFactory->CreateItem(AListBox, MakeAs<IQ3XString, TQ3XString>(GetRSText("RSInDirectory")),
                                   nullptr, true, -1);
  TQ3XUserInfosUtil util;
  const int32_t n = AItemsList->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    Ptr<IContact> contact;
    if (!Supports<IContact>(AItemsList->Get(i), contact)) continue;
    // Directory entries are contacts, not users, so each is wrapped in a new DIRECTORY user that
    // the factory and IsUserEnabled can work with.
    IQ3XUserInfosPtr user = util.CreateUserInfos(EQ3XUserType::DIRECTORY, contact->GetEmail(),
                                                 contact->GetFirstName(), contact->GetLastName());
    user->SetCanAddAsContact(AAddContact);
    FFmxSceneItemFactory->CreateItem(AListBox, user, AListener, IsUserEnabled(user, ADisabledItemsList), -1);
  }
}

// Lists the contacts that match the typed words and the contact type. With AAddNew it then appends
// a row for each word that has no contact yet, or a row with an error text if the word is not
// valid.
void TQ3XItemListFmxSceneHelper::UpdateContactListImpl(ui::ListBox* AListBox,
                                                       const Ptr<IQ3XInterfaceList>& AItemsList,
                                                       const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                                       const std::string& AFilterText,
                                                       const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                       TContactType AContactType, bool ASIP_enabled,
                                                       bool AH323_enabled, bool APSTN_enabled, bool AAddNew) {
  if (!Ready()) return;
  Q3X_ASSERT(AListBox, "l");
  Q3X_ASSERT(AItemsList, "iil");
  const Ptr<IQ3XInterfaceList> sorted = FSceneModelInfosFilter->Sort(AItemsList);
  ItemListUpdateBracket bracket(AListBox);
  const std::vector<std::string> words = BuildSearchWords(AFilterText, nullptr, FUnicodeSearchWords);
  ClearListBox(AListBox);

  const TQ3XGatewaySuffixes suffixes = GatewaySuffixes();
  // Decides the kind of a contact by the suffix of its address. The e-mail kind takes only
  // addresses with none of the three suffixes, so phone and room contacts stay out of it even when
  // their gateways are switched off.
  const auto typeTest = [&](const IQ3XUserInfosPtr& AUser) {
    const std::string email = AUser->GetEmail();
    const bool phone = EndsWithGatewaySuffix(email, suffixes.Phone);
    const bool sip = EndsWithGatewaySuffix(email, suffixes.Sip);
    const bool h323 = EndsWithGatewaySuffix(email, suffixes.H323);
    switch (AContactType) {
      case TContactType::eContactEmail:
        return !phone && !sip && !h323;
      case TContactType::eContactTel:
        return APSTN_enabled && phone;
      case TContactType::eContactRoomIP:
        return (AH323_enabled && h323) || (ASIP_enabled && sip);
      default:
        return false;
    }
  };

  const int32_t given = AItemsList->GetCount();
  int32_t rows = 0;
  const int32_t n = sorted ? sorted->GetCount() : 0;
  for (int32_t i = 0; i < n; ++i) {
    const IInterfacePtr object = sorted->Get(i);
    Q3X_ASSERT(object, "ii");
    const IQ3XUserInfosPtr user = As<IQ3XUserInfos>(object);
    bool matches = false;
    // Without words the filter is asked once with an empty text. With words, one match is enough,
    // so more words widen the result; the type test applies in both cases.
    if (words.empty())
      matches = FSceneModelInfosFilter->MatchFilter(object, "") && typeTest(user);
    else
      matches =
          std::any_of(words.begin(), words.end(),
                      [&](const std::string& w) { return FSceneModelInfosFilter->MatchFilter(object, w); }) &&
          typeTest(user);
    if (!matches) continue;
    FFmxSceneItemFactory->CreateItem(AListBox, object, AListener, IsUserEnabled(user, ADisabledItemsList),
                                     -1);
    ++rows;
    if (rows >= ItemListMaxRows && rows < given) {
      FFmxSceneItemFactory->CreateTooMuchItem(AListBox);
      break;
    }
  }
  // Also reached after the row limit was hit, so typed words can still add rows below the extra
  // row.
  if (!AAddNew || words.empty()) return;

  TQ3XUserInfosUtil util;
  const auto addRow = [&](const IQ3XUserInfosPtr& AUser) {
    FFmxSceneItemFactory->CreateItem(AListBox, AUser, AListener, IsUserEnabled(AUser, ADisabledItemsList),
                                     -1);
  };
  for (const std::string& word : words) {
    switch (AContactType) {
      case TContactType::eContactEmail: {
        // A known contact suppresses the new row only if the box has rows, and rows added for
        // earlier words count too. If the search left the box empty, the word gets its row even
        // though the contact is in the list.
        if (AListBox->count() > 0 && ItemListHasEmail(AItemsList, word)) break;
        addRow(IsValidEmail(word) ? util.CreateUserInfos(EQ3XUserType::REGISTERED, word, "", "")
                                  : ItemListInvalidWordUser(word, "RS_WrongEmail"));
        break;
      }
      case TContactType::eContactTel: {
        if (!APSTN_enabled) break;
        // Phone contacts are looked up by the encoded form of number plus suffix, whereas the new
        // user below gets the plain joined address, with the number as first name.
        if (AListBox->count() > 0 &&
            ItemListHasEmail(AItemsList, EncodeSpecialContactAddress(word + suffixes.Phone)))
          break;
        addRow(IsPhoneNumberAddress(word)
                   ? util.CreateUserInfos(EQ3XUserType::REGISTERED, word + suffixes.Phone, word,
                                          std::string(SpecialContactPhoneName))
                   : ItemListInvalidWordUser(word, "RS_WrongTel"));
        break;
      }
      case TContactType::eContactRoomIP: {
        bool sipFound = false, h323Found = false;
        // A room contact is recognized by the word as first name and the room kind as last name,
        // the same layout the new rows below use. The name comparison is exact, and the words are
        // already in lower case.
        for (int32_t i = 0; i < n && !(sipFound && h323Found); ++i) {
          IQ3XUserInfosPtr u;
          if (!Supports<IQ3XUserInfos>(sorted->Get(i), u) || u->GetFirstName() != word) continue;
          const std::string last = u->GetLastName();
          if (last == SpecialContactRoomSipName) sipFound = true;
          if (last == SpecialContactRoomH323Name) h323Found = true;
        }
        // Read once before either row is added. Otherwise the SIP row would make the box non-empty
        // and could hold back the H323 row; with an empty box and both gateways enabled, both rows
        // are offered.
        const bool empty = AListBox->count() == 0;
        if (ASIP_enabled && (empty || !sipFound))
          addRow(util.CreateUserInfos(EQ3XUserType::REGISTERED, word + suffixes.Sip, word,
                                      std::string(SpecialContactRoomSipName)));
        if (AH323_enabled && (empty || !h323Found))
          addRow(util.CreateUserInfos(EQ3XUserType::REGISTERED, word + suffixes.H323, word,
                                      std::string(SpecialContactRoomH323Name)));
        break;
      }
      default:
        break;
    }
  }
}

// ------------------------------------------------------------ the generic helper

TQ3XGenericItemListFmxSceneHelper::TQ3XGenericItemListFmxSceneHelper(
    const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor,
    const IQ3XFmxSceneItemFactoryPtr& AFmxSceneItemFactory,
    const Ptr<IQ3XSceneModelInfosFilter>& ASceneModelInfosFilter)
    : TQ3XItemListFmxSceneHelper(ADelayedObjectsDestructor, AFmxSceneItemFactory, ASceneModelInfosFilter) {
  // Makes UpdateContactListImpl build its search words with LowerCaseText instead of the A to Z
  // conversion.
  FUnicodeSearchWords = true;
}

void TQ3XGenericItemListFmxSceneHelper::UpdateContactList(
    ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
    const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
    const IQ3XFmxSceneItemClickListenerPtr& AListener, TContactType AContactType, bool ASIP_enabled,
    bool AH323_enabled, bool APSTN_enabled, bool AAddContact) {
  // Here AAddContact decides whether rows for unknown words are offered, whereas in the base class
  // it marks directory users as addable. Directory results have their own method below.
  UpdateContactListImpl(AListBox, AItemsList, ADisabledItemsList, AFilterText, AListener, AContactType,
                        ASIP_enabled, AH323_enabled, APSTN_enabled, AAddContact);
}

// Appends directory users below a heading without clearing the box, so it belongs after the
// contact fill. The entries are users already and are passed on as they are; others are skipped.
void TQ3XGenericItemListFmxSceneHelper::UpdateDirectoryContactList(
    ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
    const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const IQ3XFmxSceneItemClickListenerPtr& AListener) {
  if (!Ready()) return;
  ItemListUpdateBracket bracket(AListBox);
  if (!AItemsList || AItemsList->GetCount() == 0) return;
  FFmxSceneItemFactory->CreateItem(AListBox, MakeAs<IQ3XString, TQ3XString>(GetRSText("RSInDirectory")),
                                   nullptr, true, -1);
  const int32_t n = AItemsList->GetCount();
  for (int32_t i = 0; i < n; ++i) {
    IQ3XUserInfosPtr user;
    if (!Supports<IQ3XUserInfos>(AItemsList->Get(i), user)) continue;
    FFmxSceneItemFactory->CreateItem(AListBox, user, AListener, IsUserEnabled(user, ADisabledItemsList), -1);
  }
}

void TQ3XGenericItemListFmxSceneHelper::UpdateAttendeeList(
    ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
    const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const IQ3XFmxSceneItemClickListenerPtr& AListener) {
  if (!Ready()) return;
  Q3X_ASSERT(AListBox, "l");
  Q3X_ASSERT(AItemsList, "iil");
  // Reorders the caller's list, as in the base class. The comparator asks the entries for
  // IQ3XUserInfos, while the loop below uses them as IQ3XAttendeeInfos.
  AItemsList->Sort(MakeAs<IQ3XIntfComparator, TAttendeeAlphabeticalSort>());
  ItemListUpdateBracket bracket(AListBox);
  ClearListBox(AListBox);
  const int32_t given = AItemsList->GetCount();
  int32_t rows = 0;
  for (int32_t i = 0; i < given; ++i) {
    const IInterfacePtr object = AItemsList->Get(i);
    Q3X_ASSERT(object, "ii");
    const Ptr<IQ3XAttendeeInfos> attendee = As<IQ3XAttendeeInfos>(object);
    auto model = MakeAs<IQ3XSceneModelList, TQ3XSceneModelList>();
    // The attendee itself goes under the user key, and the moderator entry is set for every row
    // because the role comes from the attendee and needs no separate list.
    model->AddSceneModel(AttendeeUserInfosKey, attendee);
    model->AddSceneModel(AttendeeIsModeratorKey,
                         MakeAs<IQ3XBoolean, TQ3XBoolean>(attendee->HasRole(TQ3XRoleType::MODERATOR)));
    // The disabled test needs the attendee's user, since it compares by user id and address.
    FFmxSceneItemFactory->CreateItem(AListBox, model, AListener,
                                     IsUserEnabled(attendee->GetUserInfos(), ADisabledItemsList), -1);
    ++rows;
    if (rows >= ItemListMaxRows && rows < given) {
      FFmxSceneItemFactory->CreateTooMuchItem(AListBox);
      break;
    }
  }
}

}  // namespace q3x
