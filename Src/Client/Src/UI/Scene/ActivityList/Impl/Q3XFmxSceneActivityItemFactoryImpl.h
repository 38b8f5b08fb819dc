// The rows of the activity list until the rows of the shared activity
// actions come: one line of plain text (what the activity is about and who
// it comes from), the read state as a marker, and the row's menu element
// "PopupMenu" whose button sends the clicked-control number 3. A click on
// the row's background sends 0.
#pragma once

#include <string>

#include "Client/Src/UI/Scene/Q3XFmxSceneItem.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "WebServices/RESTActivities.h"

namespace q3x {

inline constexpr int32_t kActivityRowMenuControl = 3;
inline constexpr float kActivityRowHeight = 70;

// The row's text: kind-specific, never markup.
std::string ActivityRowText(const Ptr<rest_activities::IActivity>& AActivity);

class TQ3XFmxSceneActivityItemFactory : public TFinalizableInterfacedObject, public IQ3XFmxSceneItemFactory {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFmxSceneItemFactory)
  void CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled,
                  int32_t AInsertIndex) override;
  void UpdateItem(ui::ListBox* AListBox, int32_t AIndex, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled) override;
  std::string CreateHtmlItem(const IInterfacePtr&, const Ptr<ICrossElement>&, const std::string&, bool,
                             TCrossProcParamList&) override {
    return {};
  }
  void CreateTooMuchItem(ui::ListBox*) override {}
  void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) override;
  void Finalize() override;

 private:
  IQ3XFmxSceneItemClickListenerPtr FListener;
};

}  // namespace q3x
