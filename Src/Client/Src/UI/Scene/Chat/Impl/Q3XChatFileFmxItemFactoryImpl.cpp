#include "Client/Src/UI/Scene/Chat/Impl/Q3XChatFileFmxItemFactoryImpl.h"

#include <algorithm>
#include <vector>

#include "Client/Src/UI/Scene/Impl/Q3XSceneItemFactoriesCommon.h"
#include "Client/Src/UI/Scene/Q3XFmxObjectIntf.h"
#include "Client/Src/UI/Scene/Q3XFmxSceneItemFactoryUtil.h"
#include "Client/Src/UI/Scene/Q3XListBoxItemFactoryAlive.h"
#include "Packages/UI/Q3XUIStyledControl.h"
#include "Packages/UI/Q3XUITextLayout.h"
#include "Packages/UI/Q3XUIWidgets.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XFormat.h"
#include "Packages/Utils/Q3XLang.h"
#include "UI/Q3XFMXHelper.h"
#include "UI/Q3XStylesHelper.h"

namespace q3x {

namespace chat_file_rows_detail {

constexpr const char* kSenderStyle = "chatfile_sender_listboxitemstyle";
constexpr const char* kReceiverStyle = "chatfile_receiver_listboxitemstyle";
constexpr const char* kReceiverEntryStyle = "accepted_receivers_item";
constexpr float kCreatedHeight = 50;
constexpr float kStatusHeight = 45;
constexpr float kReceiverTextsHeight = 115;
constexpr float kSenderTextsHeight = 110;
constexpr float kReceiverEntryHeight = 24;
constexpr float kButtonHeight = 35;

Ptr<IQ3XFileTransfer> TransferOf(const ui::Object* AObject) {
  return Query<IQ3XFileTransfer>(TFmxObjectHelper::GetIntf(AObject));
}

bool ShowsCancel(TQ3XFileTransferType AType, TQ3XFileTransferState AState) {
  return AType == ftSender ? AState == ftCountdown || AState == ftTransferring
                           : AState == ftAccepted || AState == ftTransferring;
}

void Show(ui::Control* AControl, bool AVisible) {
  if (AControl) AControl->setVisible(AVisible);
}

std::string SizeText(int64_t ABytes) { return FormatSize(ABytes, "%s %s"); }

}  // namespace chat_file_rows_detail

using namespace chat_file_rows_detail;

TQ3XChatFileRowHeights ChatFileRowHeights(TQ3XFileTransferType AType, TQ3XFileTransferState AState,
                                          size_t AAcceptedReceivers) {
  TQ3XChatFileRowHeights h;
  if (AType == ftReceiver) {
    h.Status = kStatusHeight;
    h.Row = h.Status + kReceiverTextsHeight;
  } else {
    const auto n = static_cast<float>(AAcceptedReceivers);
    h.Receivers = kReceiverEntryHeight * n + (AAcceptedReceivers > 0 ? 10 : 0);
    h.Status = h.Receivers + kStatusHeight;
    h.Row = h.Status + kSenderTextsHeight;
  }
  if (AState == ftError && AType == ftSender) h.Row += kButtonHeight;
  if (ShowsCancel(AType, AState)) h.Row += kButtonHeight;
  if (AState == ftCountdown && AType == ftReceiver) h.Row += kButtonHeight;
  return h;
}

void TQ3XChatFileFmxItemFactory::Finalize() {
  TFinalizableInterfacedObject::Finalize();
  FClickListener.reset();
}

ui::ListBoxItem* TQ3XChatFileFmxItemFactory::CreateFileItem(ui::ListBox* AListBox, bool ASender) {
  auto* item = new TListBoxItemFactoryAlive(AListBox, IQ3XFmxSceneItemFactoryPtr(this));
  item->setSize({std::max(1.f, AListBox ? AListBox->width() : 1.f), kCreatedHeight});
  item->setStyleLookup(ASender ? kSenderStyle : kReceiverStyle);
  if (AListBox) AListBox->addItem(item);
  return item;
}

void TQ3XChatFileFmxItemFactory::CreateItem(ui::ListBox* AListBox, const IInterfacePtr& AItemInfos,
                                            const IQ3XFmxSceneItemClickListenerPtr& AListener, bool,
                                            int32_t) {
  const Ptr<IQ3XFileTransfer> transfer = Query<IQ3XFileTransfer>(AItemInfos);
  Q3X_ASSERT(transfer, "cm");
  FClickListener = AListener;
  if (!AListBox) return;
  const std::string uuid = transfer->GetUUID();
  ui::ListBoxItem* item = nullptr;
  for (int i = 0; i < AListBox->count() && !item; ++i) {
    const Ptr<IQ3XFileTransfer> shown = TransferOf(AListBox->item(i));
    if (shown && shown->GetUUID() == uuid) item = AListBox->item(i);
  }
  const bool created = !item;
  if (created) item = CreateFileItem(AListBox, transfer->GetType() == ftSender);
  TFmxObjectHelper::SetIntf(item, transfer);
  item->onApplyStyleLookup = [this](ui::Control* ASender) { ApplyFileStyle(ASender); };
  item->applyStyleLookup();
  RenderFileItem(item, transfer);
  // A row drawn anew keeps its place: the list scrolls only for a new one.
  if (created) ScrollToBottom(AListBox);
}

void TQ3XChatFileFmxItemFactory::ApplyFileStyle(ui::Control* ASender) {
  Q3X_ASSERT(ASender, "s");
  auto* item = dynamic_cast<ui::ListBoxItem*>(ASender);
  Q3X_ASSERT(item, "i");
  const Ptr<IQ3XFileTransfer> transfer = TransferOf(item);
  Q3X_ASSERT(transfer, "cm");
  RenderFileItem(item, transfer);
}

void TQ3XChatFileFmxItemFactory::Clickable(ui::ListBoxItem* AItem, const char* AName,
                                           const Ptr<IQ3XFileTransfer>& ATransfer, int32_t ACode) {
  ui::Control* control = AItem->findStyleResource<ui::Control>(AName);
  if (!control) return;
  TFmxObjectHelper::SetIntf(control, ATransfer);
  control->setHitTest(true);
  control->onClick = [this, ACode](ui::Control* ASender) {
    DispatchItemClick(FClickListener, ASender, ACode);
  };
}

void TQ3XChatFileFmxItemFactory::RenderFileItem(ui::ListBoxItem* AItem, const Ptr<IQ3XFileTransfer>& T) {
  const TQ3XFileTransferType type = T->GetType();
  const TQ3XFileTransferState state = T->GetState();
  const bool sender = type == ftSender;

  // 1. The texts.
  if (auto* name = AItem->findStyleResource<ui::Label>("SenderName")) {
    name->setText(T->GetSenderNickName());
    double width = 0;
    if (TQ3XStylesHelper* styles = GlobalStylesHelper())
      width = styles->GetControlWidth(name, 14, ui::fsBold);
    if (width <= 0) width = ui::GetTextWidth(*name, T->GetSenderNickName());
    name->setWidth(static_cast<float>(width) + 12);
  }
  AItem->stylesData["FileName"] = T->GetFilename();
  AItem->stylesData["Size"] = SizeText(T->GetSize());
  AItem->stylesData["Date"] = FormatDateTime(GetRSText("RSTimeFormat"), T->GetTime());

  // 2. The heights without buttons.
  const std::vector<std::string> receivers =
      sender ? T->GetReceiverNickNameList() : std::vector<std::string>{};
  const TQ3XChatFileRowHeights base = ChatFileRowHeights(type, ftComplete, receivers.size());
  float rowHeight = base.Row;

  // 3. Clicks on the name and the folder.
  Clickable(AItem, "FileName", T, cChatFileClickName);
  Clickable(AItem, "Size", T, cChatFileClickName);
  Clickable(AItem, "folder_icon", T, cChatFileClickFolder);
  ui::Control* folder = AItem->findStyleResource<ui::Control>("folder_icon");
  if (folder && !sender) folder->setVisible(state == ftComplete || state == ftAlreadyExists);
  if (!folder || !folder->visible())
    if (auto* fileName = AItem->findStyleResource<ui::Control>("FileName")) {
      ui::Bounds margins = fileName->margins();
      margins.right = 10;
      fileName->setMargins(margins);
    }

  // 4. The status area.
  ui::Control* errorLayout = AItem->findStyleResource<ui::Control>("error_layout");
  ui::Control* countdownLayout = AItem->findStyleResource<ui::Control>("countdown_layout");
  ui::Control* progressLayout = AItem->findStyleResource<ui::Control>("progressbar_layout");
  ui::Control* progressBar = AItem->findStyleResource<ui::Control>("progressbar");
  ui::Control* completeLayout = AItem->findStyleResource<ui::Control>("complete_layout");
  ui::Control* cancelLayout = AItem->findStyleResource<ui::Control>("cancel_layout");
  ui::Control* status = AItem->findStyleResource<ui::Control>("chatfile_sender_status");
  if (errorLayout && countdownLayout && progressLayout && progressBar && completeLayout && cancelLayout &&
      status) {
    for (ui::Control* c : {progressLayout, errorLayout, countdownLayout, cancelLayout, completeLayout})
      Show(c, false);
    ui::Control* acceptLayout = nullptr;
    ui::Control* resendLayout = nullptr;
    if (!sender) {
      acceptLayout = AItem->findStyleResource<ui::Control>("accept_layout");
      Q3X_ASSERT(acceptLayout, "LLayoutAccept");
      acceptLayout->setVisible(false);
    } else {
      resendLayout = AItem->findStyleResource<ui::Control>("resend_layout");
      Q3X_ASSERT(resendLayout, "LLayoutReSend");
      resendLayout->setVisible(false);
    }
    if (state == ftError) {
      Show(errorLayout, true);
      AItem->stylesData["Error"] = T->GetError();
      if (sender) {
        Show(resendLayout, true);
        AItem->stylesData["resend_label"] = GetRSText("RSReSend");
        Clickable(AItem, "ReSend", T, cChatFileClickReSend);
        rowHeight += kButtonHeight;
      }
    }
    if (ShowsCancel(type, state)) {
      Show(cancelLayout, true);
      rowHeight += kButtonHeight;
      Clickable(AItem, "Cancel", T, cChatFileClickCancel);
      AItem->stylesData["cancel_label"] = GetRSText("RS_MessageButtonTextCancel");
    }
    if (state == ftCountdown) {
      Show(countdownLayout, true);
      AItem->stylesData["Countdown"] = Format(GetRSText("RSCountdown"), T->GetCountdown());
      if (!sender) {
        Show(acceptLayout, true);
        AItem->stylesData["download_label"] = GetRSText("RSDownload");
        rowHeight += kButtonHeight;
        Clickable(AItem, "Accept", T, cChatFileClickAccept);
      }
    }
    if (!sender && state == ftAccepted) {
      Show(progressLayout, true);
      AItem->stylesData["progressbar_label"] = Format(GetRSText("RSTransferWaiting"), T->GetCountdown());
      progressBar->setWidth(0);
    }
    if (state == ftTransferring) {
      Show(progressLayout, true);
      AItem->stylesData["progressbar_label"] =
          Format(GetRSText("RSTransferProgress"), SizeText(T->GetBitRate()) + "/s");
      const ui::Control* container = progressLayout->parentControl();
      const float full = container ? container->width() : progressLayout->width();
      const int32_t percent = std::clamp(T->GetPercentDone(), 0, 100);
      progressBar->setWidth(static_cast<float>(percent) * full / 100.f);
    }
    if (state == ftComplete || state == ftAlreadyExists) {
      Show(completeLayout, true);
      AItem->stylesData["complete_label"] =
          GetRSText(state == ftComplete ? "RSTransferComplete" : "RSFileAlreadyAvailable");
    }
    status->setHeight(base.Status);
    if (sender)
      if (auto* list = AItem->findStyleResource<ui::Control>("receivers_layout")) {
        list->setHeight(base.Receivers);
        const std::vector<ui::Object*> old = list->children();
        for (ui::Object* child : old) delete child;
        for (const std::string& nick : receivers) {
          auto* entry = new ui::StyledControl(list);
          entry->setParent(list);
          entry->setAlign(ui::Align::Bottom);
          entry->setHeight(kReceiverEntryHeight);
          entry->setStyleLookup(kReceiverEntryStyle);
          entry->stylesData["receivers_name"] = nick;
        }
      }
  }

  // 5. The row's height.
  AItem->setHeight(rowHeight);
}

void TQ3XChatFileFmxItemFactory::UpdateItem(ui::ListBox*, int32_t, const IInterfacePtr&,
                                            const IQ3XFmxSceneItemClickListenerPtr&, bool) {}

std::string TQ3XChatFileFmxItemFactory::CreateHtmlItem(const IInterfacePtr&, const Ptr<ICrossElement>&,
                                                       const std::string&, bool, TCrossProcParamList&) {
  return scene_item_factories::NotImplementedHtml;
}

void TQ3XChatFileFmxItemFactory::CreateTooMuchItem(ui::ListBox* AListBox) {
  if (!AListBox) return;
  ui::ListBoxItem* item = CreateFileItem(AListBox, false);
  item->applyStyleLookup();
  item->stylesData["SenderName"] = GetRSText("RSTooMuchItems");
  item->stylesData["FileName"] = "";
  item->stylesData["Size"] = "";
  item->stylesData["Date"] = "0";
  item->stylesData["Countdown"] = "";
  ScrollToBottom(AListBox);
}

void TQ3XChatFileFmxItemFactory::RemoveAndFinalizeItem(ui::ListBoxItem* AItem) {
  RemoveAndFinalizeListItem(AItem);
}

}  // namespace q3x
