/*
 * Keeps clones of the copied shapes and clones them again into a document at each paste, so one
 * copy can be pasted many times.
 */
#include "canvas/pastebuffer.h"

#include "formats/export.h"
#include "model/document.h"
#include "model/group.h"

#include <QClipboard>
#include <QGuiApplication>

void PasteBuffer::copy(const SArray<SShape *> &selection)
{
    shapes.clear();
    for (const SShape *shape : selection)
        shapes.push_back(std::unique_ptr<SShape>(shape->clone()));
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(copyText(selection));
}

SArray<SShape *> PasteBuffer::pasteInto(SDocument &doc, const std::optional<SPoint> &firstAt) const
{
    SArray<SShape *> pasted;
    if (shapes.empty())
        return pasted;
    const SMatrix &first = shapes.front()->matrix;
    // Taken from the first shape alone and added to every copy, which keeps their spacing: origin
    // (100, 50) with firstAt (130, 40) shifts all by (30, -10).
    const SPoint offset = firstAt ? *firstAt - SPoint{first.m[3][0], first.m[3][1], 0, 0} : SPoint();
    Regrouper regroup;
    for (const auto &buffered : shapes) {
        SShape *copy = doc.adopt(std::unique_ptr<SShape>(buffered->clone()));
        regroup.join(*buffered, copy);
        copy->matrix.m[3][0] += offset.x;
        copy->matrix.m[3][1] += offset.y;
        copy->invalidateCaches();
        doc.currentLayer->append(copy);
        pasted.append(copy);
    }
    return pasted;
}
