#pragma once

#include "geometry/point.h"
#include "model/layer.h"

#include <QLineF>

// A smart-guide candidate: a vertical line at x = value (or a horizontal one
// at y = value) over the extent of the box it came from on the other axis.
struct GuideRecord {
    float value = 0;
    float extentMin = 0;
    float extentMax = 0;
};

struct GuideLists {
    SArray<GuideRecord> xs; // left, centre and right of each box
    SArray<GuideRecord> ys; // top, middle and bottom of each box
};

// Adds the six guide records of a document box.
void addGuideRecords(const QRectF &box, GuideLists &lists);

// The guide records of every shape of the layer, by its outline's box.
GuideLists guideCandidates(const SLayer &layer);

// Guides that pull a dragged selection (or dragged points) onto the edges
// and centres of other shapes and of the page. The static records are the
// candidates, sorted by value; the moving records are where the dragged
// things started.
struct SmartGuides {
    GuideLists statics;
    GuideLists moving;
    GuideLists home; // the moving records sorted: where the drag started
    bool vertical = false;   // a vertical guide is shown
    bool horizontal = false; // a horizontal guide is shown
    QLineF verticalLine;     // document coordinates
    QLineF horizontalLine;

    // Sorts the static records; call once they are filled.
    void sortStatics();
    // The records of what is dragged, and their sorted copy as home.
    void setMoving(const GuideLists &records);
    void clearShown() { vertical = horizontal = false; }
};

// Moves current so that the moving record nearest to a candidate, displaced
// by current - press, lands on it when it is closer than tolerance; failing
// that, on the start value of a moving record (the drag snaps back into line
// with where it started). Each axis on its own; a snapped axis shows its
// guide line.
SPoint snapToGuides(SmartGuides &guides, const SPoint &press, const SPoint &current, float tolerance);
