// The grid layout: equal 16:9 cells, a block of 8 x 8 cells for each podium
// tile (importance 15 or 30) placed first, the grid sized to fit the area
// and centred in it; in a landscape area the last row is spread across the
// grid's width.
#pragma once

#include <cstdint>

#include "Packages/UI/BrivelLayoutManager.h"

namespace q3x {

class TGridLayoutManager : public TInterfacedObject, public IBrivelLayoutManager {
 public:
  Q3X_IMPLEMENTS(TInterfacedObject, IBrivelLayoutManager)
  TGridLayoutManager();

  // Sorts AIOEltArray in place (higher importance first, then smaller scene
  // id), writes Position and Size into every entry and returns it.
  TBrivelLayoutIOElementArray Layout(TBrivelLayoutIOElementArray& AIOEltArray,
                                     const TPointF& AEnvSize) override;

  int32_t RowsNumber() const { return FRowsNumber; }
  int32_t ColumnsNumber() const { return FColumnsNumber; }

 private:
  void SortByImportanceAndSceneID(TBrivelLayoutIOElementArray& A);
  void DetermineCellsRowsColumnsIncrementsFromImportance(const TBrivelLayoutIOElement& AnElement,
                                                         int32_t& ACells, int32_t& ARowInc,
                                                         int32_t& AColumnInc);
  int32_t CountCells(const TBrivelLayoutIOElementArray& A, int32_t K);
  int32_t CountAllCells(const TBrivelLayoutIOElementArray& A);
  void CountGridCells(const TBrivelLayoutIOElementArray& A, bool ALandscape);
  void DetermineGrid(const TBrivelLayoutIOElementArray& A, const TPointF& AEnvSize, bool ALandscape);
  void DetermineLandscapeGrid(const TBrivelLayoutIOElementArray& A, const TPointF& AEnvSize);
  void DeterminePortraitGrid(const TBrivelLayoutIOElementArray& A, const TPointF& AEnvSize);
  void FillRows(TBrivelLayoutIOElementArray& A);
  void FillColumns(TBrivelLayoutIOElementArray& A);

  TPointF FGridSize;
  TPointF FGridCellSize;
  TPointF FGridCellInterspacingConstant;
  TPointF FCenterOffset;
  TPointF FJustifyOffset;
  TPointF FGridCellsInterspace;
  TPointF FGridImportantInterspace;
  float FRatio = 0;
  int32_t FRowsNumber = 0;
  int32_t FColumnsNumber = 0;
  int32_t FCells = 0;
  int32_t FItemsNumber = 0;
  int32_t FJustifyCellsNumber = 0;
  int32_t FJusfifyFreeCells = 0;
  // The largest increments of any element laid out since creation: they
  // never go back, so a grid that once held a podium tile keeps growing its
  // spare columns (rows) eight at a time.
  int32_t FMaxRowInc = 0;
  int32_t FMaxColumnInc = 0;
  bool FJustify = false;
  bool FJustifyLast = false;
  bool FJustifyRestoreValue = false;
  bool FCenterGrid = false;
  bool FCenterGridHorizontally = false;
  bool FCenterGridVerticaly = false;
};

}  // namespace q3x
