// The byte cells of a MATRIX object: parameter 1 columns by parameter 2 rows, made on
// first use. Cell (c, r), both 1-based, is byte (r - 1) × columns + (c - 1).
#include <algorithm>

#include "player/pages/page_object.h"

namespace kov {

namespace {

bool MatrixSizeAllowed(int64_t columns, int64_t rows) {
  return columns > 0 && rows > 0 && columns <= kMaxMatrixSide && rows <= kMaxMatrixSide &&
         columns * rows <= kMaxMatrixCells;
}

}  // namespace

void CPageObject::AllocMatrix(int64_t columns, int64_t rows) {
  m_matrixCells.clear();
  m_matrixColumns = 0;
  m_matrixRows = 0;
  if (!MatrixSizeAllowed(columns, rows)) return;
  m_matrixCells.assign(static_cast<size_t>(columns * rows),
                       static_cast<uint8_t>(Param(MatrixFields::kInitialCellValue) & 0xFF));
  m_matrixColumns = columns;
  m_matrixRows = rows;
}

void CPageObject::MatrixSet(int column, int row, int value) {
  const int32_t columnCount = Param(MatrixFields::kColumns);
  const int32_t rowCount = Param(MatrixFields::kRows);
  if (m_matrixCells.empty()) AllocMatrix(columnCount, rowCount);
  if (column < 0 || column > columnCount || row < 0 || row > rowCount) return;
  const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
  // Cells are addressed in the grid they were made with: a script may change the
  // parameters afterwards, and a cell beyond that grid does not exist.
  const int64_t columns = m_matrixColumns;
  const int64_t rows = m_matrixRows;
  auto set = [&](int64_t c, int64_t r) {
    if (c <= columns && r <= rows) m_matrixCells[static_cast<size_t>((r - 1) * columns + (c - 1))] = byte;
  };
  if (column == 0 && row == 0) {
    std::fill(m_matrixCells.begin(), m_matrixCells.end(), byte);
  } else if (column == 0) {
    for (int64_t c = 1; c <= columns; ++c) set(c, row);
  } else if (row == 0) {
    for (int64_t r = 1; r <= rows; ++r) set(column, r);
  } else {
    set(column, row);
  }
}

int CPageObject::MatrixGet(int column, int row) {
  const int32_t columnCount = Param(MatrixFields::kColumns);
  const int32_t rowCount = Param(MatrixFields::kRows);
  if (m_matrixCells.empty()) AllocMatrix(columnCount, rowCount);
  if (column < 1 || column > columnCount || row < 1 || row > rowCount) return -1;
  if (column > m_matrixColumns || row > m_matrixRows) return -1;
  return m_matrixCells[static_cast<size_t>((int64_t{row} - 1) * m_matrixColumns + (column - 1))];
}

std::pair<int, int> CPageObject::MatrixCellFromPoint(int x, int y) const {
  const PictureBuffer& cell = Picture(MatrixFields::kCellSizePicture);
  // The offset is divided as an unsigned value, so a point left of or above the grid
  // lands far outside it.
  auto index = [](int point, int origin, uint32_t side, int count) {
    if (side == 0) return -1;
    const uint32_t offset = static_cast<uint32_t>(int64_t{point} - origin);
    const int64_t i = int64_t{offset / side} + 1;
    return (i >= 1 && i <= count) ? static_cast<int>(i) : -1;
  };
  return {index(x, m_rect.left, cell.width, Param(MatrixFields::kColumns)),
          index(y, m_rect.top, cell.height, Param(MatrixFields::kRows))};
}

}  // namespace kov
