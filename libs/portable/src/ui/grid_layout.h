// Grid layouts of the window shell: children placed in equal cells of their
// parent's client area (platform-neutral arithmetic).
#pragma once

#include <cstdint>

#include "ui/geometry.h"

namespace vx {

struct GridMargins {
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t left = 0;
};

// At least one column and one row; spacing lies between neighbouring cells.
struct GridSpec {
  std::int32_t columns = 1;
  std::int32_t rows = 1;
  GridMargins margins;
  std::int32_t spacing = 0;
};

// An item's cells: first column and row, and how many of each it spans.
struct GridItem {
  std::int32_t column = 0;
  std::int32_t row = 0;
  std::int32_t column_span = 1;
  std::int32_t row_span = 1;
};

// Where `item` goes in a parent whose client area is `client`. The space left
// inside the margins and between the cells is divided equally; a remainder
// of that division stays unused at the right and bottom, and a client area
// too small for the margins gives empty cells.
Rect grid_item_rect(const GridSpec& grid, Size client, const GridItem& item);

}  // namespace vx
