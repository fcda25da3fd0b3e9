#pragma once

#include "geometry/point.h"
#include "model/layer.h"

#include <QLineF>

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
