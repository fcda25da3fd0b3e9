// Imported drawings look as another renderer draws the originals: our
// export of each import against rsvg-convert's picture of the file, pixel
// by pixel, over every feature the import turns into shapes.
#include "formats/export.h"
#include "formats/svgimport.h"
#include "support/imagecompare.h"
#include "support/svgsamples.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Draws each SVG sample twice, once through our import and PNG export and once through
// rsvg-convert, and fails when too many pixels disagree. The test slots hand their SVG to
// differenceFromAnotherRenderer, which writes the file, runs both sides and returns the share of
// differing pixels. A negative share means the other renderer is absent and becomes a skip, while
// a failure along the way comes back as 1, so it reads as a wholly different picture. The slots
// also look at the list of simplifications the import reports, since a picture can match although
// something was approximated. The files of all tests go into one temporary directory.
class TestSvgFidelity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesAnotherRenderer_data();
    void matchesAnotherRenderer();
    void embeddedSvgImageShowsAsItsViewport_data();
    void embeddedSvgImageShowsAsItsViewport();
    void stretchedRadialGradientKeepsItsLook();

private:
    // Holds three files per comparison: the SVG, our PNG and the other renderer's PNG. It goes
    // away with the test object, so the pictures of a failed row do not outlive the run.
    QTemporaryDir dir;
    // drawnByThem: what the other renderer draws, when not svg itself.
    double differenceFromAnotherRenderer(const QByteArray &svg, QString *simplifications,
                                         const QByteArray &drawnByThem = QByteArray());
};

// Each row is a complete SVG that the import has to take without reporting any simplification, so
// a feature it can only approximate does not belong here. A row also needs to paint more than 2 %
// of the canvas in some colour other than white, or the helper counts it as failed.
void TestSvgFidelity::matchesAnotherRenderer_data()
{
    QTest::addColumn<QByteArray>("svg");
    const QByteArray size = "width=\"240\" height=\"160\"";
    // At 96 pixels per inch 60mm is about 226.8 pixels and 1.5in is 144. The 120 x 80 view box is
    // scaled by the smaller ratio, 144 / 80 = 1.8, and centred, which leaves about 5.4 pixels on
    // either side. The teal rectangle thus starts near x = (110 - 100) * 1.8 + 5.4 = 23.4, y = 18.
    // Forgetting the offset of 100,50 moves everything.
    QTest::newRow("units and a view box with an offset")
        << svgOf("width=\"60mm\" height=\"1.5in\" viewBox=\"100 50 120 80\"",
                 "<rect x=\"110\" y=\"60\" width=\"50\" height=\"30\" fill=\"teal\"/>"
                 "<circle cx=\"190\" cy=\"100\" r=\"20\" fill=\"orange\"/>");
    // The outer square view box is scaled by 1.2 and pushed right by xMax, so its left edge is at
    // x = 120. The inner viewport fits 10 x 10 into 80 x 40 at a scale of 4 and keeps to the left.
    // The navy square therefore lands at 132,12 and measures 48 pixels.
    QTest::newRow("preserveAspectRatio and a nested viewport")
        << svgOf("width=\"240\" height=\"120\" viewBox=\"0 0 100 100\" preserveAspectRatio=\"xMaxYMid meet\"",
                 "<rect width=\"100\" height=\"100\" fill=\"#ddd\"/>"
                 "<svg x=\"10\" y=\"10\" width=\"80\" height=\"40\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"xMinYMax meet\">"
                 "<rect width=\"10\" height=\"10\" fill=\"navy\"/></svg>");
    // Each rectangle has a different rule winning: a class over an element, an id over a class, a
    // child combinator, an attribute selector, and !important over the inline style. The last
    // rectangle stands outside the group, so the plain rect rule leaves it red.
    QTest::newRow("style sheets, specificity and !important")
        << svgOf(size, "<style>rect { fill: red } .a { fill: green } #b { fill: blue } g > .c { fill: purple }"
                       " g .d { stroke: black; stroke-width: 4 } [data-x=\"1\"] { fill: gold }"
                       " .e { fill: lime !important }</style>"
                       "<g><rect class=\"a\" x=\"10\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect id=\"b\" class=\"a\" x=\"60\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect class=\"c d\" x=\"110\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect data-x=\"1\" x=\"160\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect class=\"e\" style=\"fill: black\" fill=\"red\" x=\"10\" y=\"60\" width=\"40\" height=\"40\"/></g>"
                       "<rect x=\"60\" y=\"60\" width=\"40\" height=\"40\"/>");
    // No element has class x, so both red rules must match nothing. The first rectangle is then
    // green from its class, and the second keeps the navy of its own attribute.
    QTest::newRow("sibling selectors that nothing follows")
        << svgOf(size, "<style>.x + .y { fill: red } .x ~ .y + .z { fill: red } .y { fill: green }</style>"
                       "<g><rect class=\"y\" x=\"10\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect class=\"z\" x=\"60\" y=\"10\" width=\"40\" height=\"40\" fill=\"navy\"/></g>");
    // Red marks an element whose rule did not match: the second rectangle should turn teal, the
    // circle orange and the one in the inner group purple. The third is not directly after .x, so
    // it keeps its gray and gains a stroke. The combinators are written both with and without
    // spaces, so the parser has to take both.
    QTest::newRow("sibling combinators")
        << svgOf(size, "<style>.x + rect { fill: teal } .x ~ .z { stroke: black; stroke-width: 4 } circle~g>rect{fill:purple}"
                       " rect+circle { fill: orange }</style>"
                       "<g><rect class=\"x\" x=\"10\" y=\"10\" width=\"40\" height=\"40\" fill=\"navy\"/>"
                       "<rect x=\"60\" y=\"10\" width=\"40\" height=\"40\" fill=\"red\"/>"
                       "<rect class=\"z\" x=\"110\" y=\"10\" width=\"40\" height=\"40\" fill=\"gray\"/>"
                       "<circle cx=\"180\" cy=\"30\" r=\"20\" fill=\"red\"/>"
                       "<g><rect x=\"10\" y=\"60\" width=\"40\" height=\"40\" fill=\"red\"/></g></g>");
    // The first rectangle takes the group's fill and the second its color. In the gradient,
    // stop-color does not inherit by itself: the explicit inherit on linearGradient hands the
    // group's #f48 down to the second stop. The first stop's currentColor is #08f from the group
    // around the gradient, not a colour from the rectangle that uses it.
    QTest::newRow("colour syntaxes, inheritance and currentColor")
        << svgOf(size, "<g fill=\"rgb(10%, 60%, 30%)\" color=\"hsl(210, 80%, 40%)\">"
                       "<rect x=\"10\" y=\"10\" width=\"40\" height=\"40\"/>"
                       "<rect x=\"60\" y=\"10\" width=\"40\" height=\"40\" fill=\"currentColor\"/>"
                       "<rect x=\"110\" y=\"10\" width=\"40\" height=\"40\" fill=\"#c83\" fill-opacity=\"0.5\"/>"
                       "<rect x=\"160\" y=\"10\" width=\"40\" height=\"40\" fill=\"rgba(0, 0, 255, 0.4)\"/>"
                       "<rect x=\"10\" y=\"60\" width=\"40\" height=\"40\" fill=\"inherit\" stroke=\"darkslateblue\""
                       " stroke-width=\"6\" stroke-opacity=\"0.6\"/></g>"
                       "<g color=\"#08f\" stop-color=\"#f48\"><linearGradient id=\"inherited\" stop-color=\"inherit\">"
                       "<stop offset=\"0\" stop-color=\"currentColor\"/><stop offset=\"1\" stop-color=\"inherit\"/></linearGradient></g>"
                       "<rect x=\"110\" y=\"110\" width=\"120\" height=\"40\" fill=\"url(#inherited)\"/>");
    // After z the current point is back at the subpath's start, so m60 0 begins at 70,10. The last
    // arc joins points about 44.7 apart with a radius of 15, which cannot reach; the radius has to
    // grow to about 22.4. L60 100 80 140 also checks that further coordinate pairs repeat the
    // command.
    QTest::newRow("every path command, arcs included")
        << svgOf(size, "<path d=\"M10 10 h40 v30 H10 z m60 0 c10 -10 30 -10 40 0 s10 30 0 30 q-20 10 -40 0 t0 -30z"
                       " M130 20 a20 10 30 1 1 40 20 A15 15 0 0 0 130 20z M20 100 l30 40 L60 100 80 140\""
                       " fill=\"#48a\" stroke=\"#222\" stroke-width=\"2\" fill-rule=\"evenodd\"/>");
    // The rectangle has different corner radii in x and y. Polyline and polygon follow the same
    // zigzag, but the polygon closes itself from 220,100 back to 130,150 and crosses its own edge
    // on the way.
    QTest::newRow("basic shapes")
        << svgOf(size, "<rect x=\"10\" y=\"10\" width=\"60\" height=\"40\" rx=\"10\" ry=\"5\" fill=\"#a33\"/>"
                       "<circle cx=\"110\" cy=\"30\" r=\"20\" fill=\"#3a3\"/>"
                       "<ellipse cx=\"180\" cy=\"30\" rx=\"40\" ry=\"15\" fill=\"#33a\"/>"
                       "<line x1=\"10\" y1=\"70\" x2=\"230\" y2=\"80\" stroke=\"black\" stroke-width=\"3\"/>"
                       "<polyline points=\"10,150 40,100 70,150 100,100\" fill=\"none\" stroke=\"#555\" stroke-width=\"4\"/>"
                       "<polygon points=\"130,150 160,100 190,150 220,100\" fill=\"#aa3\"/>");
    // A transform list applies from right to left to the shape: the first rectangle is turned
    // about its own centre and then moved to 120,80. Swapping the order would swing it round the
    // canvas origin. The last rectangle mixes a matrix, a skew and a rotation about 25,25, which
    // is the centre of its 50 x 50 box.
    QTest::newRow("nested transforms of every kind")
        << svgOf(size, "<g transform=\"translate(120 80) rotate(30)\"><rect x=\"-40\" y=\"-20\" width=\"80\" height=\"40\" fill=\"#369\"/>"
                       "<g transform=\"scale(0.5, 1) skewX(20)\"><rect x=\"-20\" y=\"30\" width=\"40\" height=\"20\" fill=\"#963\"/></g></g>"
                       "<rect transform=\"matrix(1 0.2 -0.3 1 20 10) skewY(10) rotate(-15 25 25)\" width=\"50\" height=\"50\" fill=\"#696\"/>");
    // The symbol is sized by the use that shows it: at 80 x 40 its 10 x 10 view box is scaled by 4
    // and centred, giving a circle of diameter 40 around 50,80. Crimson and olive reach the
    // referenced shapes by inheritance, through a second use inside the pair. In the switch the
    // first child that passes its conditions is drawn. A hidden group differs from one with
    // display none in that a child can make itself visible again, as the blue square does.
    QTest::newRow("use, symbol and switch")
        << svgOf(size, "<defs><symbol id=\"s\" viewBox=\"0 0 10 10\"><circle cx=\"5\" cy=\"5\" r=\"5\"/></symbol>"
                       "<g id=\"pair\"><rect width=\"20\" height=\"20\"/><use xlink:href=\"#s\" x=\"25\" width=\"20\" height=\"20\"/></g></defs>"
                       "<use href=\"#pair\" x=\"10\" y=\"10\" fill=\"crimson\"/>"
                       "<use xlink:href=\"#pair\" transform=\"translate(100 10) scale(2)\" fill=\"olive\"/>"
                       "<use xlink:href=\"#s\" x=\"10\" y=\"60\" width=\"80\" height=\"40\"/>"
                       "<switch><rect systemLanguage=\"xx\" x=\"10\" y=\"110\" width=\"40\" height=\"40\" fill=\"red\"/>"
                       "<rect x=\"60\" y=\"110\" width=\"40\" height=\"40\" fill=\"green\"/></switch>"
                       "<g display=\"none\"><rect width=\"240\" height=\"160\"/></g>"
                       "<g visibility=\"hidden\"><rect width=\"240\" height=\"20\"/>"
                       "<rect visibility=\"visible\" x=\"110\" y=\"110\" width=\"40\" height=\"40\" fill=\"blue\"/></g>");
    // Each gradient borrows its stops from base and sets its own geometry. The first spans x = 10
    // to 110, exactly its rectangle. The reflected one has a ramp of 0.2 * 100 = 20 pixels
    // mirrored to both sides, and the repeated one a ramp of 25 pixels, four times across. The
    // last stroke names a gradient that does not exist, so its black fallback has to show.
    QTest::newRow("linear gradients: href chain, units, transform, spread")
        << svgOf(size, "<defs><linearGradient id=\"base\"><stop offset=\"0\" style=\"stop-color: #f60\"/>"
                       "<stop offset=\"1\" stop-color=\"#06f\"/></linearGradient>"
                       "<linearGradient id=\"user\" xlink:href=\"#base\" gradientUnits=\"userSpaceOnUse\" x1=\"10\" x2=\"110\"/>"
                       "<linearGradient id=\"turned\" href=\"#base\" gradientTransform=\"rotate(45 0.5 0.5)\"/>"
                       "<linearGradient id=\"reflect\" href=\"#base\" x1=\"0.4\" x2=\"0.6\" spreadMethod=\"reflect\"/>"
                       "<linearGradient id=\"repeat\" href=\"#base\" x2=\"0.25\" spreadMethod=\"repeat\"/></defs>"
                       "<rect x=\"10\" y=\"10\" width=\"100\" height=\"60\" fill=\"url(#user)\"/>"
                       "<rect x=\"130\" y=\"10\" width=\"100\" height=\"60\" fill=\"url(#turned)\"/>"
                       "<rect x=\"10\" y=\"90\" width=\"100\" height=\"60\" fill=\"url(#reflect)\"/>"
                       "<rect x=\"130\" y=\"90\" width=\"100\" height=\"60\" fill=\"url(#repeat)\" stroke=\"url(#missing) black\"/>");
    // Both outlines have square bounding boxes, which keeps the gradients circular; an uneven box
    // would be reported as a simplification. For the circle the radius is 0.4 * 100 = 40 pixels
    // against an outline of 50. The ring beyond it takes the last of the two stops at offset 1, so
    // their order must survive: #804 ends the ramp and #fc0 fills the outside.
    QTest::newRow("radial gradients with a focus, spread and stops at one offset")
        << svgOf(size, "<defs><radialGradient id=\"r\" cx=\"0.5\" cy=\"0.5\" r=\"0.4\" fx=\"0.3\" fy=\"0.4\">"
                       "<stop offset=\"0\" stop-color=\"white\"/><stop offset=\"1\" stop-color=\"#804\"/>"
                       "<stop offset=\"1\" stop-color=\"#fc0\"/></radialGradient>"
                       "<radialGradient id=\"rep\" r=\"0.2\" spreadMethod=\"repeat\">"
                       "<stop offset=\"0\" stop-color=\"#ff0\"/><stop offset=\"1\" stop-color=\"#080\"/></radialGradient></defs>"
                       "<circle cx=\"60\" cy=\"80\" r=\"50\" fill=\"url(#r)\"/>"
                       "<rect x=\"130\" y=\"30\" width=\"100\" height=\"100\" fill=\"url(#rep)\"/>");
    // The box tile is a share of the 100 x 60 rectangle, 25 x 30 pixels, and its content unit is
    // that box too, so the blue part is 12.5 x 15. The view tile takes units and rotation from
    // dots but draws its own child, with the 10 x 10 view box enlarged three times. The tile of
    // zero width comes with teal as the fallback colour.
    QTest::newRow("patterns: units, content units, view box, transform, href, on a stroke, fallback")
        << svgOf(size, "<defs><pattern id=\"dots\" width=\"20\" height=\"20\" patternUnits=\"userSpaceOnUse\""
                       " patternTransform=\"rotate(30)\"><rect width=\"20\" height=\"20\" fill=\"#fd8\"/>"
                       "<circle cx=\"10\" cy=\"10\" r=\"6\" fill=\"#a30\"/></pattern>"
                       "<pattern id=\"box\" width=\"0.25\" height=\"0.5\" patternContentUnits=\"objectBoundingBox\">"
                       "<rect width=\"0.125\" height=\"0.25\" fill=\"#36c\"/></pattern>"
                       "<pattern id=\"view\" href=\"#dots\" viewBox=\"0 0 10 10\" width=\"30\" height=\"30\">"
                       "<path d=\"M0 0 L10 10\" stroke=\"#063\" stroke-width=\"2\"/></pattern>"
                       "<pattern id=\"empty\" width=\"0\" height=\"10\"><rect width=\"10\" height=\"10\"/></pattern></defs>"
                       "<rect x=\"10\" y=\"10\" width=\"100\" height=\"60\" fill=\"url(#dots)\"/>"
                       "<rect x=\"130\" y=\"10\" width=\"100\" height=\"60\" fill=\"url(#box)\" stroke=\"black\"/>"
                       "<circle cx=\"60\" cy=\"115\" r=\"35\" fill=\"url(#view)\"/>"
                       "<rect x=\"140\" y=\"95\" width=\"80\" height=\"50\" fill=\"url(#empty) teal\" stroke=\"url(#dots)\""
                       " stroke-width=\"10\"/>");
    // The first rectangle ends up at alpha 0.5 and the second at 0.5 * 0.8 = 0.4; one ends at y =
    // 70 and the other begins at 80. The sharp polyline has a miter about 8 times its stroke
    // width, which the limit of 10 lets through and the default of 4 would cut off. Three dash
    // lengths repeat as six, so dashes and gaps swap roles every second round.
    QTest::newRow("group opacity and stroke properties")
        // Group opacity is folded into each child's alpha, which is exact
        // only where the children do not overlap.
        << svgOf(size, "<g opacity=\"0.5\"><rect x=\"10\" y=\"10\" width=\"80\" height=\"60\" fill=\"#c00\"/>"
                       "<rect x=\"40\" y=\"80\" width=\"80\" height=\"40\" fill=\"#00c\" opacity=\"0.8\"/></g>"
                       "<polyline points=\"150,60 180,20 210,60\" fill=\"none\" stroke=\"#333\" stroke-width=\"12\""
                       " stroke-linejoin=\"round\" stroke-linecap=\"square\"/>"
                       "<polyline points=\"150,100 230,110 150,120\" fill=\"none\" stroke=\"#333\" stroke-width=\"6\" stroke-miterlimit=\"10\"/>"
                       "<line x1=\"10\" y1=\"140\" x2=\"230\" y2=\"140\" stroke=\"#063\" stroke-width=\"5\" stroke-dasharray=\"20 5 5\"/>");
    // The circle clips the group as a whole, so the seam between its two rectangles at x = 80
    // stays inside one round outline. For the other clip the box is the rectangle without its
    // stroke, 140 to 220 and 30 to 130. The clip keeps x = 160 to 200 and cuts off the outer half
    // of the stroke at top and bottom.
    QTest::newRow("clip paths in both unit systems")
        << svgOf(size, "<defs><clipPath id=\"c\"><circle cx=\"60\" cy=\"80\" r=\"50\"/></clipPath>"
                       "<clipPath id=\"box\" clipPathUnits=\"objectBoundingBox\"><rect x=\"0.25\" y=\"0\" width=\"0.5\" height=\"1\"/></clipPath></defs>"
                       "<g clip-path=\"url(#c)\"><rect x=\"0\" y=\"0\" width=\"80\" height=\"160\" fill=\"#2a6\"/>"
                       "<rect x=\"80\" y=\"0\" width=\"80\" height=\"160\" fill=\"#26a\"/></g>"
                       "<rect x=\"140\" y=\"30\" width=\"80\" height=\"100\" fill=\"#a62\" stroke=\"black\" stroke-width=\"8\" clip-path=\"url(#box)\"/>");
    // Marker sizes count in stroke widths unless userSpaceOnUse is given: the arrow is 6 * 3 = 18
    // pixels, the dot stays at 12 on any line. At the start the arrow is turned round to point
    // away from the line. The half marker centres a circle of radius 4 on the left edge of its
    // viewport, so clipping must leave half a disc.
    QTest::newRow("markers: start, mid and end, orient, units, view box, clipped to their viewport")
        << svgOf(size, "<defs><marker id=\"arrow\" viewBox=\"0 0 10 10\" refX=\"5\" refY=\"5\" markerWidth=\"6\" markerHeight=\"6\""
                       " orient=\"auto-start-reverse\"><path d=\"M0 0 L10 5 L0 10 z\" fill=\"#c00\"/></marker>"
                       "<marker id=\"dot\" markerUnits=\"userSpaceOnUse\" markerWidth=\"12\" markerHeight=\"12\" refX=\"6\" refY=\"6\">"
                       "<circle cx=\"6\" cy=\"6\" r=\"5\" fill=\"#06c\"/></marker>"
                       "<marker id=\"square\" orient=\"30\" markerWidth=\"4\" markerHeight=\"4\" refX=\"2\" refY=\"2\">"
                       "<rect width=\"4\" height=\"4\" fill=\"green\"/></marker>"
                       "<marker id=\"half\" markerWidth=\"4\" markerHeight=\"8\" refY=\"4\" orient=\"auto\">"
                       "<circle cy=\"4\" r=\"4\" fill=\"purple\"/></marker></defs>"
                       "<polyline points=\"20,130 70,40 120,130 170,40\" fill=\"none\" stroke=\"#333\" stroke-width=\"3\""
                       " marker-start=\"url(#arrow)\" marker-mid=\"url(#dot)\" marker-end=\"url(#arrow)\"/>"
                       "<path d=\"M190 30 C230 30 230 90 190 90 z\" fill=\"none\" stroke=\"black\" stroke-width=\"2\" style=\"marker: url(#square)\"/>"
                       "<line x1=\"180\" y1=\"140\" x2=\"220\" y2=\"120\" stroke=\"black\" stroke-width=\"3\" marker-end=\"url(#half)\""
                       " marker=\"url(#dot)\"/>");
    // A mask works by luminance times alpha. White at half opacity lets half through, and the
    // inner circle of the ring, black by default, punches a hole. In the last mask the grey half
    // passes about 0.5 and the #c04 half about 0.19, so reading the alpha alone would show both
    // halves at full strength. Its content is measured in the box of the masked group, not in
    // pixels.
    QTest::newRow("masks: uniform, cut by black, grey and coloured parts, in both unit systems")
        << svgOf(size, "<defs><mask id=\"half\"><rect width=\"240\" height=\"160\" fill=\"white\" fill-opacity=\"0.5\"/></mask>"
                       "<mask id=\"ring\" maskUnits=\"userSpaceOnUse\" x=\"130\" y=\"10\" width=\"100\" height=\"90\">"
                       "<circle cx=\"180\" cy=\"60\" r=\"45\" fill=\"white\"/><circle cx=\"180\" cy=\"60\" r=\"20\"/></mask>"
                       "<mask id=\"parts\" maskContentUnits=\"objectBoundingBox\"><rect width=\"0.5\" height=\"1\" fill=\"#808080\"/>"
                       "<rect x=\"0.5\" width=\"0.5\" height=\"1\" fill=\"#c04\"/></mask></defs>"
                       "<rect x=\"10\" y=\"10\" width=\"100\" height=\"60\" fill=\"#036\" mask=\"url(#half)\"/>"
                       "<rect x=\"120\" y=\"0\" width=\"120\" height=\"120\" fill=\"#063\" mask=\"url(#ring)\"/>"
                       "<g mask=\"url(#parts)\"><rect x=\"10\" y=\"90\" width=\"100\" height=\"60\" fill=\"#a50\"/></g>");
    // The first image fills its box whatever its proportions and asks for hard pixel edges. The
    // second keeps its proportions, is centred in 100 x 140, and is cut by a circle around the
    // same centre, 180,80. Its opacity has to reach the bitmap, which has no fill colour to fade.
    QTest::newRow("embedded images, one clipped and faded")
        << svgOf(size, "<clipPath id=\"round\"><circle cx=\"180\" cy=\"80\" r=\"45\"/></clipPath>"
                       "<image x=\"10\" y=\"10\" width=\"100\" height=\"100\" preserveAspectRatio=\"none\" xlink:href=\"" + pngDataUrl()
                           + "\" style=\"image-rendering: pixelated\"/><image x=\"130\" y=\"10\" width=\"100\" height=\"140\" href=\"" + pngDataUrl()
                           + "\" clip-path=\"url(#round)\" opacity=\"0.7\"/>");
    // The middle anchor applies to the whole line, so the bold span has to be measured in its own
    // weight before the start is known. In the second text dx and dy move on from where the
    // previous glyph ended, while x and y on the last span start afresh. Fonts are looked up by
    // name on both sides; without DejaVu each side may pick a different substitute.
    QTest::newRow("text with spans and anchors")
        << svgOf(size, "<text x=\"120\" y=\"60\" font-family=\"DejaVu Sans\" font-size=\"40\" text-anchor=\"middle\" fill=\"#234\">"
                       "Lu<tspan fill=\"#c40\" font-weight=\"bold\">me</tspan>tra</text>"
                       "<text x=\"20\" y=\"130\" font-family=\"DejaVu Serif\" font-size=\"30\" font-style=\"italic\">A"
                       "<tspan dx=\"20\" dy=\"-10\">b</tspan><tspan x=\"150\" y=\"140\">c</tspan></text>");
}

// The share of pixels off by more than 16 between our export of an import
// and another renderer's picture of the original; negative when that
// renderer is missing, after a skip.
double TestSvgFidelity::differenceFromAnotherRenderer(const QByteArray &svg, QString *simplifications,
                                                    const QByteArray &drawnByThem)
{
    // Looked up before anything is written or imported, so on a machine without the tool these
    // tests do not exercise the import at all.
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty())
        return -1;
    // Row titles hold spaces and colons, so a hash stands in for them in the file names; with no
    // row tag the name is 0. It has to stay the same only within one call, because each call
    // writes its own files before it reads them.
    const QString name = QString::number(QTest::currentDataTag() ? qHash(QByteArray(QTest::currentDataTag())) : 0);
    const QString original = dir.filePath(name + QStringLiteral(".svg"));
    QFile file(original);
    // Every failure from here on returns 1, read as all pixels differing, which no caller's limit
    // of 0.01 lets through.
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // The file on disk is for rsvg-convert alone; the import below takes svg from memory, so a
    // caller can give each side different markup for the same picture.
    file.write(drawnByThem.isEmpty() ? svg : drawnByThem);
    // Closing flushes the bytes, which the other process has to find when it opens the file.
    file.close();

    SDocument doc;
    const FileReport report = importPlainSvg(doc, svg);
    // A failed import leaves the caller's simplifications untouched. The slots that expect none
    // then pass that check and fail on the share instead, with 100 % in the message.
    if (!report.ok())
        return 1;
    *simplifications = report.simplifications;
    ExportRequest request;
    request.path = dir.filePath(name + QStringLiteral("-ours.png"));
    // Our picture has to come out at the size the other renderer gives the whole file, or the size
    // check below ends the comparison.
    request.scope = ExportCanvas;
    if (!exportDocument(doc, request).ok())
        return 1;
    const QString theirs = dir.filePath(name + QStringLiteral("-theirs.png"));
    QProcess process;
    // Without a background colour the PNG would be transparent where nothing is drawn, and could
    // not be set against white.
    process.start(rsvg, {QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), theirs, original});
    // Waiting also returns false when the program could not be started, and after a minute it
    // gives up, so a hanging renderer fails the row instead of stopping the run.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return 1;
    const QImage ours(request.path), reference(theirs);
    // No scaling is attempted: a canvas one pixel off already counts as a failure. This is what
    // tests the rounding of sizes such as 226.8 pixels.
    if (ours.size() != reference.size())
        return 1;
    QImage blank(ours.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Two empty pictures would agree perfectly. It is enough to look at the reference, because an
    // empty picture of ours then differs from it below. On a canvas of 240 x 160 the limit of 2 %
    // is 768 pixels.
    if (differingShare(reference, blank, 16) <= 0.02) // there must be a drawing to compare
        return 1;
    // The tolerance of 16 lets small differences in edge smoothing and colour rounding pass.
    return differingShare(ours, reference, 16);
}

// Runs once per row, with the row's SVG given to both sides.
void TestSvgFidelity::matchesAnotherRenderer()
{
    // An imported file must look as it did: what our painter makes of it
    // is compared with another renderer's picture of the original.
    QFETCH(QByteArray, svg);
    QString simplifications;
    const double share = differenceFromAnotherRenderer(svg, &simplifications);
    // Has to come before the other checks, since a negative share would pass the limit below as if
    // the pictures matched.
    if (share < 0)
        QSKIP("rsvg-convert is not installed (scripts/test.sh installs librsvg2-bin)");
    // Checked ahead of the share so that a row the import had to approximate fails with the name
    // of the feature and not just a percentage.
    QVERIFY2(simplifications.isEmpty(), qPrintable(simplifications));
    // On 240 x 160 this allows fewer than 384 differing pixels, room for edges but not for a lost
    // shape of any size.
    QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

// Each row is raw attribute text that the test puts unchanged into both an image element and a
// nested svg element, so it may hold just what both understand. The picture placed is 40 x 20.
void TestSvgFidelity::embeddedSvgImageShowsAsItsViewport_data()
{
    QTest::addColumn<QString>("placement"); // x, y, width, height, preserveAspectRatio
    // Both ratios are 5, so no alignment is involved and just the enlargement is tested.
    QTest::newRow("enlarged to fit") << "x=\"20\" y=\"10\" width=\"200\" height=\"100\"";
    // The smaller ratio, 220 / 40 = 5.5, wins and gives a height of 110. YMax puts the 30 spare
    // pixels above, so the drawing starts at y = 40.
    QTest::newRow("meet, off its aspect") << "x=\"10\" y=\"10\" width=\"220\" height=\"140\" preserveAspectRatio=\"xMinYMax meet\"";
    // The larger ratio, 120 / 20 = 6, wins and gives a width of 240. Centred, 60 pixels are cut
    // from each side, so x = 10 to 30 of the content remains.
    QTest::newRow("slice") << "x=\"30\" y=\"20\" width=\"120\" height=\"120\" preserveAspectRatio=\"xMidYMid slice\"";
    // Scaled by 5.5 across and 3 down, so the circle and its stroke must both be squashed.
    QTest::newRow("stretched") << "x=\"10\" y=\"30\" width=\"220\" height=\"60\" preserveAspectRatio=\"none\"";
}

void TestSvgFidelity::embeddedSvgImageShowsAsItsViewport()
{
    // An SVG image is drawn as a nested viewport of the same content would
    // be: the other renderer draws the nested viewport (it paints SVG
    // images at their own pixel size, blurred when enlarged).
    QFETCH(QString, placement);
    // The style element comes after the shapes it applies to, so the rules have to be gathered
    // before anything is painted.
    const QByteArray content = "<rect width='40' height='20' fill='#369'/><circle cx='20' cy='10' r='8' fill='#fc3'/>"
                               "<path d='M2 18 L20 2 L38 18' fill='none' stroke='#c33' stroke-width='2'/>"
                               "<style>circle { stroke: #000; stroke-width: 1.5 }</style>";
    // A data URL holds a document of its own, hence the namespace and a size of its own here,
    // which the nested form below does without.
    const QByteArray inner = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='20' viewBox='0 0 40 20'>" + content + "</svg>";
    const QByteArray size = "width=\"240\" height=\"160\"";
    const QByteArray image = svgOf(size, "<image " + placement.toUtf8() + " href=\"data:image/svg+xml;base64," + inner.toBase64() + "\"/>");
    // The view box equals that of the embedded document, so a placement maps the content in the
    // same way in both forms.
    const QByteArray nested = svgOf(size, "<svg " + placement.toUtf8() + " viewBox=\"0 0 40 20\">" + content + "</svg>");
    QString simplifications;
    // Our side imports the image form while rsvg-convert draws the nested one.
    const double share = differenceFromAnotherRenderer(image, &simplifications, nested);
    if (share < 0)
        QSKIP("rsvg-convert is not installed (scripts/test.sh installs librsvg2-bin)");
    QVERIFY2(simplifications.isEmpty(), qPrintable(simplifications));
    QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

void TestSvgFidelity::stretchedRadialGradientKeepsItsLook()
{
    // The model's radial gradients are circles; one stretched unevenly is
    // kept as an image fill, and says so.
    const QByteArray svg = svgOf("width=\"240\" height=\"160\"",
                                 "<defs><radialGradient id=\"oval\" gradientUnits=\"userSpaceOnUse\" cx=\"60\" cy=\"80\" r=\"40\""
                                 " gradientTransform=\"matrix(1.8 0.3 -0.1 0.6 -40 30)\"><stop offset=\"0\" stop-color=\"#fe8\"/>"
                                 "<stop offset=\"0.7\" stop-color=\"#c30\"/><stop offset=\"1\" stop-color=\"#301\"/></radialGradient>"
                                 "<radialGradient id=\"box\" r=\"0.5\"><stop offset=\"0\" stop-color=\"white\"/>"
                                 "<stop offset=\"1\" stop-color=\"#036\"/></radialGradient></defs>"
                                 "<rect x=\"10\" y=\"10\" width=\"110\" height=\"140\" fill=\"url(#oval)\"/>"
                                 "<rect x=\"130\" y=\"40\" width=\"100\" height=\"60\" fill=\"url(#box)\" stroke=\"black\"/>");
    QString simplifications;
    const double share = differenceFromAnotherRenderer(svg, &simplifications);
    if (share < 0)
        QSKIP("rsvg-convert is not installed (scripts/test.sh installs librsvg2-bin)");
    // Compared as a whole, so nothing else may have been simplified, and the two cases must be
    // gathered under one entry with a count.
    QCOMPARE(simplifications, QStringLiteral("2 × unevenly stretched radial gradient as an image"));
    // Being kept as an image is no licence to look different: the limit is the same as for the
    // exact rows.
    QVERIFY2(share < 0.01, qPrintable(QStringLiteral("%1 % of the pixels differ").arg(share * 100)));
}

// Sets up the application object before the slots run, which fonts and painting rely on. The moc
// include follows because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestSvgFidelity)
#include "tst_svgfidelity.moc"
