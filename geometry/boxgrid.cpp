/*
 * Finds boxes near an area through a hash of square cells, with one shared list for boxes that
 * span too many cells. The box stored under an id is the only record of where that id is listed:
 * unlist works the cells out again from it. So the stored box and the lists must change together,
 * and the cell size may change only when everything is listed afresh, as assign does.
 */
#include "geometry/boxgrid.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int kLeastShift = 4, kMostShift = 24;

} // namespace

int BoxGrid::cellSizeFor(const std::vector<QRect> &boxes)
{
    std::vector<int> sides;
    sides.reserve(boxes.size());
    for (const QRect &box : boxes) {
        if (!box.isEmpty())
            sides.push_back(std::max(box.width(), box.height()));
    }
    if (sides.empty())
        return 1 << kLeastShift;
    const auto middle = sides.begin() + std::ptrdiff_t(sides.size() / 2);
    std::nth_element(sides.begin(), middle, sides.end());
    // Rounds the median side up to a power of two: 100 gives bit_width(99) = 7, so 128, while 64
    // gives bit_width(63) = 6 and stays 64.
    const int shift = std::bit_width(unsigned(*middle - 1));
    return 1 << std::clamp(shift, kLeastShift, kMostShift);
}

void BoxGrid::assign(const std::vector<QRect> &all)
{
    // The size is a power of two, so its trailing zeros are the shift. It must be set before list
    // runs, which places boxes by it; insert and move keep it.
    cellShift = std::countr_zero(unsigned(cellSizeFor(all)));
    boxes = all;
    cells.clear();
    overflow.clear();
    for (size_t id = 0; id < boxes.size(); ++id)
        list(int(id), boxes[id]);
}

void BoxGrid::insert(int id, const QRect &box)
{
    // Ids skipped by the resize get null boxes, which are empty and so count as not held.
    if (size_t(id) >= boxes.size())
        boxes.resize(size_t(id) + 1);
    boxes[size_t(id)] = box;
    list(id, box);
}

void BoxGrid::remove(int id)
{
    // Must come before the stored box is reset, as it tells which cells to clear.
    unlist(id, boxes[size_t(id)]);
    boxes[size_t(id)] = QRect();
}

void BoxGrid::move(int id, const QRect &box)
{
    QRect &old = boxes[size_t(id)];
    // A move within the same cells, as most small drags are, changes no list.
    const bool sameCells = !old.isEmpty() && !box.isEmpty() && [&] {
        const CellRange a = cellsOf(old), b = cellsOf(box);
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }();
    if (!sameCells) {
        unlist(id, old);
        list(id, box);
    }
    old = box;
}

void BoxGrid::query(const QRect &area, std::vector<int> &ids) const
{
    ids.clear();
    if (area.isEmpty())
        return;
    const CellRange range = cellsOf(area);
    // A box over several of the area's cells is listed in each; it is taken
    // only from the first of them, its top left one within the area.
    auto take = [&](int id, int column, int row) {
        const QRect &box = boxes[size_t(id)];
        if (!box.intersects(area))
            return;
        const CellRange own = cellsOf(box);
        // With the box in columns 1 to 3 and the area in columns 2 to 5, only column 2 takes it;
        // rows work alike.
        if (column == std::max(own.left, range.left) && row == std::max(own.top, range.top))
            ids.push_back(id);
    };
    if (range.count() <= (long long)cells.size()) {
        for (int row = range.top; row <= range.bottom; ++row) {
            for (int column = range.left; column <= range.right; ++column) {
                const auto cell = cells.find(key(column, row));
                if (cell == cells.end())
                    continue;
                for (int id : cell->second)
                    take(id, column, row);
            }
        }
    } else {
        // An area of more cells than exist: going through those that exist
        // costs less than looking each of the area's up.
        for (const auto &[cellKey, list] : cells) {
            // Undoes key(); going through unsigned brings negative columns and rows back.
            const int column = int(unsigned(cellKey >> 32)), row = int(unsigned(cellKey));
            if (column < range.left || column > range.right || row < range.top || row > range.bottom)
                continue;
            for (int id : list)
                take(id, column, row);
        }
    }
    for (int id : overflow) {
        if (boxes[size_t(id)].intersects(area))
            ids.push_back(id);
    }
    // Hash order and the swaps in unlist leave the ids unordered, so sorting gives the ascending
    // result.
    std::sort(ids.begin(), ids.end());
}

BoxGrid::CellRange BoxGrid::cellsOf(const QRect &box) const
{
    // Shifts round towards minus infinity, so negative coordinates fall in
    // their cells as positive ones do.
    return {box.left() >> cellShift, box.top() >> cellShift, box.right() >> cellShift,
            box.bottom() >> cellShift};
}

unsigned long long BoxGrid::key(int column, int row)
{
    // Without the unsigned cast a negative row would sign-extend over the column's half.
    return (unsigned long long)unsigned(column) << 32 | unsigned(row);
}

void BoxGrid::list(int id, const QRect &box)
{
    if (box.isEmpty())
        return;
    const CellRange range = cellsOf(box);
    // A box of 8 x 8 cells is still listed cell by cell. unlist must make the same choice to find
    // the id again.
    if (range.count() > kMostCells) {
        overflow.push_back(id);
        return;
    }
    for (int row = range.top; row <= range.bottom; ++row) {
        for (int column = range.left; column <= range.right; ++column)
            cells[key(column, row)].push_back(id);
    }
}

void BoxGrid::unlist(int id, const QRect &box)
{
    if (box.isEmpty())
        return;
    // The id must be in the list. The last entry fills its place, so nothing is shifted.
    auto drop = [id](std::vector<int> &list) {
        const auto at = std::find(list.begin(), list.end(), id);
        *at = list.back();
        list.pop_back();
    };
    const CellRange range = cellsOf(box);
    if (range.count() > kMostCells) {
        drop(overflow);
        return;
    }
    for (int row = range.top; row <= range.bottom; ++row) {
        for (int column = range.left; column <= range.right; ++column) {
            const auto cell = cells.find(key(column, row));
            drop(cell->second);
            // Dropping emptied cells keeps cells.size() the number of occupied ones, which query
            // compares with the area's.
            if (cell->second.empty())
                cells.erase(cell);
        }
    }
}
