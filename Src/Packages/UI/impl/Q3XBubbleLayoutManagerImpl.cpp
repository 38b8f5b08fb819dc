#include "Packages/UI/impl/Q3XBubbleLayoutManagerImpl.h"

#include <cmath>
#include <limits>

#include "Packages/UI/impl/BrivelLayoutRandom.h"
#include "Packages/UI/impl/BrivelLayoutUtils.h"
#include "Packages/Utils/Q3XUnicode.h"

namespace q3x {

namespace {

char16_t UpperAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// Negative, zero or positive as A sorts before, level with or after B.
int CompareNames(const std::u16string& A, const std::u16string& B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t a = UpperAscii(A[i]), b = UpperAscii(B[i]);
    if (a != b) return a < b ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

}  // namespace

void TBubbleLayoutManager::SortByGroup(TBrivelLayoutIOElementArray& A) {
  struct TKeyed {
    std::u16string Name;
    TBrivelLayoutIOElement Element;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(A.size());
  for (auto& e : A) keyed.push_back({Utf8ToUtf16(e.UniqueName), std::move(e)});
  SafeSort(keyed, [](const TKeyed& a, const TKeyed& b) {
    if (a.Element.GroupID != b.Element.GroupID) return a.Element.GroupID > b.Element.GroupID;
    return CompareNames(a.Name, b.Name) < 0;
  });
  for (size_t i = 0; i < A.size(); ++i) A[i] = std::move(keyed[i].Element);
}

void TBubbleLayoutManager::DetermineBubbleSize(const TPointF& AEnvSize) {
  if (FColumnCountIsKnown) {
    FNbOfLine = 1;
    FMaxNbOfLine = 1;
    FNbOfCollum = FNbOfBubbles;
    FMaxNbOfCollum = FNbOfCollum;
    FBubbleHeight = AEnvSize.Y;
    if (double(FBubbleHeight) * FNbOfCollum > AEnvSize.X) FBubbleHeight = AEnvSize.Y - 16;
  } else {
    FBubbleHeight = (AEnvSize.Y - 16) / 4;
    FMaxNbOfLine = 4;
    const double rounded = std::nearbyint(double(FBubbleHeight));
    const double columns = rounded > 0 ? std::trunc(AEnvSize.X / rounded) : 0;
    FMaxNbOfCollum = columns < std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(columns)
                                                                   : std::numeric_limits<int32_t>::max();
    FNbOfCollum = FMaxNbOfCollum;
    FNbOfLine = 4;
  }
  // An area less than 16 units high leaves no room for a tile: size 0,
  // never below.
  if (!(FBubbleHeight > 0)) FBubbleHeight = 0;
  FBubbleWidth = FBubbleHeight;
}

TBrivelLayoutIOElementArray TBubbleLayoutManager::Layout(TBrivelLayoutIOElementArray& AIOEltArray,
                                                         const TPointF& AEnvSize) {
  if (AIOEltArray.empty() || !IsLayoutArea(AEnvSize)) return AIOEltArray;
  FNbOfBubbles = static_cast<int32_t>(AIOEltArray.size());
  DetermineBubbleSize(AEnvSize);
  SortByGroup(AIOEltArray);
  int32_t column = 0, k = 0;
  int32_t previousGroup = AIOEltArray[0].GroupID;
  for (TBrivelLayoutIOElement& e : AIOEltArray) {
    if (e.GroupID != previousGroup || k >= FNbOfLine) {
      ++column;
      k = 0;
    }
    e.Position = {static_cast<float>(double(FBubbleWidth) * column),
                  static_cast<float>(double(FBubbleHeight) * k)};
    e.Size = {FBubbleWidth, FBubbleHeight};
    previousGroup = e.GroupID;
    ++k;
  }
  return AIOEltArray;
}

}  // namespace q3x
