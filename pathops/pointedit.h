#pragma once

#include "geometry/nodelist.h"

// How the nodes of a list hang together for point editing: every on-curve
// node (anchor) knows its control handles and its neighbouring anchors, and
// every control node its anchor. The ends of a closed subpath (the same
// point twice) share their neighbours, so editing wraps around its start.
struct NodeLink {
    bool control = false;
    int anchor = -1; // a control's anchor
    int before = -1; // an anchor's incoming handle
    int after = -1;  // an anchor's outgoing handle
    int previous = -1; // an anchor's neighbouring anchors along the path
    int next = -1;
};
SArray<NodeLink> nodeLinks(const NodeList &nodes);

// Moves every node within POINT_TOLERANCE of one of the points by d. With
// coupling, a moved anchor takes its handles along (unless they move on
// their own), and a moved handle of a smooth anchor (both handles longer
// than 2 and opposite within a cosine of -0.98) turns the other handle to
// stay in line, keeping its length.
void movePoints(NodeList &nodes, const SArray<SPoint> &points, const SPoint &d, bool coupled);

// Pulls both handles of the anchors at p onto them: a corner.
void sharpenAt(NodeList &nodes, const SPoint &p);

// Gives the anchors at p handles along the line between their neighbouring
// anchors, each a third as long as its side. Straight sides become curves
// first, so a corner of a polygon smooths too.
void smoothAt(NodeList &nodes, const SPoint &p);
