#pragma once

#include "formats/svg/svgdom.h"
#include "formats/svg/svgemit.h"

#include <QPainterPath>

#include <functional>

// Characters of text a file may draw in all; the rest is dropped and
// reported.
constexpr int kMaxSvgTextLength = 100000;

// A run of text in one style, as glyph outlines in user space.
struct SvgTextRun {
    QPainterPath outline;
    SvgEmitState state;
};

// Lays out a text element: its character data and tspans (x, y, dx, dy,
// text-anchor per chunk, each tspan's own style) as runs of glyph outlines,
// with white space collapsed as xml:space="default" does. A textPath sets
// its glyphs one by one along the path it refers to, each turned to the
// path's direction at its middle, from startOffset on; glyphs whose middle
// falls off the path are left out, and a path that is not finite or has no
// length carries none (the path is measured once, see SvgPathSampler). textBudget is the count of characters
// still allowed and shrinks by what is laid out.
std::vector<SvgTextRun> layoutText(const SvgNode &text, const SvgEmitState &state, const QHash<QString, SvgNode *> &ids,
                                   int &textBudget);
