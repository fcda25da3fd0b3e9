/*
 * Turns a text element into glyph outlines, chunk by chunk. walk goes through the tree carrying
 * inherited style, and addRun queues the collapsed text of each node. A chunk is placed only when
 * it ends, since text-anchor shifts it by its whole advance. Ends come at a new x or y, on either
 * side of a textPath, and at finish. The pen, the white space flags and the character budget carry
 * over from one element to the next, so nodes must be visited in document order.
 */
#include "formats/svg/svgtext.h"

#include "formats/svg/svgpaintserver.h"
#include "formats/svg/svgpathsampler.h"
#include "formats/svg/svgshapes.h"
#include "formats/svg/svgtransform.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace {

// Glyphs are shaped at this size and scaled to the font size, so that sizes
// below a pixel keep their shapes.
constexpr double kShapingSize = 100;

// Generic names become a style hint, the last one listed winning, and the other names are tried in
// their order. The pixel size is fixed, so callers multiply every measure by fontSize /
// kShapingSize: an advance of 50 at font size 16 is 8 user units.
QFont fontOf(const SvgStyle &style)
{
    QFont font;
    QStringList families;
    for (QString family : style.fontFamily.split(u',')) {
        family = family.trimmed();
        if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"'))
            family = family.mid(1, family.size() - 2);
        if (family == u"serif")
            font.setStyleHint(QFont::Serif);
        else if (family == u"sans-serif")
            font.setStyleHint(QFont::SansSerif);
        else if (family == u"monospace")
            font.setStyleHint(QFont::Monospace);
        else if (!family.isEmpty())
            families << family;
    }
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setPixelSize(int(kShapingSize));
    font.setWeight(QFont::Weight(style.fontWeight));
    font.setItalic(style.italic);
    return font;
}

// Serves one text element: walk from the root, then finish once, which moves the runs out.
class TextLayout {
public:
    TextLayout(const QHash<QString, SvgNode *> &ids, int &budget) : ids(ids), budget(budget) {}

    // The root's state already holds its own style, so only descendants cascade here. state must
    // be the parent's, or opacity would be multiplied in twice.
    void walk(const SvgNode &node, const SvgEmitState &state, bool isRoot)
    {
        SvgEmitState own = state;
        if (!isRoot) {
            own.style = cascadeStyle(state.style, node, state.lengths);
            // Children cascade with this context, so it has to carry this element's font size, not
            // the parent's.
            own.lengths.fontSize = own.style.fontSize;
            own.opacity *= elementOpacity(node);
        }
        const auto xs = parseNumberList(node.attribute(QStringLiteral("x")));
        const auto ys = parseNumberList(node.attribute(QStringLiteral("y")));
        if (!xs.empty() || !ys.empty()) {
            // Queued text belongs at the old pen position, so it is placed before the pen moves.
            finishChunk();
            if (!xs.empty())
                pen.setX(xs[0]);
            if (!ys.empty())
                pen.setY(ys[0]);
            chunkAnchor = own.style.textAnchor;
        } else if (isRoot) {
            chunkAnchor = own.style.textAnchor;
        }
        const auto dxs = parseNumberList(node.attribute(QStringLiteral("dx")));
        const auto dys = parseNumberList(node.attribute(QStringLiteral("dy")));
        pen += QPointF(dxs.empty() ? 0 : dxs[0], dys.empty() ? 0 : dys[0]);
        for (const auto &child : node.children) {
            if (child->name == u"#text")
                addRun(child->text, own);
            else if ((child->name == u"tspan" || child->name == u"a") && !child->foreign && isDisplayed(*child))
                walk(*child, own, false);
            else if (child->name == u"textPath" && !child->foreign && isDisplayed(*child) && !guide)
                walkTextPath(*child, own);
        }
    }

    void walkTextPath(const SvgNode &node, const SvgEmitState &state)
    {
        // A missing or unusable path drops the textPath with its text, before the current chunk is
        // touched.
        const SvgNode *target = referencedNode(node.attribute(QStringLiteral("href")), ids);
        if (!target || !isBasicShape(*target))
            return;
        // Measured once: the path may be degenerate (no length, not
        // finite) or long, and every glyph asks where it falls.
        const SvgPathSampler path(parseSvgTransform(target->attribute(QStringLiteral("transform")))
                                      .map(shapeOutline(*target, state.lengths)));
        if (!path.usable())
            return;
        // guide is still null here, so the text before the textPath is laid in line.
        finishChunk();
        guide = &path;
        const QString offset = node.attribute(QStringLiteral("startOffset")).trimmed();
        startOffset = offset.endsWith(u'%') ? parseNumber(offset, true).value_or(0) * path.length()
                                            : lengthOr(offset, state.lengths, SvgAxis::X, 0);
        if (!std::isfinite(startOffset))
            startOffset = 0;
        // Set here because walk takes an anchor only from the root or from an element with x or y.
        chunkAnchor = cascadeStyle(state.style, node, state.lengths).textAnchor;
        walk(node, state, false);
        // Must run while guide is set, or the path's text would go in line. guide points at a
        // local, so it is cleared before returning.
        finishChunk();
        guide = nullptr;
    }

    std::vector<SvgTextRun> finish()
    {
        // The text's last space is dropped like its first.
        if (!chunk.empty() && lastWasSpace) {
            // The budget may have cut the space off after lastWasSpace was set, so the text itself
            // is checked too.
            Pending &last = chunk.back();
            if (last.text.endsWith(u' '))
                last.text.chop(1);
        }
        finishChunk();
        return std::move(runs);
    }

private:
    struct Pending {
        QString text;
        SvgEmitState state;
    };

    // Line breaks vanish, tabs count as spaces, and a space after a space or at the start is
    // skipped: "a", space, newline, two spaces, "b" gives "a b". The flags are members, so a space
    // ending one tspan also absorbs one opening the next.
    void addRun(const QString &raw, const SvgEmitState &state)
    {
        QString text;
        for (QChar c : raw) {
            if (c == u'\n' || c == u'\r')
                continue;
            if (c == u'\t')
                c = u' ';
            if (c == u' ' && (lastWasSpace || atStart))
                continue;
            lastWasSpace = c == u' ';
            atStart = false;
            text += c;
        }
        if (text.isEmpty())
            return;
        // The budget is charged after collapsing, so dropped white space costs nothing. With 3
        // left, "Hello" becomes "Hel" and the budget 0.
        if (text.size() > budget)
            text.truncate(budget);
        budget -= int(text.size());
        chunk.push_back({text, state});
    }

    void finishChunk()
    {
        if (guide)
            finishChunkOnPath();
        else
            finishChunkInLine();
    }

    // Takes two passes: the first sums the advance the anchor needs, the second sets the glyphs.
    void finishChunkOnPath()
    {
        double advance = 0;
        for (const Pending &p : chunk)
            advance += QFontMetricsF(fontOf(p.state.style)).horizontalAdvance(p.text) * p.state.style.fontSize / kShapingSize;
        const double length = guide->length();
        // With startOffset 50 and an advance of 40, "middle" starts at 30 and "end" at 10.
        double at = startOffset - (chunkAnchor == u"middle" ? advance / 2 : chunkAnchor == u"end" ? advance : 0);
        for (const Pending &p : chunk) {
            // Text past the path's end is not shaped at all.
            if (at > length)
                break;
            const double scale = p.state.style.fontSize / kShapingSize;
            // Shaped as a line (kerning, ligatures, fallback fonts), then
            // each glyph is set on the path where its middle falls.
            const QFont font = fontOf(p.state.style);
            QTextLayout shaped(p.text, font);
            shaped.beginLayout();
            QTextLine line = shaped.createLine();
            // Sized by characters instead of a width, so the run stays on one line.
            line.setNumColumns(int(p.text.size()));
            shaped.endLayout();
            QPainterPath glyphs;
            for (const QGlyphRun &glyphRun : line.glyphRuns()) {
                // Fallback can give each glyph run its own font, and glyph indexes mean something
                // only in that font.
                const QRawFont raw = glyphRun.rawFont();
                const QList<quint32> indexes = glyphRun.glyphIndexes();
                const QList<QPointF> positions = glyphRun.positions();
                const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
                for (qsizetype i = 0; i < indexes.size(); ++i) {
                    const double width = advances[i].x() * scale;
                    // Positions are in shaping units from the run's start. With at 30, scale 0.2,
                    // position 100 and advance 50, width is 10 and middle is 30 + 20 + 5 = 55.
                    const double middle = at + positions[i].x() * scale + width / 2;
                    if (middle < 0 || middle > length)
                        continue;
                    const SvgPathSampler::Place on = guide->at(middle);
                    // The leftmost transform applies first: the glyph is centred on the origin,
                    // scaled, turned, then moved, so it turns about its own middle on the
                    // baseline.
                    QTransform place = QTransform::fromTranslate(-advances[i].x() / 2, 0) * QTransform::fromScale(scale, scale);
                    place *= QTransform().rotate(on.degrees);
                    place *= QTransform::fromTranslate(on.point.x(), on.point.y());
                    glyphs.addPath(place.map(raw.pathForGlyph(indexes[i])));
                }
            }
            // The same measure as in the first pass, so the runs add up to the advance the anchor
            // used.
            at += QFontMetricsF(font).horizontalAdvance(p.text) * scale;
            if (!glyphs.isEmpty())
                runs.push_back({glyphs, p.state});
        }
        chunk.clear();
    }

    // Lays the runs end to end from the pen, then shifts them together. With the pen at 100 and
    // advances of 30 and 20, "end" shifts by -50, so the runs start at 50 and 80.
    void finishChunkInLine()
    {
        double advance = 0;
        std::vector<SvgTextRun> laid;
        for (const Pending &p : chunk) {
            const QFont font = fontOf(p.state.style);
            const double scale = p.state.style.fontSize / kShapingSize;
            QPainterPath glyphs;
            glyphs.addText(QPointF(0, 0), font, p.text);
            // Scaling comes before the move, so the pen position is not scaled.
            const QTransform place = QTransform::fromScale(scale, scale) * QTransform::fromTranslate(pen.x() + advance, pen.y());
            laid.push_back({place.map(glyphs), p.state});
            advance += QFontMetricsF(font).horizontalAdvance(p.text) * scale;
        }
        const double shift = chunkAnchor == u"middle" ? -advance / 2 : chunkAnchor == u"end" ? -advance : 0;
        for (SvgTextRun &run : laid) {
            run.outline.translate(shift, 0);
            runs.push_back(std::move(run));
        }
        pen.rx() += advance;
        chunk.clear();
    }

    const QHash<QString, SvgNode *> &ids;
    // The caller's own count, reduced in place, so it carries on after this element.
    int &budget;
    // While a textPath is laid out: its path and where its text starts.
    const SvgPathSampler *guide = nullptr;
    double startOffset = 0;
    QPointF pen;
    QString chunkAnchor = QStringLiteral("start");
    // Text waiting for its chunk to end; both ways of placing it leave this empty.
    std::vector<Pending> chunk;
    std::vector<SvgTextRun> runs;
    bool lastWasSpace = false;
    bool atStart = true;
};

} // namespace

std::vector<SvgTextRun> layoutText(const SvgNode &text, const SvgEmitState &state, const QHash<QString, SvgNode *> &ids,
                                   int &textBudget)
{
    TextLayout layout(ids, textBudget);
    layout.walk(text, state, true);
    return layout.finish();
}
