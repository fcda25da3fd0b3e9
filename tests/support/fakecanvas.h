#pragma once

#include "canvas/controller.h"
#include "formats/nativewriter.h"
#include "geometry/pathconvert.h"

#include <QList>
#include <QTest>

// A canvas of a fixed size that counts repaint requests.
class FakeRender : public SRender {
public:
    explicit FakeRender(QSize size = QSize(800, 600)) : size(size) {}
    void redraw() override { ++redraws; }
    QRect widgetRect() const override { return QRect(QPoint(0, 0), size); }
    void setCursorShape(Qt::CursorShape shape) override { cursor = shape; }
    QSize size;
    int redraws = 0;
    Qt::CursorShape cursor = Qt::ArrowCursor;
};

// Records what the panels were told.
class RecordingPanels : public NullUITool {
public:
    void toolChanged(ToolId id) override { tool = id; }
    void layersChanged() override { ++layers; }
    void documentsChanged() override { ++documents; }
    void setEnabledCommands(const QList<int> &ids) override { enabled = ids; }
    void setInfo(const GeometryInfo &shown) override { info = shown; }
    void setCurrentColor(const QColor &color) override { currentColor = color; }
    void showTextPanel() override { ++textPanelShown; }
    void selectionChanged(const QList<SShape *> &shapes) override { selection = shapes; }
    QImage clipboardImage() override { return clipboard; }
    void showMessage(const QString &text) override { messages << text; }
    int tool = -1;
    int layers = 0, documents = 0, textPanelShown = 0;
    QList<int> enabled;
    GeometryInfo info;
    QColor currentColor;
    QList<SShape *> selection;
    QImage clipboard;
    QStringList messages;
};

// A controller on an 800 x 600 canvas with a 640 x 480 document at zoom 1:
// document point (x, y) shows at widget point (x + 80, y + 60). Gestures
// are given in document coordinates and sent as widget events.
struct EditingFixture {
    FakeRender render;
    RecordingPanels panels;
    CanvasController c{&render, &panels};
    SDocument *doc = c.newDocument(640, 480);

    QPointF widget(double x, double y) const { return c.viewTransform().map(QPointF(x, y)); }
    QPointF widget(const QPointF &p) const { return c.viewTransform().map(p); }

    void press(const QPointF &at, Qt::KeyboardModifiers held = {})
    {
        c.setModifiers(held);
        c.leftPress(widget(at));
    }
    void moveTo(const QPointF &at, Qt::KeyboardModifiers held = {})
    {
        c.setModifiers(held);
        c.move(widget(at));
    }
    void release(const QPointF &at, Qt::KeyboardModifiers held = {})
    {
        c.setModifiers(held);
        c.leftRelease(widget(at));
        c.setModifiers({});
    }
    // Press, two moves, release: a drag as the mouse gives it.
    void drag(const QPointF &from, const QPointF &to, Qt::KeyboardModifiers held = {})
    {
        press(from, held);
        moveTo((from + to) / 2, held);
        moveTo(to, held);
        release(to, held);
    }
    void click(const QPointF &at, Qt::KeyboardModifiers held = {})
    {
        press(at, held);
        release(at, held);
    }
    // A drag of a frame handle, from its painted position by (dx, dy) pixels.
    void dragHandle(HitPart part, double dx, double dy, Qt::KeyboardModifiers held = {})
    {
        const QPointF from = c.transformFrame().handles[part].position;
        const QTransform toDocument = c.viewTransform().inverted();
        drag(toDocument.map(from), toDocument.map(from + QPointF(dx, dy)), held);
    }

    SLayer *layer() const { return doc->currentLayer; }
    QString text() const { return documentText(*doc); }
};

// Runs the edit and checks that it recorded exactly one undo step (which
// changed the saved text, unless `changes` is false), which undo takes back
// and redo brings again. Callers return when QTest::currentTestFailed().
template <typename Edit>
void verifyOneUndoStep(EditingFixture &f, Edit &&edit, bool changes = true)
{
    const QString start = f.text();
    const int steps = f.doc->undoStack->undoCount();
    edit();
    const QString after = f.text();
    QCOMPARE(after != start, changes);
    QCOMPARE(f.doc->undoStack->undoCount(), steps + 1);
    f.c.execute(CmdUndo);
    QCOMPARE(f.text(), start);
    f.c.execute(CmdRedo);
    QCOMPARE(f.text(), after);
}

// The box a shape covers on the canvas.
inline QRectF documentBox(const SShape *shape)
{
    return shape->outline().boundingRect();
}
