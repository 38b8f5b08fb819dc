/*
 * Orders contacts and tests them against typed filter text. Sort hands this object to the list as
 * its comparator, so the order comes from Compare: online status first, then display name.
 * MatchFilter brings the filter and the user's fields to the same form with NormalizeText and then
 * looks for each word.
 */
#include <glib.h>

#include <algorithm>
#include <vector>

#include "Client/Src/UI/Scene/Q3XContactInfosFilter.h"
#include "Client/Src/UI/Scene/Q3XSpecialContactsUtils.h"
#include "Packages/Utils/Q3XAsciiText.h"
#include "Packages/Utils/Q3XAssertions.h"
#include "Packages/Utils/Q3XStringUtils.h"

namespace q3x {

TQ3XContactInfosFilter::TQ3XContactInfosFilter(const IQ3XUserInfosUtilPtr& AUserInfosUtil)
    : FUserInfosUtil(AUserInfosUtil) {
  Q3X_ASSERT(AUserInfosUtil, "uiu");
}

// Lower ranks sort first; a status not listed here comes after all the others.
int TQ3XContactInfosFilter::StatusRank(UserOnlineStatusType AStatus) {
  switch (AStatus) {
    case UserOnlineStatusType::ONLINE:
      return 0;
    case UserOnlineStatusType::BUSY:
      return 1;
    case UserOnlineStatusType::AWAY:
      return 2;
    case UserOnlineStatusType::FORCE_AWAY:
      return 3;
    case UserOnlineStatusType::OFFLINE:
      return 4;
    case UserOnlineStatusType::FORCE_OFFLINE:
      return 5;
    default:
      return 6;
  }
}

// Lower-cases the text and strips accents, so that filter and contact data can be compared byte by
// byte.
std::string TQ3XContactInfosFilter::NormalizeText(std::string_view AText) {
  // Character by character, so that the process locale plays no part.
  std::string lowered;
  lowered.reserve(AText.size());
  const char* p = AText.data();
  const char* end = p + AText.size();
  while (p < end) {
    const gunichar c = g_utf8_get_char_validated(p, end - p);
    // GLib returns -1 for an invalid sequence and -2 for an incomplete one. Such a byte is copied
    // unchanged and reading resumes at the next, so bad input neither stops the loop nor loses
    // text.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      lowered.push_back(*p++);
      continue;
    }
    p = g_utf8_next_char(p);
    // g_unichar_to_utf8 may write up to six bytes and adds no terminator, so the returned length
    // is what counts.
    char buf[6];
    lowered.append(buf, static_cast<size_t>(g_unichar_to_utf8(g_unichar_tolower(c), buf)));
  }
  return RemoveAccents(lowered);
}

namespace {
// The next UTF-16 code unit of a UTF-8 text read from APos on; ALow holds
// the low surrogate still due after a character above U+FFFF. A byte that
// starts no valid character counts as U+FFFD.
uint16_t ContactFilterNextCodeUnit(std::string_view AText, size_t& APos, uint16_t& ALow) {
  if (ALow) {
    const uint16_t low = ALow;
    ALow = 0;
    return low;
  }
  const char* p = AText.data() + APos;
  const gunichar c = g_utf8_get_char_validated(p, static_cast<gssize>(AText.size() - APos));
  if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
    ++APos;
    return 0xFFFD;
  }
  APos += static_cast<size_t>(g_utf8_next_char(p) - p);
  if (c < 0x10000) return static_cast<uint16_t>(c);
  // U+1F600 minus 0x10000 is 0xF600, which gives the high surrogate 0xD83D now and the low one
  // 0xDE00 on the next call.
  ALow = static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  return static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10));
}

// Letters a to z folded to A to Z, everything else by UTF-16 code unit, so
// characters above U+FFFF order as their surrogates.
int ContactFilterCompareNames(std::string_view a, std::string_view b) {
  size_t pa = 0, pb = 0;
  uint16_t lowA = 0, lowB = 0;
  // A pending low surrogate counts as text left, even when the position has reached the end.
  // U+1F600 sorts before U+FF21 here, because 0xD83D is less than 0xFF21.
  while ((pa < a.size() || lowA) && (pb < b.size() || lowB)) {
    uint16_t ca = ContactFilterNextCodeUnit(a, pa, lowA);
    uint16_t cb = ContactFilterNextCodeUnit(b, pb, lowB);
    if (ca < 0x80) ca = static_cast<unsigned char>(AsciiUpper(static_cast<char>(ca)));
    if (cb < 0x80) cb = static_cast<unsigned char>(AsciiUpper(static_cast<char>(cb)));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // All compared units were equal, so the name that ran out first, being a prefix of the other,
  // sorts first.
  const bool moreA = pa < a.size() || lowA, moreB = pb < b.size() || lowB;
  return moreA == moreB ? 0 : (moreA ? 1 : -1);
}
}  // namespace

// Returns a negative, zero or positive value. Names matter only between equal ranks, so a busy
// contact follows every online one whatever their names.
int32_t TQ3XContactInfosFilter::Compare(const IInterfacePtr& AItem1, const IInterfacePtr& AItem2) {
  IQ3XUserInfosPtr u1, u2;
  Q3X_ASSERT(Supports<IQ3XUserInfos>(AItem1, u1), "u1");
  Q3X_ASSERT(Supports<IQ3XUserInfos>(AItem2, u2), "u2");
  const int r1 = StatusRank(u1->GetOnlineStatus());
  const int r2 = StatusRank(u2->GetOnlineStatus());
  if (r1 == r2)
    return ContactFilterCompareNames(FUserInfosUtil->DisplayName(u1), FUserInfosUtil->DisplayName(u2));
  return r1 < r2 ? -1 : 1;
}

// Sorts in place: the returned list is the one passed in, not a copy.
Ptr<IQ3XInterfaceList> TQ3XContactInfosFilter::Sort(const Ptr<IQ3XInterfaceList>& ASceneModelList) {
  Q3X_ASSERT(ASceneModelList, "l");
  ASceneModelList->Sort(Ptr<IQ3XIntfComparator>(this));
  return ASceneModelList;
}

// Every word must occur somewhere in the email, first name or last name, but each may match a
// different field and in any order.
bool TQ3XContactInfosFilter::MatchFilter(const IInterfacePtr& ASceneModel, const std::string& AFilterText) {
  IQ3XUserInfosPtr user;
  Q3X_ASSERT(Supports<IQ3XUserInfos>(ASceneModel, user), "ui");
  const std::string filter = NormalizeText(AFilterText);
  // The words are views into filter, which must therefore stay alive and unchanged until the loop
  // below ends.
  std::vector<std::string_view> words;
  for (size_t pos = 0; pos < filter.size();) {
    const size_t next = filter.find(' ', pos);
    const size_t stop = next == std::string::npos ? filter.size() : next;
    // Repeated, leading or trailing spaces produce no empty words, so "an  be" gives just "an" and
    // "be".
    if (stop > pos) words.push_back(std::string_view(filter).substr(pos, stop - pos));
    pos = stop + 1;
  }
  // An empty filter, or one made only of spaces, matches every user.
  if (words.empty()) return true;
  const std::string last = user->GetLastName();
  // Compared with the raw last name, since normalizing would change its case and could break the
  // match.
  const bool special = last == SpecialContactRoomSipName || last == SpecialContactRoomH323Name ||
                       last == SpecialContactPhoneName;
  // The encoded gateway address of a pseudo-user is never searched.
  const std::string email = special ? std::string() : NormalizeText(user->GetEmail());
  const std::string first = NormalizeText(user->GetFirstName());
  const std::string lastN = NormalizeText(last);
  for (std::string_view w : words) {
    const bool found = (!special && email.find(w) != std::string::npos) ||
                       first.find(w) != std::string::npos || lastN.find(w) != std::string::npos;
    if (!found) return false;
  }
  return true;
}

}  // namespace q3x
