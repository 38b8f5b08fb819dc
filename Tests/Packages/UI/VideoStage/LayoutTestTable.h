// Table rows for the tile layout managers: the input tiles, the area and
// the rectangle expected for each UID (managers may reorder their result).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Packages/UI/BrivelLayoutManager.h"

namespace q3x::test {

struct TTile {
  TTile(uint32_t AUID, float AImportance = 1, int32_t ASceneID = 0, int32_t AGroupID = 0,
        std::string AName = {}, float AAdditionalHeight = 0)
      : UID(AUID),
        Importance(AImportance),
        SceneID(ASceneID),
        GroupID(AGroupID),
        UniqueName(std::move(AName)),
        AdditionalHeight(AAdditionalHeight) {}
  uint32_t UID = 0;
  float Importance = 1;
  int32_t SceneID = 0;
  int32_t GroupID = 0;
  std::string UniqueName;
  float AdditionalHeight = 0;
};

// NaN in a field: not checked.
struct TRect4 {
  uint32_t UID = 0;
  float X = NAN, Y = NAN, W = NAN, H = NAN;
};

inline TBrivelLayoutIOElementArray Elements(const std::vector<TTile>& ATiles) {
  TBrivelLayoutIOElementArray a;
  for (const TTile& t : ATiles) {
    TBrivelLayoutIOElement e;
    e.UID = t.UID;
    e.Importance = t.Importance;
    e.SceneID = t.SceneID;
    e.GroupID = t.GroupID;
    e.UniqueName = t.UniqueName.empty() ? "tile" + std::to_string(t.UID) : t.UniqueName;
    e.AdditionalHeight = t.AdditionalHeight;
    e.AspectRatio = 4.0f / 3;
    e.Size = {320, 240};
    a.push_back(e);
  }
  return a;
}

// n ordinary tiles with UIDs and scene ids 1..n.
inline std::vector<TTile> Ordinary(int n, uint32_t AFirstUID = 1) {
  std::vector<TTile> t;
  for (int i = 0; i < n; ++i) t.push_back({AFirstUID + i, 1, static_cast<int32_t>(AFirstUID + i)});
  return t;
}

// A podium tile (UID 10, importance 15, scene id 6) before five ordinary ones.
inline std::vector<TTile> PodiumAndFive() {
  std::vector<TTile> t = Ordinary(5);
  t.insert(t.begin(), TTile{10, 15, 6});
  return t;
}

// Where the composite layout puts PodiumAndFive in 1600 x 900: the podium
// block at (2, 50), 1413.333 x 795, holds the podium tile in a grid of its
// own; the five stand in the last column.
inline std::vector<TRect4> PodiumAndFiveMetaRects() {
  return {{10, 7.5f, 52, 1397.333f, 786},
          {1, 1423.333f, 50, 176.667f, 99.375f},
          {2, 1423.333f, 150.375f, 176.667f, 99.375f},
          {3, 1423.333f, 250.75f, 176.667f, 99.375f},
          {4, 1423.333f, 351.125f, 176.667f, 99.375f},
          {5, 1423.333f, 451.5f, 176.667f, 99.375f}};
}

inline const TBrivelLayoutIOElement* FindUID(const TBrivelLayoutIOElementArray& A, uint32_t AUID) {
  for (const auto& e : A)
    if (e.UID == AUID) return &e;
  return nullptr;
}

// One entry per input UID, each expected rectangle within 1e-3.
inline void ExpectRects(const TBrivelLayoutIOElementArray& AResult, size_t AInputCount,
                        const std::vector<TRect4>& AExpected, double ATol = 1e-3) {
  EXPECT_EQ(AResult.size(), AInputCount);
  for (const TRect4& x : AExpected) {
    const TBrivelLayoutIOElement* e = FindUID(AResult, x.UID);
    ASSERT_NE(e, nullptr) << "UID " << x.UID;
    if (!std::isnan(x.X)) {
      EXPECT_NEAR(e->Position.X, x.X, ATol) << "x of UID " << x.UID;
    }
    if (!std::isnan(x.Y)) {
      EXPECT_NEAR(e->Position.Y, x.Y, ATol) << "y of UID " << x.UID;
    }
    if (!std::isnan(x.W)) {
      EXPECT_NEAR(e->Size.X, x.W, ATol) << "width of UID " << x.UID;
    }
    if (!std::isnan(x.H)) {
      EXPECT_NEAR(e->Size.Y, x.H, ATol) << "height of UID " << x.UID;
    }
  }
}

// A clock for the Brivel search: the first reading is 1000, every later
// one AStep ms after the one before (AStep 70 or more: no random trial).
struct TSteppingClock {
  uint32_t Step = 70;
  uint32_t Reads = 0;
  uint32_t operator()() { return 1000 + Step * Reads++; }
};

}  // namespace q3x::test
