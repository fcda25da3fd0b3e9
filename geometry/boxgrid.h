#pragma once

#include <QRect>

#include <unordered_map>
#include <vector>

// Boxes of whole pixels found by the area they meet, for lists where a
// frame looks at a small part of many boxes: the canvas repaints the few
// shapes that reach what changed instead of trying every shape.
//
// Each id (a small non-negative int, such as a position in the caller's
// list) has at most one box. The plane is cut into square cells; a box is
// listed in every cell it meets, and only cells that hold a box exist, so
// boxes may lie anywhere an int reaches. A box over more than kMostCells
// cells (a shape that fills the page at a high zoom) goes to one overflow
// list that every query tries instead, so no box costs more than kMostCells
// entries and memory stays linear in the boxes. Empty boxes are never found.
class BoxGrid {
public:
    // Holds boxes[i] under id i, and only those, in cells sized for them
    // (see cellSizeFor).
    void assign(const std::vector<QRect> &boxes);
    // Adds the id, which the grid does not hold, with its box.
    void insert(int id, const QRect &box);
    // Forgets the id, which the grid holds.
    void remove(int id);
    // Gives the id, which the grid holds, a new box.
    void move(int id, const QRect &box);

    // The ids whose box meets area, ascending and each once: in paint order
    // when the ids are paint positions.
    void query(const QRect &area, std::vector<int> &ids) const;

    // The id's box; an empty one for an id the grid does not hold.
    QRect box(int id) const { return size_t(id) < boxes.size() ? boxes[size_t(id)] : QRect(); }

    // The cell size assign uses: the power of two at or above the median of
    // the boxes' longer sides, within [16, 2^24]. Half the boxes then meet
    // at most 2 x 2 cells, so a box costs a few entries, and a cell holds
    // about as many boxes as meet it, so a query tries few that miss. The
    // median, not the mean, so a few page-sized boxes do not coarsen the
    // cells for the many small ones.
    static int cellSizeFor(const std::vector<QRect> &boxes);

private:
    static constexpr int kMostCells = 64;

    // Cells [left, right] x [top, bottom], inclusive.
    struct CellRange {
        int left, top, right, bottom;
        long long count() const { return (long long)(right - left + 1) * (bottom - top + 1); }
    };
    CellRange cellsOf(const QRect &box) const;
    static unsigned long long key(int column, int row);
    void list(int id, const QRect &box);
    void unlist(int id, const QRect &box);

    int cellShift = 6;
    std::vector<QRect> boxes; // by id; empty where the id is not held
    std::unordered_map<unsigned long long, std::vector<int>> cells; // by key(); none empty
    std::vector<int> overflow; // the ids whose box meets more than kMostCells cells
};
