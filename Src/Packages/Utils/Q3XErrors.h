// Texts of the reasons with which a meeting connection is refused, and which
// of those reasons are the user's to fix.
#pragma once

#include <cstdint>
#include <string>

namespace q3x {

// The translated text of a refusal code; empty for a code without a text.
std::string ConnectionErrorText(int32_t Code);
// True for the codes the user can fix: 1 (name in use), 2 (authentication),
// 3 (no meeting to join) and 8 (already connected elsewhere).
bool IsUserConnectionError(int32_t Code);

}  // namespace q3x
