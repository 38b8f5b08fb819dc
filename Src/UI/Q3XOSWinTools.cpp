/*
 * Holds the process-wide tools object between its initialization and its finalization.
 */
#include "UI/Q3XOSWinTools.h"

namespace q3x {

namespace os_win_tools_detail {
Ptr<IQ3XOSWinTools>& ToolsVar() {
  static auto* tools = new Ptr<IQ3XOSWinTools>();
  return *tools;
}
}  // namespace os_win_tools_detail

Ptr<IQ3XOSWinTools> OSWinTools() { return os_win_tools_detail::ToolsVar(); }

namespace detail {
void InitializeOSWinTools() {
  // A repeated call keeps the existing instance; after FinalizeOSWinTools the next call makes a
  // new one.
  if (!os_win_tools_detail::ToolsVar())
    os_win_tools_detail::ToolsVar() = MakeAs<IQ3XOSWinTools, TEmptyOSWinTools>();
}
void FinalizeOSWinTools() { os_win_tools_detail::ToolsVar() = nullptr; }
}  // namespace detail

}  // namespace q3x
