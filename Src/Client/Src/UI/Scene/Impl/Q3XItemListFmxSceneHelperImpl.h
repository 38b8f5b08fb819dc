// The item-list helper over a delayed objects destructor, an item factory
// and a scene-model filter; it keeps no other state between calls.
#pragma once

#include "Client/Src/UI/Scene/Q3XItemListFmxSceneHelper.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "Packages/Utils/Q3XSceneModel.h"
#include "UI/Q3XDelayedObjectsDestructor.h"
#include "WebServices/Q3XUserInfos.h"

namespace q3x {

// The attendee order: full names without symbols, controls and the like
// (emoji among them), by the collation of the user's locale.
class TAttendeeAlphabeticalSort : public TInterfacedObject, public virtual IQ3XIntfComparator {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XIntfComparator)
  int32_t Compare(const IInterfacePtr& AItem1, const IInterfacePtr& AItem2) override;
  // The name as compared: only letters, marks, numbers, punctuation,
  // currency symbols and space separators remain.
  static std::string SortableName(std::string_view AFullName);
};

// A user is enabled unless its address equals (ASCII case ignored) the
// e-mail of a user of ADisabledItemsList; a user made from typed text (id
// 0) is compared by the special-contact form of its address.
bool IsUserEnabled(const IQ3XUserInfosPtr& AUser, const Ptr<IQ3XInterfaceList>& ADisabledItemsList);

class TQ3XItemListFmxSceneHelper : public TFinalizableInterfacedObject,
                                   public virtual IQ3XItemListFmxSceneHelper {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XItemListFmxSceneHelper)
  TQ3XItemListFmxSceneHelper(const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor,
                             const IQ3XFmxSceneItemFactoryPtr& AFmxSceneItemFactory,
                             const Ptr<IQ3XSceneModelInfosFilter>& ASceneModelInfosFilter);

  void Finalize() override;

  void UpdateList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                  const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener) override;
  void UpdatePaginedList(ui::ListBox* AListBox, TQ3XItemListOperation AOperation, int32_t AIndex,
                         const Ptr<IQ3XInterfaceList>& AItemsList,
                         const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                         const IQ3XFmxSceneItemClickListenerPtr& AListener) override;
  int32_t GetUpdateIndexHtmlTable(const Ptr<IQ3XInterfaceList>& AOldItemsList,
                                  const Ptr<IQ3XInterfaceList>& ANewItemsList) override;
  void UpdateHtmlTable(const Ptr<ICrossDocument>& AHtmlDocument, const Ptr<ICrossElement>& AHtmlItems,
                       const Ptr<ICrossElement>& AHtmlItemTemplate, TCrossProcParamList& AProcParamList,
                       const Ptr<IQ3XInterfaceList>& AItemsList, bool ARebuildNeeded,
                       const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
                       const IQ3XFmxSceneItemClickListenerPtr& AListener) override;
  void ClearHtmlTable(const Ptr<ICrossDocument>& AHtmlDocument, const Ptr<ICrossElement>& AHtmlItems,
                      TCrossProcParamList& AProcParamList) override;
  void UpdateContactList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                         const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
                         const IQ3XFmxSceneItemClickListenerPtr& AListener, TContactType AContactType,
                         bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled, bool ADirectory_enabled,
                         bool AAddContact) override;
  void UpdateContactListOrAddNew(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                 const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                 const std::string& AFilterText,
                                 const IQ3XFmxSceneItemClickListenerPtr& AListener, TContactType AContactType,
                                 bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled) override;
  void UpdateAttendeeList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                          const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                          const Ptr<IQ3XInterfaceList>& AModeratorList,
                          const IQ3XFmxSceneItemClickListenerPtr& AListener) override;
  void ApplyStyle2Items(ui::ListBox* AListbox, const std::string& AStylename) override;

  // The search words of a contact-search text (see UpdateContactList); only
  // A to Z are lowered unless AUnicodeLowerCase.
  static std::vector<std::string> BuildSearchWords(const std::string& AFilterText, bool* AAngleFlag = nullptr,
                                                   bool AUnicodeLowerCase = false);

 protected:
  bool Ready() const { return FDelayedObjectsDestructor && FFmxSceneItemFactory; }
  void ClearListBox(ui::ListBox* AListBox);
  // Detaches the items from AFirst on, the last first, and frees them later.
  void RemoveItemsFrom(ui::ListBox* AListBox, int32_t AFirst);
  void UpdateContactListImpl(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                             const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
                             const IQ3XFmxSceneItemClickListenerPtr& AListener, TContactType AContactType,
                             bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled, bool AAddNew);
  void AddDirectoryRows(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                        const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                        const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AAddContact);

  Ptr<IQ3XDelayedObjectsDestructor> FDelayedObjectsDestructor;
  IQ3XFmxSceneItemFactoryPtr FFmxSceneItemFactory;
  Ptr<IQ3XSceneModelInfosFilter> FSceneModelInfosFilter;
  // Search words lowered by the Unicode case rules (the generic helper).
  bool FUnicodeSearchWords = false;
};

}  // namespace q3x
