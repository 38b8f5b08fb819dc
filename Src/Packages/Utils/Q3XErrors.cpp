#include "Packages/Utils/Q3XErrors.h"

#include "Packages/Utils/Q3XLang.h"

namespace q3x {

namespace errors_detail {

struct TCodeKey {
  int32_t Code;
  const char* Key;
};

// RS_ERR_CON_AUTH_SERV_UNREACH has no row in the translation table: its text
// is empty.
constexpr TCodeKey ConnectionErrorKeys[] = {
    {0, "RS_ERR_NOT_SPECIFIED"},         {1, "RS_ERR_CON_DUPLICATE_NICKNAME"},
    {2, "RS_ERR_CON_AUTHENTICATE"},      {3, "RS_ERR_CON_ACTIVE"},
    {6, "RS_ERR_CON_AUTH_SERV_UNREACH"}, {8, "RS_ALREADY_CONNECTED_TO_A_MEETING"}};

}  // namespace errors_detail

std::string ConnectionErrorText(int32_t Code) {
  for (const auto& entry : errors_detail::ConnectionErrorKeys)
    if (entry.Code == Code) return GetRSText(entry.Key);
  return {};
}

bool IsUserConnectionError(int32_t Code) { return Code == 1 || Code == 2 || Code == 3 || Code == 8; }

}  // namespace q3x
