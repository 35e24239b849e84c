/*
 * Computes one grid item's rectangle in a client area, running the same cell_span arithmetic once
 * for columns and once for rows.
 */
#include "ui/grid_layout.h"

#include <algorithm>

namespace vx {
namespace {

struct Span {
  std::int32_t start;
  std::int32_t length;
};

// One axis of the grid: `count` cells between the margins `before` and
// `after` of a client length `total`.
Span cell_span(std::int32_t total, std::int32_t before, std::int32_t after, std::int32_t spacing, std::int32_t count,
               std::int32_t first, std::int32_t span) {
  // The arithmetic is done in 64 bits. With total 100, margins 10 and 10, spacing 5 and count 3,
  // free is 70 and each cell 23, leaving 1 pixel unused. An item at first 1 with span 2 starts at
  // 10 + 28 = 38 and is 2*23 + 5 = 51 long.
  const std::int64_t free = std::int64_t{total} - before - after - std::int64_t{spacing} * (count - 1);
  const std::int64_t cell = std::max<std::int64_t>(free, 0) / count;
  const std::int64_t start = before + first * (cell + spacing);
  const std::int64_t length = span * cell + (span - 1) * std::int64_t{spacing};
  // A negative length is clamped to zero.
  return {static_cast<std::int32_t>(start), static_cast<std::int32_t>(std::max<std::int64_t>(length, 0))};
}

}  // namespace

Rect grid_item_rect(const GridSpec& grid, Size client, const GridItem& item) {
  const Span x = cell_span(client.width, grid.margins.left, grid.margins.right, grid.spacing, grid.columns, item.column,
                           item.column_span);
  const Span y =
      cell_span(client.height, grid.margins.top, grid.margins.bottom, grid.spacing, grid.rows, item.row, item.row_span);
  return {x.start, y.start, x.length, y.length};
}

}  // namespace vx
