#pragma once

#include "geometry/pathdata.h"
#include "model/document.h"
#include "model/imagestore.h"

#include <QRegularExpression>

// A document with a bit of everything the native format carries: every
// shape kind, every paint kind, all stroke styles, markers, shadows, groups,
// a locked shape, a hidden layer, tags, an image and a mesh.
inline void buildSampleDocument(SDocument &doc)
{
    doc.setCanvasSize(800, 600);
    doc.gridStep = 25;
    doc.codePlatform = 2;
    SLayer *first = doc.currentLayer;

    SShape *rect = first->addRect(QRectF(10, 20, 100, 50));
    rect->style.fill.kind = PaintLinear;
    rect->setShadowEnabled(true);
    rect->flag = QStringLiteral("Trace_1");

    SShape *ellipse = first->addEllipse(QRectF(150, 20, 80, 60));
    ellipse->style.fill.kind = PaintRadial;
    ellipse->style.stroke.kind = PaintLinear;
    ellipse->style.strokeWidth = 3;
    applyStrokeStyle(ellipse->style, 10); // markers and a dash

    SShape *rounded = first->addRoundedRect(QRectF(250, 20, 90, 40), 9);
    rounded->locked = true;
    SShape *polygon = first->addPolygon(QRectF(350, 20, 60, 60), 7);
    auto group = std::make_shared<SGroup>();
    for (SShape *s : {rounded, polygon}) {
        s->group = group;
        group->members.append(s);
    }

    for (int style = 0; style < 12; ++style) {
        SShape *line = first->addLine({float(10 + style * 30), 150, 0, 0}, {float(30 + style * 30), 250, 0, 0});
        line->style.strokeWidth = 1 + style % 3;
        applyStrokeStyle(line->style, style);
    }

    SLayer *second = doc.addLayer();
    SShape *text = second->addText(QStringLiteral("Lumetra & <friends>"), QRectF(10, 300, 300, 40));
    text->style.fontFamily = QStringLiteral("DejaVu Sans");
    text->style.fontWeight = 75;
    text->layoutText();
    text->style.fill.setColor(QColor(10, 20, 30, 128));
    text->style.stroke.enabled = false;

    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(QColor(200, 50, 50));
    SShape *image = second->addImage(ImageStore::instance().add(picture, QStringLiteral("swatch.png")));
    image->matrix.m[3][0] += 400;
    image->matrix.m[3][1] += 300;

    QPainterPath hook;
    parsePathData(QStringLiteral("M500 300 C520 280 560 280 580 300 L600 400"), hook);
    SShape *pattern = second->addPath(hook);
    pattern->style.fill.kind = PaintPattern;
    pattern->style.fill.patternImageId = ImageStore::instance().add(picture, QStringLiteral("tile"));
    pattern->style.stroke.enabled = false;

    SLayer *hidden = doc.addLayer();
    hidden->visible = false;
    SShape *mesh = hidden->addRect(QRectF(100, 400, 100, 100));
    mesh->type = ShapeMesh;
    mesh->mesh.mesh = 1;
    auto edge = [](float x0, float y0, float x1, float y1) {
        SContour c;
        SPathNode a = nodeAt({x0, y0, 0, 0}), b = nodeAt({x1, y1, 0, 0});
        a.r = 255;
        c.append(straightSegment(a, b));
        return c;
    };
    mesh->mesh.rows.append(edge(-50, -50, 50, -50));
    mesh->mesh.rows.append(edge(-50, 50, 50, 50));
    mesh->mesh.columns.append(edge(-50, -50, -50, 50));
    mesh->mesh.columns.append(edge(50, -50, 50, 50));
    mesh->nodes = mesh->meshOutline();
}

// The text of a file with what differs between two writes of the same
// model blanked out: PNG data (rasters are rendered again) and the random
// prefix of mesh texts.
inline QString withoutRasters(QString text)
{
    text.replace(QRegularExpression(QStringLiteral("base64,[A-Za-z0-9+/=]*")), QStringLiteral("base64,PNG"));
    text.replace(QRegularExpression(QStringLiteral("mesh=\"[0-9A-Za-z]{8}")), QStringLiteral("mesh=\"PREFIX"));
    return text;
}

// Whether two file texts are the same but for the last digits of their
// numbers: reading a file rounds the model to the 6 digits written, so
// values derived from it (a centre, an arrow head) may move in the last
// place. Returns the first difference, or an empty text.
inline QString differenceBeyondRounding(const QString &a, const QString &b)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?(e[-+]\\d+)?"));
    QRegularExpressionMatchIterator ia = number.globalMatch(a), ib = number.globalMatch(b);
    qsizetype endA = 0, endB = 0;
    while (ia.hasNext() && ib.hasNext()) {
        const QRegularExpressionMatch ma = ia.next(), mb = ib.next();
        if (a.mid(endA, ma.capturedStart() - endA) != b.mid(endB, mb.capturedStart() - endB))
            return a.mid(endA, 200);
        const double x = ma.captured().toDouble(), y = mb.captured().toDouble();
        if (std::fabs(x - y) > 0.01 + 1e-4 * std::fabs(x))
            return QStringLiteral("%1 against %2 after: %3").arg(ma.captured(), mb.captured(), a.mid(std::max<qsizetype>(0, ma.capturedStart() - 120), 120));
        endA = ma.capturedEnd();
        endB = mb.capturedEnd();
    }
    if (ia.hasNext() || ib.hasNext() || a.mid(endA) != b.mid(endB))
        return QStringLiteral("different endings");
    return QString();
}
