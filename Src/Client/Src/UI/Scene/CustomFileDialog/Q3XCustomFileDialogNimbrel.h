// The file explorer dialog's back end over the outside cloud storage: the
// user's folders and files through the storage's REST API with the
// file-sharing token the meeting server issued, and one share link for the
// files the user ticked. Every request goes through the owner's operation
// list; answers come on the main thread. The token goes only to an https
// address: a token whose address is not https is refused (logged), and the
// back end then lists nothing and shares nothing. The token never reaches
// a log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialog.h"
#include "WebServices/Async/Q3XAsyncNimbrelService.h"
#include "WebServices/Async/Q3XAsyncService.h"
#include "WebServices/RESTQCL.h"

namespace q3x {

// The link of a share that was made.
using TQ3XCustomFileDialogFindShareCallback = std::function<void(const std::string& ALink)>;

// A back end whose confirm action is a share link of the ticked entries.
struct IQ3XCustomFileDialogShare : virtual IInterface {
  Q3X_INTERFACE(IQ3XCustomFileDialogShare, IInterface, "{4E0B8D31-92A6-4F7C-B5E3-1C8A7D2F6094}")
  // One share of the entries whose ids AFilesRef lists, in that order;
  // AShareCallback gets its link. No id: nothing is sent, nothing answers.
  virtual void CreateShare(const std::vector<std::string>& AFilesRef,
                           TQ3XCustomFileDialogFindShareCallback AShareCallback) = 0;
};

// A folder shows at most this many entries (the first page, by name).
inline constexpr int32_t cNimbrelChildrenPage = 300;

class TQ3XCustomFileDialogNimbrel : public TInterfacedObject,
                                    public IQ3XCustomFileDialog,
                                    public IQ3XCustomFileDialogShare {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCustomFileDialog, IQ3XCustomFileDialogShare)
  std::string ClassName() const override { return "TQ3XCustomFileDialogNimbrel"; }
  // ANimbrelService and AOperationList are required; AToken may be nil.
  TQ3XCustomFileDialogNimbrel(const Ptr<rest::IFileSharingTokenDto>& AToken,
                              const Ptr<IQ3XAsyncNimbrelService>& ANimbrelService,
                              const Ptr<IQ3XAsyncServiceOperationList>& AOperationList);

  void GetItems(const Ptr<IQ3XCustomFileDialogItem>& AItem,
                TQ3XCustomFileDialogChildrenCallback ACallback) override;
  // Search is not offered: never answers.
  void FindItems(const std::string&, const TQ3XCustomFileDialogItems&,
                 TQ3XCustomFileDialogFindCallback) override {}
  // The owner drops abandoned answers through its operation list.
  void Abort() override {}
  // The dialog's own share slot; the share goes through the other overload.
  void CreateShare() override {}
  void CreateShare(const std::vector<std::string>& AFilesRef,
                   TQ3XCustomFileDialogFindShareCallback AShareCallback) override;
  Ptr<IQ3XCustomFileDialogProperties> GetProperties() override;

  // Whether the token was taken (a token with an https address).
  bool HasToken() const { return static_cast<bool>(FToken); }

 private:
  void ItemsAnswered(const IInterfacePtr& AAnswer, const Ptr<IQ3XCustomFileDialogItem>& AItem,
                     const TQ3XCustomFileDialogChildrenCallback& ACallback);

  Ptr<IQ3XAsyncServiceOperationList> FPendingOperations;
  Ptr<IQ3XAsyncNimbrelService> FNimbrelService;
  Ptr<rest::IFileSharingTokenDto> FToken;
};

}  // namespace q3x
