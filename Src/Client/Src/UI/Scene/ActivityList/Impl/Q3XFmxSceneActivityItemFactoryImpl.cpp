#include "Client/Src/UI/Scene/ActivityList/Impl/Q3XFmxSceneActivityItemFactoryImpl.h"

#include <algorithm>

#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxItemFactoryAlive.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "UI/Q3XFmxSceneUtil.h"

namespace q3x {

using namespace rest_activities;

std::string ActivityRowText(const Ptr<IActivity>& AActivity) {
  if (!AActivity) return {};
  const Ptr<IActivityData> data = AActivity->GetData();
  auto name = [](const Ptr<IActivityUser>& AUser) { return AUser ? AUser->GetFullName() : std::string(); };
  if (const auto m = Query<IMessageActivityData>(data)) return name(m->GetSender()) + ": " + m->GetMessage();
  if (const auto c = Query<IContactActivityData>(data)) return name(c->GetSender());
  if (const auto m = Query<IMeetingActivityData>(data))
    return m->GetSubject() + " - " + name(m->GetCreator());
  if (const auto r = Query<IRecordingActivityData>(data))
    return r->GetMeetingSubject() + " - " + name(r->GetMeetingCreator());
  if (const auto t = Query<ITranscriptionActivityData>(data))
    return t->GetMeetingSubject() + " - " + name(t->GetMeetingCreator());
  return AActivity->GetEntityUID();
}

namespace {

void FillActivityRow(ui::ListBoxItem* AItem, const IInterfacePtr& AItemInfos) {
  TFmxObjectHelper::SetIntf(AItem, AItemInfos);
  const Ptr<IActivity> activity = Query<IActivity>(AItemInfos);
  for (ui::Object* o : AItem->children()) {
    if (o->name() == "Background" || o->name() == "MenuButton") TFmxObjectHelper::SetIntf(o, AItemInfos);
    if (auto* label = dynamic_cast<ui::Label*>(o); label && o->name() == "Text")
      label->setText(ActivityRowText(activity));
    if (auto* marker = dynamic_cast<ui::Rectangle*>(o); marker && o->name() == "UnreadMarker")
      marker->setVisible(activity && !activity->IsRead());
  }
}

}  // namespace

void TQ3XFmxSceneActivityItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                                 const IQ3XFmxSceneItemClickListenerPtr& AListener,
                                                 bool AIsEnabled, int32_t AInsertIndex) {
  using ui::Align;
  auto* item = new TListBoxItemFactoryAlive(AListBox, IQ3XFmxSceneItemFactoryPtr(this));
  item->setSize({std::max(1.f, AListBox->width()), kActivityRowHeight});
  item->setEnabled(AIsEnabled);
  auto* background = NewControl<ui::Panel>(item, item, "Background", Align::Contents);
  background->setHitTest(true);
  // The rows reach the listener through the factory, which they keep alive
  // and which drops it when it is finalized: a row never holds the view.
  if (AListener) FListener = AListener;
  background->onClick = [this](ui::Control* ASender) {
    if (FListener) DispatchItemClick(FListener, ASender, 0);
  };
  auto* marker = NewControl<ui::Rectangle>(item, item, "UnreadMarker", Align::Left);
  marker->setWidth(6);
  marker->setFillColor(0xFF2B7BE8);
  auto* menu = NewControl<ui::Layout>(item, item, "PopupMenu", Align::Right);
  menu->setWidth(40);
  auto* menuButton = NewControl<ui::Button>(item, menu, "MenuButton", Align::Client);
  menuButton->setText("...");
  menuButton->onClick = [this](ui::Control* ASender) {
    if (FListener) DispatchItemClick(FListener, ASender, kActivityRowMenuControl);
  };
  auto* text = NewControl<ui::Label>(item, item, "Text", Align::Client);
  text->setMargins({12, 0, 0, 0});
  text->setTrimming(true);
  FillActivityRow(item, AItemInfos);
  TFmxObjectHelper::SetIntf(menuButton, AItemInfos);
  AListBox->insertItem(item, AInsertIndex);
}

void TQ3XFmxSceneActivityItemFactory::UpdateItem(ui::ListBox* AListBox, int32_t AIndex,
                                                 const IInterfacePtr& AItemInfos,
                                                 const IQ3XFmxSceneItemClickListenerPtr&, bool AIsEnabled) {
  ui::ListBoxItem* item = AListBox->item(AIndex);
  if (!item) return;
  item->setEnabled(AIsEnabled);
  FillActivityRow(item, AItemInfos);
  for (ui::Object* o : item->children())
    if (o->name() == "PopupMenu")
      for (ui::Object* b : o->children()) TFmxObjectHelper::SetIntf(b, AItemInfos);
}

void TQ3XFmxSceneActivityItemFactory::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FListener.reset();
}

void TQ3XFmxSceneActivityItemFactory::RemoveAndFinalizeItem(ui::ListBoxItem* AItem) {
  RemoveAndFinalizeListItem(AItem);
}

}  // namespace q3x
