/*
 * Arranges elements on a regular grid whose cells share one size and proportion. Layout sorts the
 * caller's array, DetermineGrid derives rows, columns and cell size from the cells needed, and a
 * fill step then writes positions and sizes. Wide areas are filled row by row, all others column
 * by column. The steps communicate through member fields, so their order matters: the centring
 * offset needs the grid size, and the fill needs both. The fill also relies on the sort, since it
 * reacts when an element takes fewer cells than the one before it.
 */
#include "Packages/UI/impl/GridLayoutManagerImpl.h"

#include <chrono>
#include <cmath>
#include <limits>

#include "Packages/UI/impl/BrivelLayoutRandom.h"
#include "Packages/UI/impl/BrivelLayoutUtils.h"
#include "Packages/Utils/Q3XUtilsHooks.h"

namespace q3x {

namespace {

// Spare space is turned into further columns (rows) for at most this long.
constexpr auto kSpareLoopGuard = std::chrono::milliseconds(100);

// A >= B, values within a relative 1e-16 counting as equal.
bool AtLeast(double A, double B) {
  return A > B || std::fabs(A - B) <= 1e-16 * std::max(std::fabs(A), std::fabs(B));
}

}  // namespace

TGridLayoutManager::TGridLayoutManager() {
  FJustify = true;
  FCenterGrid = true;
  FCenterGridHorizontally = true;
  FCenterGridVerticaly = true;
  FRatio = kBrivelRatio;
  FGridCellInterspacingConstant = {1, 1};
  ReseedBrivelRandom();
}

void TGridLayoutManager::SortByImportanceAndSceneID(TBrivelLayoutIOElementArray& A) {
  // The tolerant comparison is not transitive, which is why SafeSort is used. Elements of about
  // equal importance go by ascending SceneID.
  SafeSort(A, [](const TBrivelLayoutIOElement& a, const TBrivelLayoutIOElement& b) {
    if (!SameImportance(a.Importance, b.Importance)) {
      // An importance that is not a number sorts after every other.
      if (std::isnan(a.Importance) || std::isnan(b.Importance))
        return std::isnan(b.Importance) && !std::isnan(a.Importance);
      return a.Importance > b.Importance;
    }
    return a.SceneID < b.SceneID;
  });
}

// Adds the element's cells to ACells without resetting it, so callers can sum over many elements;
// the two increments are overwritten. An importance that is not a number or is out of range is
// logged and counts as one cell.
void TGridLayoutManager::DetermineCellsRowsColumnsIncrementsFromImportance(
    const TBrivelLayoutIOElement& AnElement, int32_t& ACells, int32_t& ARowInc, int32_t& AColumnInc) {
  ARowInc = 1;
  AColumnInc = 1;
  const float imp = AnElement.Importance;
  if (std::isnan(imp)) {
    LogHook()->LogWarning(
        this,
        "TGridLayoutManager.DetermineCellsRowsColumnsIncrementsFromImportance AnElement.Importance is NaN");
  } else if (!(std::fabs(double(imp)) < 9.2233720368547758e18)) {
    LogHook()->LogWarning(
        this, "TGridLayoutManager.DetermineCellsRowsColumnsIncrementsFromImportanc AnElement.Importance=%f",
        {imp});
  } else {
    // The range test above must come first, because converting a double outside the 64-bit range
    // is undefined. The fraction is dropped: 15.9 counts as 15 and takes 8x8 = 64 cells, while 16
    // takes one.
    const int64_t t = static_cast<int64_t>(std::trunc(double(imp)));
    if (t == 15 || t == 30) {
      ARowInc = 8;
      AColumnInc = 8;
    }
  }
  ACells += ARowInc * AColumnInc;
}

int32_t TGridLayoutManager::CountCells(const TBrivelLayoutIOElementArray& A, int32_t K) {
  // Keeps the loop within the array, provided FItemsNumber holds its size; DetermineGrid and
  // Layout both set it.
  if (FItemsNumber < K) return std::numeric_limits<int32_t>::max();
  int32_t cells = 0, r = 0, c = 0;
  for (int32_t i = 0; i < K; ++i) DetermineCellsRowsColumnsIncrementsFromImportance(A[i], cells, r, c);
  return cells;
}

int32_t TGridLayoutManager::CountAllCells(const TBrivelLayoutIOElementArray& A) {
  int32_t cells = 0, r = 0, c = 0;
  for (const auto& e : A) DetermineCellsRowsColumnsIncrementsFromImportance(e, cells, r, c);
  return cells;
}

void TGridLayoutManager::DetermineGrid(const TBrivelLayoutIOElementArray& A, const TPointF& AEnvSize,
                                       bool ALandscape) {
  // The counts must start at 0, since CountGridCells only adds to them.
  FRowsNumber = 0;
  FColumnsNumber = 0;
  FItemsNumber = static_cast<int32_t>(A.size());
  if (ALandscape)
    DetermineLandscapeGrid(A, AEnvSize);
  else
    DeterminePortraitGrid(A, AEnvSize);
  const TPointF cell = FGridCellSize, is = FGridCellsInterspace;
  // There is a gap before, between and after the cells, hence one more gap than cells: 3 columns
  // of 100 with gaps of 1 make 304.
  FGridSize = {static_cast<float>(double(cell.X) * FColumnsNumber + double(is.X) * (FColumnsNumber + 1)),
               static_cast<float>(double(cell.Y) * FRowsNumber + double(is.Y) * (FRowsNumber + 1))};
}

// The cells all elements need, and the columns and rows that hold them:
// a landscape grid adds a column unless it has more columns than rows, a
// portrait grid a row unless it has more rows than columns.
void TGridLayoutManager::CountGridCells(const TBrivelLayoutIOElementArray& A, bool ALandscape) {
  FCells = 0;
  FGridCellsInterspace = FGridCellInterspacingConstant;
  int32_t& rows = FRowsNumber;
  int32_t& cols = FColumnsNumber;
  for (const auto& e : A) {
    int32_t r = 1, c = 1;
    DetermineCellsRowsColumnsIncrementsFromImportance(e, FCells, r, c);
    FMaxColumnInc = std::max(FMaxColumnInc, c);
    FMaxRowInc = std::max(FMaxRowInc, r);
    // Five single cells in landscape grow the grid, as columns x rows, through 1x1, 2x1 and 2x2 to
    // 3x2. A first element of 8x8 cells gives 8x8 at once, and a single cell after it makes 9x8.
    // Growth is by the current element's increments, not always by one.
    while (int64_t(cols) * rows < FCells) {
      const bool addRow = ALandscape ? cols > rows : rows <= cols;
      if (addRow)
        rows += r;
      else
        cols += c;
    }
  }
}

void TGridLayoutManager::DetermineLandscapeGrid(const TBrivelLayoutIOElementArray& A,
                                                const TPointF& AEnvSize) {
  // For a non-empty array this leaves at least one row and one column, so the divisions below have
  // a divisor above 0.
  CountGridCells(A, true);
  const double ix = FGridCellsInterspace.X, iy = FGridCellsInterspace.Y;
  const double W = AEnvSize.X, H = AEnvSize.Y;
  int32_t& rows = FRowsNumber;
  int32_t& cols = FColumnsNumber;
  // Tries the full height first and falls back to the full width if the cells come out too wide.
  // For 1000x500 with 3 columns, 2 rows and gaps of 1, a height of 248.5 would need about 1329
  // units of width, so cells become 332 wide and 186.75 high.
  float ch = static_cast<float>((H - iy * (rows + 1)) / rows);
  float cw = static_cast<float>(double(FRatio) * ch);
  if (double(cw) * cols + ix * (cols + 1) > W) {
    cw = static_cast<float>((W - ix * (cols + 1)) / cols);
    ch = static_cast<float>(double(cw) / FRatio);
  }
  // An area too small for the grid gives no cells of negative size, and no
  // spare columns: with a negative cell the free width never runs out.
  if (!(cw > 0) || !(ch > 0)) {
    FGridCellSize = {0, 0};
    return;
  }
  FGridCellSize = {cw, ch};
  const auto start = std::chrono::steady_clock::now();
  auto freeWidth = [&] { return W - double(cw) * cols - ix * (cols + 1); };
  // One tile in 1000x100 gets a cell of about 174.2x98 and leaves 823.8 free. Each further column
  // takes 175.2, so four are added and the grid ends with 5.
  while (AtLeast(freeWidth(), (ix + cw) * FMaxColumnInc) &&
         std::chrono::steady_clock::now() - start <= kSpareLoopGuard)
    cols += FMaxColumnInc;
}

void TGridLayoutManager::DeterminePortraitGrid(const TBrivelLayoutIOElementArray& A,
                                               const TPointF& AEnvSize) {
  CountGridCells(A, false);
  const double ix = FGridCellsInterspace.X, iy = FGridCellsInterspace.Y;
  const double W = AEnvSize.X, H = AEnvSize.Y;
  int32_t& rows = FRowsNumber;
  int32_t& cols = FColumnsNumber;
  // The reverse of the landscape case: the full width is tried first, the height is the fallback,
  // and spare height becomes further rows.
  float cw = static_cast<float>((W - ix * (cols + 1)) / cols);
  float ch = static_cast<float>(double(cw) / FRatio);
  if (double(ch) * rows + iy * (rows + 1) > H) {
    ch = static_cast<float>((H - iy * (rows + 1)) / rows);
    cw = static_cast<float>(double(FRatio) * ch);
  }
  if (!(cw > 0) || !(ch > 0)) {
    // The fill step still runs with this size, so the tiles get positions but zero width and
    // height.
    FGridCellSize = {0, 0};
    return;
  }
  FGridCellSize = {cw, ch};
  const auto start = std::chrono::steady_clock::now();
  auto freeHeight = [&] { return H - double(ch) * rows - iy * (rows + 1); };
  while (AtLeast(freeHeight(), (iy + ch) * FMaxRowInc) &&
         std::chrono::steady_clock::now() - start <= kSpareLoopGuard)
    rows += FMaxRowInc;
}

void TGridLayoutManager::FillRows(TBrivelLayoutIOElementArray& A) {
  FGridCellsInterspace = FGridCellInterspacingConstant;
  FGridImportantInterspace = {0, 0};
  const double cw = FGridCellSize.X, ch = FGridCellSize.Y;
  const int32_t n = static_cast<int32_t>(A.size());
  int32_t r = 1, c = 1, prevR = 1, prevCells = 1;
  double y = double(FGridCellsInterspace.Y) + FCenterOffset.Y;
  int32_t i = 0, row = 0, firstColumn = 0, rowsBesideBlock = 0;
  bool besideBlockSaved = false;
  const int32_t total = CountAllCells(A);
  while (row < FRowsNumber) {
    if (FJustify && FJustifyLast) {
      // Fewer cells left than columns means that the last row has been reached.
      FJustifyCellsNumber = total - CountCells(A, i);
      if (FJustifyCellsNumber < FColumnsNumber) {
        double w = 0;
        for (int32_t k = i; k < n && k < i + FJustifyCellsNumber; ++k) {
          int32_t cells = 0, rInc = 1, cInc = 1;
          DetermineCellsRowsColumnsIncrementsFromImportance(A[k], cells, rInc, cInc);
          w += cw * rInc;
        }
        // Spreads the free width evenly before, between and after the remaining tiles: two tiles
        // of 200 in a grid 1000 wide get (1000 - 400) / 3 = 200 each time. This offset takes the
        // place of the normal gap, which is set to 0.
        FJustifyOffset.X = static_cast<float>((FGridSize.X - w) / (FJustifyCellsNumber + 1));
        FGridCellsInterspace.X = 0;
      }
    }
    // Read only after the justification above, which may have cleared the horizontal gap.
    const double ix = FGridCellsInterspace.X, iy = FGridCellsInterspace.Y;
    double x = double(FJustifyOffset.X) + FCenterOffset.X + ix + firstColumn * (cw + ix);
    int32_t column = firstColumn, rowHeight = 1;
    while (column < FColumnsNumber && i < n) {
      int32_t cells = 0;
      DetermineCellsRowsColumnsIncrementsFromImportance(A[i], cells, r, c);
      // A tile with fewer cells than its predecessor stands beside a larger block. The following
      // rows must start at this column until the block's rows are used up. After an 8x8 block in a
      // 9x8 grid, firstColumn becomes 8 for 8 rows, this one included, and the row height returns
      // to 1 so that they advance singly.
      if (prevCells > cells) {
        firstColumn = column;
        rowsBesideBlock = prevR;
        rowHeight = 1;
      }
      rowHeight = std::max(rowHeight, r);
      FGridImportantInterspace = FGridCellInterspacingConstant;
      A[i].Position = {static_cast<float>(FGridImportantInterspace.X + x),
                       static_cast<float>(FGridImportantInterspace.Y + y)};
      A[i].Size = {static_cast<float>(cw * c), static_cast<float>(ch * r)};
      ++i;
      x += c * (cw + ix) + FJustifyOffset.X;
      column += c;
      prevR = r;
      prevCells = cells;
    }
    if (rowsBesideBlock > 0) {
      // The rows beside a block are never justified; the value in force
      // before the first of them comes back after the last.
      if (!besideBlockSaved) {
        // Saved at the first such row only; a later one would save the false set below instead.
        FJustifyRestoreValue = FJustifyLast;
        besideBlockSaved = true;
      }
      FJustifyLast = false;
      if (--rowsBesideBlock == 0) {
        firstColumn = 0;
        FJustifyLast = FJustifyRestoreValue;
        besideBlockSaved = false;
      }
    }
    // A row of blocks advances by their full height. The height is at least 1, so the loop ends.
    y += rowHeight * (ch + iy);
    row += rowHeight;
  }
}

// Works like FillRows with the axes exchanged, from top to bottom and then to the right, but
// without justification.
void TGridLayoutManager::FillColumns(TBrivelLayoutIOElementArray& A) {
  FGridCellsInterspace = FGridCellInterspacingConstant;
  FGridImportantInterspace = {0, 0};
  const double cw = FGridCellSize.X, ch = FGridCellSize.Y;
  const double ix = FGridCellsInterspace.X, iy = FGridCellsInterspace.Y;
  const int32_t n = static_cast<int32_t>(A.size());
  int32_t r = 1, c = 1, prevC = 1, prevCells = 0;
  double x = ix + FCenterOffset.X;
  int32_t i = 0, column = 0, firstRow = 0, columnsBesideBlock = 0;
  while (column < FColumnsNumber) {
    double y = iy + FCenterOffset.Y + firstRow * (ch + iy);
    int32_t row = firstRow, columnWidth = 1;
    while (row < FRowsNumber && i < n) {
      int32_t cells = 0;
      DetermineCellsRowsColumnsIncrementsFromImportance(A[i], cells, r, c);
      // The columns beside a block start below it: firstRow stays at this row for as many columns
      // as the block is wide. The initial prevCells of 0 keeps the first tile from being taken for
      // such a change.
      if (prevCells > cells) {
        firstRow = row;
        columnsBesideBlock = prevC;
        columnWidth = 1;
      }
      columnWidth = std::max(columnWidth, c);
      FGridImportantInterspace = FGridCellInterspacingConstant;
      A[i].Position = {static_cast<float>(FGridImportantInterspace.X + x),
                       static_cast<float>(FGridImportantInterspace.Y + y)};
      A[i].Size = {static_cast<float>(cw * c), static_cast<float>(ch * r)};
      ++i;
      y += r * (ch + iy);
      row += r;
      prevC = c;
      prevCells = cells;
    }
    // The current column is counted too, so the start returns to the top exactly where the block
    // ends.
    if (columnsBesideBlock > 0 && --columnsBesideBlock == 0) firstRow = 0;
    x += columnWidth * (cw + ix);
    column += columnWidth;
  }
}

TBrivelLayoutIOElementArray TGridLayoutManager::Layout(TBrivelLayoutIOElementArray& AIOEltArray,
                                                       const TPointF& AEnvSize) {
  if (AIOEltArray.empty() || !IsLayoutArea(AEnvSize)) return AIOEltArray;
  // Set anew for each call, since FillRows switches it off beside blocks.
  FJustifyLast = true;
  // Reorders the caller's own array, which is also the one filled with positions and sizes; the
  // return value is a copy of it.
  SortByImportanceAndSceneID(AIOEltArray);
  // A square area counts as portrait.
  const bool landscape = AEnvSize.X > AEnvSize.Y;
  DetermineGrid(AIOEltArray, AEnvSize, landscape);
  FGridCellsInterspace = FGridCellInterspacingConstant;
  FCenterOffset = {0, 0};
  if (FCenterGrid) {
    // Halves what the grid leaves free: 5 columns of 174.2 with gaps of 1 take about 877, so the
    // offset in an area 1000 wide is about 61.
    if (FCenterGridHorizontally) FCenterOffset.X = (AEnvSize.X - FGridSize.X) / 2;
    if (FCenterGridVerticaly) FCenterOffset.Y = (AEnvSize.Y - FGridSize.Y) / 2;
  }
  // Clears the shift a justified last row may have left from the previous call, which would
  // otherwise move every row.
  FJustifyOffset = {0, 0};
  FJustifyCellsNumber = 0;
  FJusfifyFreeCells = 0;
  FItemsNumber = static_cast<int32_t>(AIOEltArray.size());
  if (landscape)
    FillRows(AIOEltArray);
  else
    FillColumns(AIOEltArray);
  return AIOEltArray;
}

}  // namespace q3x
