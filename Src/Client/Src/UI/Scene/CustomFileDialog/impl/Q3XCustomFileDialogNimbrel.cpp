#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialogNimbrel.h"

#include <exception>
#include <string_view>

#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XClosure.h"
#include "Packages/Utils/Q3XDateUtils.h"
#include "Packages/Utils/Q3XUtilsHooks.h"
#include "WebServices/Q3XRESTEngine.h"
#include "WebServices/impl/Q3XRESTEngineImpl.h"
#include "WebServices/impl/RESTNimbrelImpl.h"

namespace q3x {

namespace nimbrel_dialog_detail {

constexpr const char* kLogPrefix = "Q3XCustomFileDialogNimbrelImpl.TQ3XCustomFileDialogNimbrel.GetItems ";

// "https://" at the start, letter case ignored.
bool IsHttpsAddress(const std::string& AUrl) {
  static constexpr std::string_view kScheme = "https://";
  if (AUrl.size() < kScheme.size()) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (const char c = AUrl[i]; (c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != kScheme[i]) return false;
  return true;
}

TDateTime DateOf(const TValue& AValue) {
  std::optional<int> offset;
  const std::optional<TDateTime> date = ISO8601ToDateTime(AValue.AsString(), offset);
  return date.value_or(TDateTime(0.0));
}

}  // namespace nimbrel_dialog_detail

using namespace nimbrel_dialog_detail;

TQ3XCustomFileDialogNimbrel::TQ3XCustomFileDialogNimbrel(
    const Ptr<rest::IFileSharingTokenDto>& AToken, const Ptr<IQ3XAsyncNimbrelService>& ANimbrelService,
    const Ptr<IQ3XAsyncServiceOperationList>& AOperationList)
    : FPendingOperations(AOperationList), FNimbrelService(ANimbrelService) {
  Q3X_ASSERT(FNimbrelService, "ns");
  Q3X_ASSERT(FPendingOperations, "ol");
  if (!AToken) return;
  const std::string base = AToken->GetbaseUrl().AsString();
  // The bearer token goes only where TLS authenticates the peer.
  if (!IsHttpsAddress(base)) {
    LogHook()->LogWarning(this, "The cloud storage address is not https: the cloud file chooser stays off");
    return;
  }
  FToken = AToken;
  const auto infos = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
  infos->GetHeaders()->AddOrSetValue("Authorization", "Bearer " + FToken->Gettoken().AsString());
  infos->GetHeaders()->AddOrSetValue("X-Client-Id", FToken->GetclientId().AsString());
  infos->SetBaseURI(base + "/share/api");
  infos->SetManaged(false);
  FNimbrelService->SetUpService(infos);
}

Ptr<IQ3XCustomFileDialogProperties> TQ3XCustomFileDialogNimbrel::GetProperties() {
  return MakeAs<IQ3XCustomFileDialogProperties, TQ3XCustomFileDialogProperties>(
      false, "RSFileexplorerLocalRootNimbrel", "RSFileexplorerOK_1Nimbrel", "RSFileexplorerOK_NNimbrel",
      "RSFileexplorerNimbrelTitle");
}

void TQ3XCustomFileDialogNimbrel::GetItems(const Ptr<IQ3XCustomFileDialogItem>& AItem,
                                           TQ3XCustomFileDialogChildrenCallback ACallback) {
  if (!FToken) {
    if (ACallback) ACallback(AItem, {}, {}, {});
    return;
  }
  try {
    Ptr<IQ3XAsyncServiceOperation> operation;
    if (!AItem) {
      operation = FNimbrelService->RootItems(nullptr, nullptr);
    } else {
      const auto request = MakeAs<IQ3XJX2RequestInfos, TQ3XJX2RequestInfos>();
      request->GetPath()->AddOrSetValue("id", AItem->getId());
      request->GetQuery()->AddOrSetValue("count", std::to_string(cNimbrelChildrenPage));
      request->GetQuery()->AddOrSetValue("order", "asc");
      request->GetQuery()->AddOrSetValue("sort", "name");
      request->GetQuery()->AddOrSetValue("type", "all");
      operation = FNimbrelService->GetChildren(request, nullptr);
    }
    const Ptr<IQ3XCustomFileDialog> self(this);
    FPendingOperations->Start(
        operation, closure::IQ3XObserver([self, AItem, ACallback](const IInterfacePtr& A) {
          static_cast<TQ3XCustomFileDialogNimbrel*>(self.get())->ItemsAnswered(A, AItem, ACallback);
        }));
  } catch (const std::exception& e) {
    LogHook()->LogError(this, &e, std::string(kLogPrefix) + "Nimbrel request has failed (Exception)");
  }
}

void TQ3XCustomFileDialogNimbrel::ItemsAnswered(const IInterfacePtr& AAnswer,
                                                const Ptr<IQ3XCustomFileDialogItem>& AItem,
                                                const TQ3XCustomFileDialogChildrenCallback& ACallback) {
  const Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(AAnswer);
  if (!response) return;
  TQ3XCustomFileDialogItems shortcuts, folders, files;
  const Ptr<IQ3XJX2ResponseInfos> infos = response->GetInfos();
  const bool success = infos && infos->GetSuccess().AsBoolean();
  const Ptr<rest::INBItems> items = Query<rest::INBItems>(AAnswer);
  const Ptr<IJX2ObjList> collection = items ? items->Getcollection() : nullptr;
  if (success && collection) {
    const int32_t count = collection->Count();
    for (int32_t i = 0; i < count; ++i) {
      const Ptr<rest::INBItem> item = Query<rest::INBItem>(collection->Items(i));
      if (!item) continue;
      const bool isDir = item->GetisDir().AsBoolean();
      const std::string name = item->Getname().AsString();
      // The storage's recycle bin is hidden at the top level only.
      if (!AItem && isDir && name == "BIN") continue;
      const std::string id = item->Getid().AsString();
      const TDateTime date = DateOf(item->GetlastModificationDate());
      if (isDir) {
        folders.push_back(MakeAs<IQ3XCustomFileDialogItem, TQ3XCustomFileDialogItem>(
            id, TQ3XCustomFileDialogItemType::folder, name, id, 0, date));
      } else {
        auto* concrete = dynamic_cast<rest::TNBItem*>(item.get());
        const int64_t size = concrete && !concrete->GetSize().IsEmpty() ? concrete->GetSize().AsInt64() : 0;
        files.push_back(MakeAs<IQ3XCustomFileDialogItem, TQ3XCustomFileDialogItem>(
            id, TQ3XCustomFileDialogItemType::_file, name, id, size, date));
      }
    }
  } else if (!success) {
    LogHook()->LogWarning(this, std::string(kLogPrefix) + "Nimbrel Https %s has failed, StatusCode : %d",
                          {std::string(AItem ? "(Children)" : "(root)"),
                           infos ? infos->GetStatusCode().AsInteger() : int32_t(-1)});
  }
  if (ACallback) ACallback(AItem, shortcuts, folders, files);
}

void TQ3XCustomFileDialogNimbrel::CreateShare(const std::vector<std::string>& AFilesRef,
                                              TQ3XCustomFileDialogFindShareCallback AShareCallback) {
  if (AFilesRef.empty() || !FToken) return;
  const auto request = Make<rest::TNBCreateShareReq>();
  request->Settype("CLASSIC");
  request->Setmode("LINK");
  request->SetisActive(true);
  request->SetisMine(true);
  request->SetitemIds(NewJX2ValueList());
  for (const std::string& id : AFilesRef) request->GetitemIds()->Add(id);
  const auto options = MakeAs<rest::INBCreateShareOptions, rest::TNBCreateShareOptions>();
  options->SetownerNotificationRate("DAILY");
  options->SethasSharingEndDate(false);
  options->SethasMaxDownload(false);
  options->SethasWatermark(false);
  options->SethasPassword(false);
  request->Setoptions(options);
  FPendingOperations->Start(
      FNimbrelService->CreateShare(nullptr, Ptr<IJX2>(request)),
      closure::IQ3XObserver([AShareCallback](const IInterfacePtr& AAnswer) {
        const Ptr<IQ3XJX2Response> response = Query<IQ3XJX2Response>(AAnswer);
        const Ptr<IQ3XJX2ResponseInfos> infos = response ? response->GetInfos() : nullptr;
        const Ptr<rest::INBCreateShareRes> share = Query<rest::INBCreateShareRes>(AAnswer);
        if (!infos || !infos->GetSuccess().AsBoolean() || !share) return;
        if (AShareCallback) AShareCallback(share->Getlink().AsString());
      }));
}

}  // namespace q3x
