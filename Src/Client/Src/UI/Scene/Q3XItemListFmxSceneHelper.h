// Turns a list of model objects into the rows of a scene's list: the items
// of a list box, or the rows of an HTML table in a Cross document. Rows are
// made, refreshed and removed by an item factory; a scene-model filter
// gives their order and matches them against the filter text. At most 200
// rows come from model objects, then one "too many" row closes the list.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Client/Src/UI/Scene/Q3XSceneKitModels.h"
#include "Packages/Utils/Q3XInterfaceList.h"

namespace q3x {

enum class TQ3XItemListOperation : uint8_t { New, Add, Insert, Update, Delete };

// Scene-model keys of an attendee row.
inline constexpr const char* AttendeeUserInfosKey = "attendeeUserInfos";
inline constexpr const char* AttendeeIsModeratorKey = "attendeeIsModerator";

inline constexpr int32_t ItemListMaxRows = 200;
inline constexpr int32_t HtmlTableRowCount = 200;

// The rows both item-list helpers make the same way.
struct IQ3XItemListRows : virtual IInterface {
  Q3X_INTERFACE(IQ3XItemListRows, IInterface, "{C02F803E-F843-4DA3-94CD-46CCC81049EC}")
  // Rebuilds the list box: the sorted objects that match AFilterText, an
  // object disabled when ADisabledItemsList holds that very object. Rows of a
  // factory that refills its items (IQ3XFmxSceneItemRefill) take the new
  // objects in place.
  virtual void UpdateList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                          const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
                          const IQ3XFmxSceneItemClickListenerPtr& AListener) = 0;
  // One change at AIndex for every object of AItemsList, in list order.
  virtual void UpdatePaginedList(ui::ListBox* AListBox, TQ3XItemListOperation AOperation, int32_t AIndex,
                                 const Ptr<IQ3XInterfaceList>& AItemsList,
                                 const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                 const IQ3XFmxSceneItemClickListenerPtr& AListener) = 0;
  // How many leading rows (conversation messages of equal ids) need no redraw.
  virtual int32_t GetUpdateIndexHtmlTable(const Ptr<IQ3XInterfaceList>& AOldItemsList,
                                          const Ptr<IQ3XInterfaceList>& ANewItemsList) = 0;
  // Shows the last 200 matching objects in rows "item_0" on, in one change
  // batch; rows no longer filled are hidden.
  virtual void UpdateHtmlTable(const Ptr<ICrossDocument>& AHtmlDocument, const Ptr<ICrossElement>& AHtmlItems,
                               const Ptr<ICrossElement>& AHtmlItemTemplate,
                               TCrossProcParamList& AProcParamList, const Ptr<IQ3XInterfaceList>& AItemsList,
                               bool ARebuildNeeded, const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                               const std::string& AFilterText,
                               const IQ3XFmxSceneItemClickListenerPtr& AListener) = 0;
  // Removes every row's event binding and frees the bindings.
  virtual void ClearHtmlTable(const Ptr<ICrossDocument>& AHtmlDocument, const Ptr<ICrossElement>& AHtmlItems,
                              TCrossProcParamList& AProcParamList) = 0;
  virtual void ApplyStyle2Items(ui::ListBox* AListbox, const std::string& AStylename) = 0;
};

struct IQ3XItemListFmxSceneHelper : virtual IQ3XItemListRows {
  Q3X_INTERFACE(IQ3XItemListFmxSceneHelper, IQ3XItemListRows, "{97BFC664-181E-4F88-A652-C378A1AEFAFF}")
  // The contacts matching the search words and the contact type; with
  // ADirectory_enabled the directory results in AItemsList instead.
  virtual void UpdateContactList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                 const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                 const std::string& AFilterText,
                                 const IQ3XFmxSceneItemClickListenerPtr& AListener, TContactType AContactType,
                                 bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                                 bool ADirectory_enabled, bool AAddContact) = 0;
  // The same contact rows, then rows for the typed addresses.
  virtual void UpdateContactListOrAddNew(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                         const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                         const std::string& AFilterText,
                                         const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                         TContactType AContactType, bool ASIP_enabled, bool AH323_enabled,
                                         bool APSTN_enabled) = 0;
  // The users in alphabetical order (AItemsList is reordered in place).
  virtual void UpdateAttendeeList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                  const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                  const Ptr<IQ3XInterfaceList>& AModeratorList,
                                  const IQ3XFmxSceneItemClickListenerPtr& AListener) = 0;
};
using IQ3XItemListFmxSceneHelperPtr = Ptr<IQ3XItemListFmxSceneHelper>;

}  // namespace q3x
