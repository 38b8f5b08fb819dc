// A cloud back end for the dialog's tests: a fixed listing whose names and
// paths a server wrote, answered on the main thread, and the cloud's
// properties (no search).
#pragma once

#include <utility>

#include "Client/Src/UI/Scene/CustomFileDialog/Q3XCustomFileDialog.h"
#include "Packages/Utils/Q3XMainThreadQueue.h"

namespace q3x::test {

class TFakeCloudFileDialog : public TInterfacedObject, public IQ3XCustomFileDialog {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XCustomFileDialog)
  void GetItems(const Ptr<IQ3XCustomFileDialogItem>&,
                TQ3XCustomFileDialogChildrenCallback ACallback) override {
    TQ3XCustomFileDialogItems files;
    for (auto [name, path] : {std::pair{"<b>x</b>", "/etc/passwd"}, std::pair{"photo.jpg", "../../x"}})
      files.push_back(MakeAs<IQ3XCustomFileDialogItem, TQ3XCustomFileDialogItem>(
          path, TQ3XCustomFileDialogItemType::_file, name, path, 2048));
    ForceQueue(
        [self = Ptr<IQ3XCustomFileDialog>(this), files, ACallback] { ACallback(self, {}, {}, files); });
  }
  void FindItems(const std::string&, const TQ3XCustomFileDialogItems&,
                 TQ3XCustomFileDialogFindCallback) override {}
  void Abort() override {}
  void CreateShare() override {}
  Ptr<IQ3XCustomFileDialogProperties> GetProperties() override {
    return MakeAs<IQ3XCustomFileDialogProperties, TQ3XCustomFileDialogProperties>(
        false, "RSFileexplorerLocalRootNimbrel", "RSFileexplorerOK_1Nimbrel", "RSFileexplorerOK_NNimbrel",
        "RSFileexplorerNimbrelTitle");
  }
};

}  // namespace q3x::test
