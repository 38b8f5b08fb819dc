// The generic item-list helper: the item-list helper's rows under the
// generic interface, with its own contact, directory and attendee fills.
#pragma once

#include "Client/Src/UI/Scene/Impl/Q3XItemListFmxSceneHelperImpl.h"
#include "Client/Src/UI/Scene/Q3XGenericItemListFmxSceneHelper.h"

namespace q3x {

class TQ3XGenericItemListFmxSceneHelper : public TQ3XItemListFmxSceneHelper,
                                          public virtual IQ3XGenericItemListFmxSceneHelper {
 public:
  // Answers to its own interface only, not to that of the item-list helper.
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XGenericItemListFmxSceneHelper)
  TQ3XGenericItemListFmxSceneHelper(const Ptr<IQ3XDelayedObjectsDestructor>& ADelayedObjectsDestructor,
                                    const IQ3XFmxSceneItemFactoryPtr& AFmxSceneItemFactory,
                                    const Ptr<IQ3XSceneModelInfosFilter>& ASceneModelInfosFilter);

  void UpdateList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                  const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener) override {
    TQ3XItemListFmxSceneHelper::UpdateList(AListBox, AItemsList, ADisabledItemsList, AFilterText, AListener);
  }
  void UpdatePaginedList(ui::ListBox* AListBox, TQ3XItemListOperation AOperation, int32_t AIndex,
                         const Ptr<IQ3XInterfaceList>& AItemsList,
                         const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                         const IQ3XFmxSceneItemClickListenerPtr& AListener) override {
    TQ3XItemListFmxSceneHelper::UpdatePaginedList(AListBox, AOperation, AIndex, AItemsList,
                                                  ADisabledItemsList, AListener);
  }
  int32_t GetUpdateIndexHtmlTable(const Ptr<IQ3XInterfaceList>& AOldItemsList,
                                  const Ptr<IQ3XInterfaceList>& ANewItemsList) override {
    return TQ3XItemListFmxSceneHelper::GetUpdateIndexHtmlTable(AOldItemsList, ANewItemsList);
  }
  void UpdateHtmlTable(const Ptr<ICrossDocument>& AHtmlDocument, const Ptr<ICrossElement>& AHtmlItems,
                       const Ptr<ICrossElement>& AHtmlItemTemplate, TCrossProcParamList& AProcParamList,
                       const Ptr<IQ3XInterfaceList>& AItemsList, bool ARebuildNeeded,
                       const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
                       const IQ3XFmxSceneItemClickListenerPtr& AListener) override {
    TQ3XItemListFmxSceneHelper::UpdateHtmlTable(AHtmlDocument, AHtmlItems, AHtmlItemTemplate, AProcParamList,
                                                AItemsList, ARebuildNeeded, ADisabledItemsList, AFilterText,
                                                AListener);
  }
  void ClearHtmlTable(const Ptr<ICrossDocument>& AHtmlDocument, const Ptr<ICrossElement>& AHtmlItems,
                      TCrossProcParamList& AProcParamList) override {
    TQ3XItemListFmxSceneHelper::ClearHtmlTable(AHtmlDocument, AHtmlItems, AProcParamList);
  }
  void ApplyStyle2Items(ui::ListBox* AListbox, const std::string& AStylename) override {
    TQ3XItemListFmxSceneHelper::ApplyStyle2Items(AListbox, AStylename);
  }

  void UpdateContactList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                         const Ptr<IQ3XInterfaceList>& ADisabledItemsList, const std::string& AFilterText,
                         const IQ3XFmxSceneItemClickListenerPtr& AListener, TContactType AContactType,
                         bool ASIP_enabled, bool AH323_enabled, bool APSTN_enabled,
                         bool AAddContact) override;
  void UpdateDirectoryContactList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                                  const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                                  const IQ3XFmxSceneItemClickListenerPtr& AListener) override;
  void UpdateAttendeeList(ui::ListBox* AListBox, const Ptr<IQ3XInterfaceList>& AItemsList,
                          const Ptr<IQ3XInterfaceList>& ADisabledItemsList,
                          const IQ3XFmxSceneItemClickListenerPtr& AListener) override;

 private:
  // The item-list helper's forms of these two stay out of reach.
  using TQ3XItemListFmxSceneHelper::UpdateAttendeeList;
  using TQ3XItemListFmxSceneHelper::UpdateContactList;
};

}  // namespace q3x
