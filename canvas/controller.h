#pragma once

#include "canvas/commands.h"
#include "canvas/gradienteditor.h"
#include "canvas/pastebuffer.h"
#include "canvas/picturecache.h"
#include "canvas/render.h"
#include "canvas/selection.h"
#include "canvas/smartguides.h"
#include "canvas/tools.h"
#include "canvas/tools/pointerstate.h"
#include "canvas/tools/toolcontext.h"
#include "canvas/transformframe.h"
#include "canvas/uitool.h"
#include "formats/filestatus.h"
#include "model/document.h"
#include "model/paintoptions.h"

#include <QHash>
#include <QPointF>
#include <QStringList>
#include <QSet>
#include <QSize>

#include <array>
#include <memory>
#include <vector>

class CanvasTool;
class PenTool;
class QPainter;
class Tracer;

// The editor's engine: it owns the open documents, shows the current one,
// turns pointer events, command ids and panel edits into changes of the
// model, and reaches the window only through SRender (the canvas) and
// SUITool (the panels), so it runs without any widget. Its code is split
// by concern over the controller_*.cpp files named below; the tools are
// objects of their own (canvas/tools/) that reach it through a ToolContext.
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
    FileReport openDocument(const QString &path);
    // Writes a document to a file; on success it takes the path and is no
    // longer modified.
    FileReport saveDocument(SDocument *doc, const QString &path);
    // Takes a document opened from an autosave as the one it is a copy of:
    // that file's path (empty for an untitled one, which gets a number no
    // open document shows), and modified, as nothing of it is saved yet.
    void adoptRecovered(SDocument *doc, const QString &originalPath);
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
    // View → Zoom In / Zoom Out: a step of √2 about the canvas centre.
    void zoomStep(bool in);
    // View → Fit Page.
    void fitPage();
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
    // Tells the panels which commands can run now.
    void reportEnabledCommands();

    // --- Pointer input (controller_pointer.cpp), positions in widget pixels ---

    // The keys held with the next pointer event or command (Shift, Ctrl
    // and Alt change what a drag does).
    void setModifiers(Qt::KeyboardModifiers held) { pointer.modifiers = held & ~Qt::KeypadModifier; }
    void leftPress(const QPointF &pos);
    void leftRelease(const QPointF &pos, bool fromMenu = false);
    void leftDoubleClick(const QPointF &pos);
    void move(const QPointF &pos);
    void rightPress(const QPointF &pos);
    // True when the release should open the context menu (no drag).
    bool rightRelease(const QPointF &pos);
    void wheel(const QPointF &pos, int delta);
    // A drag that pans the view: the middle button, or the left button
    // while the space bar is held.
    void beginPan(const QPointF &pos);
    void endPan();
    void setSpaceHeld(bool held) { spaceHeld = held; }

    // --- Tools (controller_tools.cpp) ---

    void setTool(ToolId id);
    ToolId tool() const { return activeTool; }
    // The cursor the active tool shows over the canvas.
    Qt::CursorShape toolCursor() const;

    // --- Commands (controller_commands.cpp and the files it dispatches to) ---

    void execute(int id);
    // The context menu for a right click at a widget point; the selection
    // tools first select what is under it.
    QList<MenuItem> contextMenuItems(const QPointF &pos);
    // The menu is gone, with or without a choice.
    void contextMenuClosed() { pointer.contextMenuOpen = false; }
    QSet<int> enabledIds() const;
    // Fills the selection with an image file as a pattern (controller_edit.cpp).
    bool fillWithImage(const QString &path);

    // --- Panel edits (controller_panels.cpp) ---

    void setRoundedRectRadius(double radius);
    void setPolygonSides(int sides) { shapeOptions.polygonSides = sides; }
    void setStarPoints(int points) { shapeOptions.starPoints = points; }
    void setStrokeEnabled(bool on);
    void setFillEnabled(bool on);
    void setStrokeWidth(double width);
    void applyStrokeStylePreset(int preset);
    void setStrokePaintKind(PanelPaint kind);
    void setFillPaintKind(PanelPaint kind);
    void setShadowEnabled(bool on);
    void setShadowParameters(float blur, float dx, float dy);
    void setText(const QString &text);
    void setFont(const QFont &font);
    void setColor(const QColor &color);
    void setColorTarget(ColorTarget target);
    void applyGeometryInfo(const GeometryInfo &info);

    // --- Layers and document settings from the panels (controller_layers.cpp) ---

    // Layers are named by their ids (SLayer::id); ids the document lacks
    // are passed over.
    // Makes the layer current; new shapes go there.
    void setCurrentLayer(int layerId);
    // The layers the hit tests search.
    void setSelectedLayers(const QList<int> &layerIds);
    void setLayerVisible(int layerId, bool visible);
    // A new name, as one undo step; a blank name leaves the old one.
    void renameLayer(int layerId, const QString &name);
    // Restacks the layers into this order, bottom first, as one undo step.
    void sortLayers(const QList<int> &bottomToTop);
    // The system clipboard changed: Paste may have become possible.
    void clipboardChanged();
    // A new canvas size and grid step, as one undo step.
    void setupDocument(double width, double height, float gridStep);
    void setCodePlatform(int platform);

    // --- Blend (controller_blend.cpp) ---

    // The dialog allows this many steps; a blend costs time and memory in
    // proportion to them.
    static constexpr int kMaxBlendSteps = 100000;
    // Adds `steps` shapes morphing from the first selected shape into the
    // second, stacked between them; the count is kept for the next blend.
    void blend(int steps);
    int blendStepCount() const { return blendSteps; }

    // --- Gradient mesh (controller_mesh.cpp) ---

    // The mesh dialog offers up to this many rows and columns of cells.
    static constexpr int kMaxMeshCells = 50;
    // Turns the selected paths into gradient meshes of rows x columns cells
    // in their fill colour, as one undo step.
    void convertToMesh(int rows, int columns);

    // --- Live trace (controller_trace.cpp) ---

    // Records the undo step that a whole trace, with all its repeats, undoes.
    void beginTrace();
    // Puts trace n's shapes on the current layer in place of its earlier ones.
    void applyTrace(const Tracer &tracer, int n, const SMatrix &placement);
    void removeTrace(int n);

    // --- State the panels and tests read ---

    const SArray<SShape *> &selection() const { return selected.shapes(); }
    const PointSelection &selectedPoints() const { return pointSelection; }
    const TransformFrame &transformFrame() const { return frame; }
    const NodeList &penPath() const;
    ColorTarget colorTarget() const { return gradients.target(); }
    SStyle currentStyle;

    // A command's work; the id tells commands that share a handler apart.
    using CommandHandler = void (*)(CanvasController &controller, int id);

private:
    friend class ToolContext;

    // controller_commands.cpp
    static const QHash<int, CommandHandler> &commandTable();
    void undoOrRedo(bool undo);
    void cut();
    void deleteCommand();
    void copyStyle();
    void escape();
    QList<MenuItem> contextMenuForState() const;

    // controller.cpp
    void documentSwitched();
    // The lowest "Untitled" number no open document but `except` shows.
    int freeUntitledNumber(const SDocument *except = nullptr) const;
    void clampPan();
    void redraw();

    // controller_pointer.cpp
    SPoint toDocument(const QPointF &widgetPoint) const;
    float viewScale() const;
    CanvasTool &activeToolObject() const;

    // controller_selection.cpp
    void clearSelection();
    // Selects the shape and, with the select tool's view of groups, every
    // member of its group.
    void selectWithGroup(SShape *shape);
    void selectShapes(const SArray<SShape *> &shapes);
    void rebuildFrame(bool axisAligned = false);
    void refreshPanels();
    void collectGuides();
    SPoint runGuides(const SPoint &press, const SPoint &current);
    bool guidesActive() const;
    // Multiplies every selected shape by the frame's change; locked ones
    // only when asked.
    void applyFrameChange(bool moveLocked = false);
    // Drops shapes that an undo or redo took off their layers.
    void pruneSelection();
    bool isPlaced(const SShape *shape) const;
    // One undo step holding what a command is about to change: the selected
    // shapes, the layers (the current one and those of selected shapes),
    // the document (with every layer, as layer commands rename them).
    void record(int what);

    // controller_tools.cpp
    void createTools();
    void finishNewShape(SShape *shape);

    // controller_points.cpp
    // Moves the selected points of every selected shape by d (document units).
    void moveSelectedPoints(const SPoint &d, bool coupled);
    // Moves every selected point along one axis (0 x, 1 y) onto value.
    void movePointsOnto(int axis, float value, bool coupled);
    void alignPoints(int axis);
    void nudgePoints(const SPoint &d);
    void pointCommand(int id);
    SArray<SPoint> selectedPointsOf(const SShape *shape) const;

    // controller_mesh.cpp
    // Sharp, Smooth, Remove Point and Add Point on a mesh, at points and
    // the menu point in its own coordinates.
    void meshPointCommand(SShape *shape, int id, const SArray<SPoint> &points, const SPoint &menuAt);
    void addMeshLines(int id);
    void selectMeshLines(int id);
    void copyEdgePath();
    // The selected nodes of a mesh take the colour; the raster follows.
    void colourSelectedMeshNodes(SShape *shape, const QColor &colour);

    // controller_edit.cpp
    void cutSelection();
    void paste(bool inPlace);
    void deleteSelection();
    void pasteStyle();
    void selectAll();
    void selectNone();
    void align(int id);
    void mirror(int id);
    void resetTransformFrame();
    // The work of Reset Transform Frame, without its undo step.
    void resetSelectedFrames();
    void joinPaths();
    void makeCompoundPath();
    void separateCompoundPath();
    void convertTextToPath();
    void nudge(int id);
    void reorder(int id);
    void setLocked(bool locked);
    void unlockAll();
    void group(bool on);
    void layerCommand(int id);

    // controller_outline.cpp
    void outlineStroke();
    // A copy of the shape with its fill and no stroke, just below it.
    SShape *keepFillBelow(SShape *shape);

    // controller_boolean.cpp
    // Union, Subtract, Intersect or Divide on the selection.
    void booleanCommand(int id);

    // controller_gradient.cpp
    void gradientCommand(int id);

    // controller_paint.cpp
    void paintGuides(QPainter &painter, const QTransform &view);

    // controller_panels.cpp
    // Edits the current style, then gives it to every selected shape; with
    // refreshItems the gradient editor's working copies follow.
    template <typename Edit>
    void editStyle(Edit &&edit, bool refreshItems);
    void setPaintEnabled(ColorTarget which, bool on);
    void setPaintKind(ColorTarget which, PanelPaint kind);

    SRender *renderer;
    SUITool *panels;
    std::vector<std::unique_ptr<SDocument>> openDocuments;
    SDocument *current = nullptr;
    PaintOptions options;
    PictureCache picture; // the document as last painted, repainted where it changes
    bool smartGuidesOn = true;

    // The tools, by id, and their options.
    std::array<std::unique_ptr<CanvasTool>, kToolCount> tools;
    PenTool *pen = nullptr; // the pen's entry, for the pen commands
    ToolId activeTool = ToolSelect;
    ShapeOptions shapeOptions;

    // Pointer state: the left button's is the tools', the rest pans.
    PointerState pointer;
    bool rightDown = false;
    bool rightDragged = false;
    bool panning = false;
    bool spaceHeld = false;
    QPointF rightLast; // also the last point of a middle or space pan
    QPointF menuPoint; // where the right button went down

    // Selection, frame and guides.
    ShapeSelection selected;
    PointSelection pointSelection;
    TransformFrame frame;
    GradientEditor gradients{frame};
    SmartGuides guides;

    bool coupling = true; // a dragged anchor takes its handles along

    // Commands.
    PasteBuffer pasteBuffer;
    int blendSteps = 5;
};
