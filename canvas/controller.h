#pragma once

#include "canvas/commands.h"
#include "canvas/render.h"
#include "canvas/uitool.h"
#include "formats/filestatus.h"
#include "model/document.h"
#include "model/paintoptions.h"

#include <QPointF>
#include <QSet>
#include <QSize>

#include <memory>
#include <vector>

class QPainter;

// The editor's engine: it owns the open documents, shows the current one,
// turns pointer events, command ids and panel edits into changes of the
// model, and reaches the window only through SRender (the canvas) and
// SUITool (the panels), so it runs without any widget.
class CanvasController {
public:
    CanvasController(SRender *render, SUITool *panels);
    ~CanvasController();
    CanvasController(const CanvasController &) = delete;
    CanvasController &operator=(const CanvasController &) = delete;

    // The canvas the controller paints into and the panels it informs.
    void setRender(SRender *render);
    SRender *render() const { return renderer; }
    void setPanels(SUITool *panels);

    // --- Documents (controller.cpp) ---

    const std::vector<std::unique_ptr<SDocument>> &documents() const { return openDocuments; }
    SDocument *currentDocument() const { return current; }
    // A new document of that canvas size, made current and shown at actual size.
    SDocument *newDocument(double width, double height);
    // Reads a file into a new document (in place of a blank current one) and
    // makes it current. A file that cannot be opened or is not SVG leaves
    // the open documents as they were; the report says why.
    ReadReport openDocument(const QString &path);
    // Writes a document to a file; on success it takes the path and is no
    // longer modified.
    WriteReport saveDocument(SDocument *doc, const QString &path);
    // Only a document of the list can become current.
    void activateDocument(SDocument *doc);
    // Closes a document; the one before it (or the first) becomes current.
    void closeDocument(SDocument *doc);

    // Puts an image of the image store into the current document at the
    // canvas origin (a new document when none is open), growing the canvas
    // to hold it. placeImageFile loads the file first and records an undo
    // step; a file that is not an image places nothing and returns false.
    void placeImage(int imageId);
    bool placeImageFile(const QString &path);

    // --- View (controller.cpp) ---

    QTransform viewTransform() const;
    void zoomAt(const QPointF &point, float delta);
    void panBy(double dx, double dy);
    void actualSize(const QSize &widgetSize);
    void setWireframe(bool on);
    void setClipToCanvas(bool on);
    void setSmartGuides(bool on);
    bool smartGuides() const { return smartGuidesOn; }
    const PaintOptions &paintOptions() const { return options; }

    // --- Painting (controller_paint.cpp) ---

    // The whole frame in widget coordinates: surround, document, overlays.
    void paintFrame(QPainter &painter, const QRect &widgetRect);
    // Called after every paint: the layer thumbnail and the enabled commands.
    void afterPaint();

    // --- Pointer input (controller_pointer.cpp), positions in widget pixels ---

    void leftPress(const QPointF &pos);
    void leftRelease(const QPointF &pos, bool fromMenu = false);
    void leftDoubleClick(const QPointF &pos);
    void move(const QPointF &pos);
    void rightPress(const QPointF &pos);
    // True when the release should open the context menu (no drag).
    bool rightRelease(const QPointF &pos);
    void wheel(const QPointF &pos, int delta);

    // --- Commands (controller_commands.cpp) ---

    void execute(int id);
    QList<MenuItem> contextMenuItems(const QPointF &pos);
    QSet<int> enabledIds() const;

    const SArray<SShape *> &selection() const { return selected; }
    SStyle currentStyle;

private:
    // The panels show a document that changed as a whole.
    void documentSwitched();
    void clampPan();

    SRender *renderer;
    SUITool *panels;
    std::vector<std::unique_ptr<SDocument>> openDocuments;
    SDocument *current = nullptr;
    PaintOptions options;
    bool smartGuidesOn = true;
    SArray<SShape *> selected;

    // Right-button panning.
    bool rightDown = false;
    bool rightDragged = false;
    QPointF rightLast;
};
