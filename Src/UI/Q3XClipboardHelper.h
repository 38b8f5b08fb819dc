// The desktop clipboard as the client uses it: text goes on it, and what
// is read back from it is only ever a meeting link. Main thread.
#pragma once

#include <string>

#include "Packages/Utils/Q3XBase.h"

namespace q3x {

struct IQ3XClipboard : virtual IInterface {
  Q3X_INTERFACE(IQ3XClipboard, IInterface, "{E2B94A61-07C3-4D58-9F1A-6C3D8E52B7A0}")
  // The clipboard's text trimmed of blanks and control characters at both
  // ends when it starts with "q3x" (letter case counts), else the empty text.
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& AValue) = 0;
  // Puts the empty text on the clipboard.
  virtual void Clear() = 0;
};

class TQ3XClipboard : public TInterfacedObject, public IQ3XClipboard {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IQ3XClipboard)
  // The process-wide instance, made on first use; the clipboard service is
  // the view layer's once it has started (else the warning "ClipboardService
  // not supported" is logged and reads give the empty text).
  static Ptr<IQ3XClipboard> GetInstance();

  TQ3XClipboard();
  std::string GetText() override;
  void SetText(const std::string& AValue) override;
  void Clear() override;

 private:
  bool FService = false;
};

namespace detail {
// Releases the process-wide instance (UIFrameworkShutdown).
void FinalizeClipboard();
}  // namespace detail

}  // namespace q3x
