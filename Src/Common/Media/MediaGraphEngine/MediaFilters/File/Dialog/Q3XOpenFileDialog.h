// The open-file dialog of the chat: the toolkit's file chooser, opened in
// the user's downloads folder; a chosen file's full path goes to the
// callback, a cancel calls nothing. On the main thread only.
#pragma once

#include <functional>
#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

using TQ3XOpenFileCallback = std::function<void(const std::string& AFilePath)>;

struct IQ3XOpenFileDialog : virtual IInterface {
  Q3X_INTERFACE(IQ3XOpenFileDialog, IInterface, "{F0EF1F80-17A7-41C0-B233-34EF8C98595E}")
  // Returns once the dialog is closed.
  virtual void ChooseFile(TQ3XOpenFileCallback ACallBack) = 0;
};

class TQ3XOpenFileDialog : public TInterfacedObject, public IQ3XOpenFileDialog {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XOpenFileDialog)
  void ChooseFile(TQ3XOpenFileCallback ACallBack) override;
};

}  // namespace q3x
