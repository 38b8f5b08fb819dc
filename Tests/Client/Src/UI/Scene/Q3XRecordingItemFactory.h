// An item factory for tests: it makes plain factory-kept items (owned by
// the list box when OwnedByList is set; the infos attached, a clickable "Background" child carrying them
// too), records every call, and writes HTML rows with the message text escaped.
#pragma once

#include <string>
#include <vector>

#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxItemFactoryAlive.h"
#include "Client/Src/UI/Scene/Q3XSceneKitModels.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XFinalizableInterfacedObject.h"
#include "WebServices/Q3XSoapRuntime.h"

namespace q3x::scene_kit_test {

struct TFactoryCall {
  std::string Op;  // "create", "update", "toomuch", "remove", "html"
  // Holds a reference, so the infos of a past call can still be compared after their item is gone.
  IInterfacePtr Infos;
  bool Enabled = true;
  // The insert index for "create" and the row for "update"; -1 for the other operations, which
  // have no index.
  int32_t Index = -1;
};

// A conversation message whose text comes from another participant.
class TTestMessage : public TInterfacedObject, public virtual IQ3XConversationMessageInfos {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XConversationMessageInfos)
  TTestMessage(int64_t AId, std::string AText) : FId(AId), FText(std::move(AText)) {}
  int64_t GetMessageId() override { return FId; }
  int64_t GetConversationId() override { return 1; }
  std::string GetMessage() override { return FText; }
  TDateTime GetDate() override { return TDateTime{}; }
  bool GetIsRead() override { return true; }
  std::string GetSenderEmail() override { return "peer@example.org"; }
  std::string GetSenderName() override { return "Peer"; }
  std::string GetUsersName() override { return "Peer"; }
  std::string GetConversationName() override { return "Chat"; }
  const std::string& Text() const { return FText; }

 private:
  int64_t FId;
  std::string FText;
};

class TRecordingItemFactory : public TFinalizableInterfacedObject, public virtual IQ3XFmxSceneItemFactory {
 public:
  Q3X_IMPLEMENTS(TFinalizableInterfacedObject, IQ3XFmxSceneItemFactory)

  void CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr& AListener, bool AIsEnabled,
                  int32_t AInsertIndex) override {
    // Written before the list is touched, so a call is on record whatever becomes of the item.
    Calls.push_back({"create", AItemInfos, AIsEnabled, AInsertIndex});
    // One listener serves all rows. The click handler below reads FListener when the click comes,
    // so older rows report to the latest listener given. A null argument keeps the previous one.
    if (AListener) FListener = AListener;
    auto* item =
        new TListBoxItemFactoryAlive(OwnedByList ? AListBox : nullptr, IQ3XFmxSceneItemFactoryPtr(this));
    item->setHeight(20);
    item->setEnabled(AIsEnabled);
    TFmxObjectHelper::SetIntf(item, AItemInfos);
    // Owned by the item and therefore freed with it.
    auto* background = new ui::Button(item);
    background->setName("Background");
    background->setParent(item);
    background->setBounds({0, 0, 180, 20});
    // The click is dispatched with the background as sender, so it has to carry the infos itself;
    // those on the item would not be found on it.
    TFmxObjectHelper::SetIntf(background, AItemInfos);
    background->onClick = [this](ui::Control* ASender) { DispatchItemClick(FListener, ASender, 0); };
    AListBox->insertItem(item, AInsertIndex);
  }
  void UpdateItem(ui::ListBox* AListBox, int32_t AIndex, const IInterfacePtr& AItemInfos,
                  const IQ3XFmxSceneItemClickListenerPtr&, bool AIsEnabled) override {
    Calls.push_back({"update", AItemInfos, AIsEnabled, AIndex});
    ui::ListBoxItem* item = AListBox->item(AIndex);
    // An index without an item changes nothing, but the call has been recorded already.
    if (!item) return;
    item->setEnabled(AIsEnabled);
    TFmxObjectHelper::SetIntf(item, AItemInfos);
  }
  std::string CreateHtmlItem(const IInterfacePtr& AItemInfos, const Ptr<ICrossElement>&,
                             const std::string& ABaseClassId, bool AIsEnabled,
                             TCrossProcParamList& AProcParamList) override {
    Calls.push_back({"html", AItemInfos, AIsEnabled, -1});
    // Infos of another class give a null pointer here, and the row then shows an empty text.
    auto* message = dynamic_cast<TTestMessage*>(AItemInfos.get());
    // Code 42 tells a click on an HTML row apart from one on a list box item, which reports 0.
    AProcParamList.push_back(CreateHtmlItemClickListener(ABaseClassId, AItemInfos, 42));
    // Texts of the model are escaped: they come from other participants.
    return "<div class=\"msg " + GetDisabledCssClass(AIsEnabled) + "\">" +
           soap::XmlEscape(message ? message->Text() : "") + "</div>";
  }
  // The row gets no infos and no clickable child, and it has no owner even when OwnedByList is
  // set.
  void CreateTooMuchItem(ui::ListBox* AListBox) override {
    Calls.push_back({"toomuch", nullptr, true, -1});
    auto* item = new TListBoxItemFactoryAlive(nullptr, IQ3XFmxSceneItemFactoryPtr(this));
    item->setName("tooMuch");
    AListBox->addItem(item);
  }
  void RemoveAndFinalizeItem(ui::ListBoxItem* AItem) override {
    // The infos are read before the item is finalized, while they are still attached.
    Calls.push_back({"remove", TFmxObjectHelper::GetIntf(AItem), true, -1});
    RemoveAndFinalizeListItem(AItem);
  }
  void Finalize() override {
    TFinalizableInterfacedObject::Finalize();
    // Lets go of the listener so that factory and listener cannot keep each other alive. Clicks
    // dispatched later find no listener.
    FListener = nullptr;
  }

  int Count(const std::string& AOp) const {
    int n = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching calls.
    for (const auto& c : Calls) n += c.Op == AOp;
    return n;
  }

  std::vector<TFactoryCall> Calls;
  bool OwnedByList = false;
  IQ3XFmxSceneItemClickListenerPtr FListener;
};

}  // namespace q3x::scene_kit_test
