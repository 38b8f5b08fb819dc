// The areas of the screen in which the video stage's tiles are laid out
// (the main area, the bubble area, the full-screen window of another
// monitor), and the list of all of them that the partitioners ask.
#pragma once

#include <cstdint>

#include "Packages/UI/Q3XBrivelStageList.h"
#include "UI/Q3XStageView.h"

namespace q3x {

enum class TQ3XBrivelKindOfView : uint8_t { Main = 0, Bubble = 1, OtherMonitor = 2 };

struct IQ3XBrivelStageView : virtual IInterface {
  Q3X_INTERFACE(IQ3XBrivelStageView, IInterface, "{C27B5E83-9F14-4A6D-B8E0-3D5A7C1F9B62}")
  // Takes the tile in (parented to the view's area unless it is windowed).
  virtual void AddBrivelStage(const Ptr<IQ3XBrivelStage>& ABrivelStage) = 0;
  virtual void ClearBrivelStageList() = 0;
  // Windowed and toolbar tiles count: a view holding only those is not empty.
  virtual int32_t CountStage() = 0;
  // Lays the managed tiles out and animates them into their rectangles.
  virtual void UpdateBrivelView(bool AAnimationEnabled) = 0;
  virtual Ptr<IQ3XStageView> GetStageView() = 0;
  virtual TQ3XBrivelKindOfView GetKindOfView() = 0;
};

struct IQ3XBrivelStageViewList : virtual IInterface {
  Q3X_INTERFACE(IQ3XBrivelStageViewList, IInterface, "{5E9A0D47-C3B2-4F81-96A4-B7D1E2F08C35}")
  virtual void AddView(const Ptr<IQ3XBrivelStageView>& AView) = 0;
  // The first occurrence.
  virtual void Remove(const Ptr<IQ3XBrivelStageView>& AView) = 0;
  // EListError outside 0 .. Count - 1.
  virtual Ptr<IQ3XBrivelStageView> Get(int32_t AIndex) = 0;
  virtual int32_t Count() = 0;
  // The queries keep the list's order; their lists never finalize the views.
  virtual Ptr<IQ3XBrivelStageViewList> GetAllViewsFromKind(TQ3XBrivelKindOfView AKindOfView) = 0;
  virtual Ptr<IQ3XBrivelStageViewList> GetAllViewsEmpty() = 0;
  virtual Ptr<IQ3XBrivelStageViewList> GetAllViewsEmptyFromKind(TQ3XBrivelKindOfView AKindOfView) = 0;
  // Every Main view (empty or not) and the empty views of AKindOfView.
  virtual Ptr<IQ3XBrivelStageViewList> GetAllViewsEmptyFromKindAndMain(TQ3XBrivelKindOfView AKindOfView) = 0;
  virtual void UpdateBrivelViews(bool AAnimationEnabled) = 0;
  virtual void ClearAllBrivelStageList() = 0;
};

}  // namespace q3x
