#include "UI/Q3XClipboardHelper.h"

#include <optional>

#include "Packages/UI/Q3XUIApp.h"
#include "Packages/UI/Q3XUIPlatform.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace clipboard_detail {
Ptr<IQ3XClipboard>& InstanceVar() {
  static auto* instance = new Ptr<IQ3XClipboard>();
  return *instance;
}
}  // namespace clipboard_detail

Ptr<IQ3XClipboard> TQ3XClipboard::GetInstance() {
  Ptr<IQ3XClipboard>& instance = clipboard_detail::InstanceVar();
  if (!instance) instance = MakeAs<IQ3XClipboard, TQ3XClipboard>();
  return instance;
}

TQ3XClipboard::TQ3XClipboard() : FService(ui::App::initialized()) {
  if (!FService) LogHook()->LogWarning(this, "ClipboardService not supported");
}

std::string TQ3XClipboard::GetText() {
  if (!FService) return {};
  const std::optional<std::string> text = ui::Clipboard::text();
  if (!text) return {};
  const std::string_view trimmed = TrimBlanks(*text);
  // The clipboard serves only as a source of meeting links.
  if (!trimmed.starts_with("q3x")) return {};
  return std::string(trimmed);
}

void TQ3XClipboard::SetText(const std::string& AValue) {
  if (FService) ui::Clipboard::setText(AValue);
}

void TQ3XClipboard::Clear() {
  if (FService) ui::Clipboard::setText(std::string());
}

namespace detail {
void FinalizeClipboard() { clipboard_detail::InstanceVar() = nullptr; }
}  // namespace detail

}  // namespace q3x
