/*
 * Edits the nodes of a list by position, not by index, so nodes that coincide change together.
 * nodeLinks walks the list and records each anchor's neighbours and handles, and each control's
 * anchor; the editing functions follow these links to the nodes they must set. Links are plain
 * indices, so they have to be built after any insertion, as smoothAt does.
 */
#include "pathops/pointedit.h"

#include <cmath>

namespace {

// Joins the ends of the closed subpath first..last.
void wrapClosed(const NodeList &nodes, SArray<NodeLink> &links, int first, int last)
{
    if (last <= first || !isNear(position(nodes[first]), position(nodes[last])))
        return;
    // Both copies of the shared point now carry the same links, so an edit at either one reaches
    // the handles on both sides of the seam.
    links[first].before = links[last].before;
    links[first].previous = links[last].previous;
    links[last].after = links[first].after;
    links[last].next = links[first].next;
}

bool near(const NodeList &nodes, int i, const SPoint &p) { return isNear(position(nodes[i]), p); }

// Turns the straight pieces that end at an anchor near p into cubics with
// handles at a third and two thirds, so the anchor has handles to set.
void curveStraightSides(NodeList &nodes, const SPoint &p)
{
    SArray<int> straight; // the `to` node of each straight piece touching p
    walkNodes(nodes, [&](const NodeStep &step) {
        if (step.kind == NodeStep::Line && (near(nodes, step.from, p) || near(nodes, step.to, p)))
            straight.append(step.to);
    });
    // Working from the back keeps the smaller indices valid while nodes are added. Both handles go
    // in at the same index, so the one inserted second comes first: between x = 0 and x = 30 the
    // order is 10, 20.
    for (int k = straight.count - 1; k >= 0; --k) {
        const int to = straight[k];
        const SPoint a = position(nodes[to - 1]), b = position(nodes[to]);
        insertNode(nodes, nodeAt(a + (b - a) * (2.0f / 3), NodeControl), to);
        insertNode(nodes, nodeAt(a + (b - a) * (1.0f / 3), NodeControl), to);
    }
}

} // namespace

SArray<NodeLink> nodeLinks(const NodeList &nodes)
{
    SArray<NodeLink> links;
    links.reserve(nodes.count);
    for (int i = 0; i < nodes.count; ++i)
        links.append(NodeLink());
    int first = -1;
    walkNodes(nodes, [&](const NodeStep &step) {
        if (step.kind == NodeStep::Move) {
            // A subpath's last node is known only once the next move arrives; the final subpath is
            // wrapped after the walk.
            if (first >= 0)
                wrapClosed(nodes, links, first, step.from - 1);
            first = step.from;
            return;
        }
        links[step.from].next = step.to;
        links[step.to].previous = step.from;
        if (step.kind == NodeStep::Curve) {
            links[step.from + 1] = {true, step.from};
            links[step.from + 2] = {true, step.to};
            links[step.from].after = step.from + 1;
            links[step.to].before = step.from + 2;
        }
    });
    if (first >= 0)
        wrapClosed(nodes, links, first, nodes.count - 1);
    return links;
}

void movePoints(NodeList &nodes, const SArray<SPoint> &points, const SPoint &d, bool coupled)
{
    const NodeList before = nodes;
    const SArray<NodeLink> links = nodeLinks(nodes);
    // marked holds the nodes that were hit, moved also those carried along, so a handle reached
    // from both copies of a closing point, or hit itself, shifts only once.
    SArray<char> marked, moved;
    for (int i = 0; i < nodes.count; ++i) {
        bool hit = false;
        for (const SPoint &p : points)
            hit = hit || near(before, i, p);
        marked.append(hit);
        moved.append(hit);
        if (hit)
            setPosition(nodes[i], position(before[i]) + d);
    }
    if (!coupled)
        return;
    for (int i = 0; i < nodes.count; ++i) {
        if (!marked[i] || links[i].control)
            continue;
        for (int handle : {links[i].before, links[i].after}) {
            if (handle >= 0 && !moved[handle]) {
                setPosition(nodes[handle], position(before[handle]) + d);
                moved[handle] = true;
            }
        }
    }
    for (int i = 0; i < nodes.count; ++i) {
        if (!marked[i] || !links[i].control || marked[links[i].anchor])
            continue;
        const int anchor = links[i].anchor;
        const int opposite = links[anchor].after == i ? links[anchor].before : links[anchor].after;
        if (opposite < 0 || moved[opposite])
            continue;
        const SPoint centre = position(before[anchor]);
        const SPoint was = position(before[i]) - centre, other = position(before[opposite]) - centre;
        const float wasLength = length(was), otherLength = length(other);
        // The anchor counts as smooth only if both handles were longer than 2 and less than about
        // 11 degrees off a straight line before the move.
        if (wasLength <= 2 || otherLength <= 2 || dot(was, other) / (wasLength * otherLength) >= -0.98f)
            continue;
        SPoint direction = centre - position(nodes[i]);
        if (length(direction) <= 0)
            continue;
        // The opposite handle turns but keeps its length: around (0,0), dragging (10,0) to (10,10)
        // takes (-5,0) to about (-3.5,-3.5).
        normalize(direction, otherLength);
        setPosition(nodes[opposite], centre + direction);
        moved[opposite] = true;
    }
}

void sharpenAt(NodeList &nodes, const SPoint &p)
{
    const SArray<NodeLink> links = nodeLinks(nodes);
    for (int i = 0; i < nodes.count; ++i) {
        if (links[i].control || !near(nodes, i, p))
            continue;
        for (int handle : {links[i].before, links[i].after}) {
            if (handle >= 0)
                setPosition(nodes[handle], position(nodes[i]));
        }
    }
}

void smoothAt(NodeList &nodes, const SPoint &p)
{
    curveStraightSides(nodes, p);
    const SArray<NodeLink> links = nodeLinks(nodes);
    for (int i = 0; i < nodes.count; ++i) {
        const NodeLink &link = links[i];
        if (link.control || !near(nodes, i, p) || (link.previous < 0 && link.next < 0))
            continue;
        const SPoint at = position(nodes[i]);
        // At the end of an open subpath the anchor stands in for the missing neighbour, so the
        // tangent follows its one segment.
        const SPoint previous = link.previous >= 0 ? position(nodes[link.previous]) : at;
        const SPoint next = link.next >= 0 ? position(nodes[link.next]) : at;
        SPoint t = next - previous;
        // Neighbours that coincide give no direction, so the tangent falls back to horizontal. A
        // short one is stretched to 100, which makes the quarter used below 25 long.
        if (length(t) < 0.00001f)
            t = {100, 0, 0, 0};
        else if (length(t) < 10)
            normalize(t, 100);
        SPoint unit = t;
        normalize(unit);
        // With neighbours (0,0) and (60,0) around (30,40), both chords are 50 long, so the handles
        // land at about (13.3,40) and (46.7,40).
        SPoint incoming = unit * (length(at - previous) / 3), outgoing = unit * (length(next - at) / 3);
        if (length(incoming) < 0.00001f)
            incoming = t * 0.25f;
        if (length(outgoing) < 0.00001f)
            outgoing = t * 0.25f;
        if (link.before >= 0)
            setPosition(nodes[link.before], at - incoming);
        if (link.after >= 0)
            setPosition(nodes[link.after], at + outgoing);
    }
}
