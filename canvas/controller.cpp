// Documents and the view.
#include "canvas/controller.h"

#include "canvas/tools/canvastool.h"
#include "formats/nativereader.h"
#include "formats/nativewriter.h"
#include "model/imagestore.h"

#include <algorithm>
#include <numbers>

namespace {

// Takes the place of missing panels, so `panels` is never null and is called without a check. The
// renderer has no such substitute and is tested before each use.
NullUITool noPanels;

// A document of a new tab; it stays the size of a canvas the user picks.
constexpr double kNewWidth = 640, kNewHeight = 480;

} // namespace

// Neither pointer is owned, so both objects must stay alive while the controller uses them. No
// document is open yet, and `current` is null.
CanvasController::CanvasController(SRender *render, SUITool *panels)
    : renderer(render), panels(panels ? panels : &noPanels)
{
    createTools();
}

// Defined here, where canvastool.h makes CanvasTool a complete type; the header only declares it,
// and destroying the unique_ptr members needs the full type.
CanvasController::~CanvasController() = default;

void CanvasController::setRender(SRender *render)
{
    renderer = render;
}

// Null goes back to the substitute panels. The new panels are not told about the present state
// here.
void CanvasController::setPanels(SUITool *tool)
{
    panels = tool ? tool : &noPanels;
}

void CanvasController::redraw()
{
    if (renderer)
        renderer->redraw();
}

// Callers set `current` first, and it is null once the last document is closed. The selection
// holds plain pointers to shapes of the previous document, so it is dropped before the panels are
// refreshed.
void CanvasController::documentSwitched()
{
    clearSelection();
    activeToolObject().cancel();
    panels->layersChanged();
    panels->documentsChanged();
    refreshPanels();
    redraw();
}

SDocument *CanvasController::newDocument(double width, double height)
{
    auto doc = std::make_unique<SDocument>();
    doc->setCanvasSize(width, height);
    // The new document is not in the list yet, so it cannot take part in the search for its own
    // number.
    doc->untitledNumber = freeUntitledNumber();
    current = doc.get();
    openDocuments.push_back(std::move(doc));
    // actualSize() works on `current`, so this has to come after the assignment above. Without a
    // renderer there is no widget size to centre on.
    if (renderer)
        actualSize(renderer->widgetRect().size());
    documentSwitched();
    return current;
}

FileReport CanvasController::openDocument(const QString &path)
{
    auto doc = std::make_unique<SDocument>();
    const FileReport report = readDocument(*doc, path);
    // Any other status still opens the document, and the caller gets the report either way.
    if (report.status == FileReport::CannotOpen || report.status == FileReport::NotSvg)
        return report;
    // A blank current document (a new tab never drawn in) gives its place
    // to the file; it is replaced rather than filled, so its undo history
    // cannot reach into the file's model.
    auto place = std::find_if(openDocuments.begin(), openDocuments.end(),
                              [this](const std::unique_ptr<SDocument> &d) { return d.get() == current; });
    // Changed only after the search above, which compares with the old `current`, and before the
    // move below empties `doc`.
    current = doc.get();
    if (place != openDocuments.end() && (*place)->isEmpty())
        *place = std::move(doc);
    else
        openDocuments.push_back(std::move(doc));
    if (renderer)
        actualSize(renderer->widgetRect().size());
    documentSwitched();
    return report;
}

// Documents with a path don't count, so saving an untitled one under a path frees its number. With
// untitled 1 and 3 open the result is 2.
int CanvasController::freeUntitledNumber(const SDocument *except) const
{
    // The lowest number no other open untitled document shows.
    auto shown = [this, except](int n) {
        return std::any_of(openDocuments.begin(), openDocuments.end(), [n, except](const auto &d) {
            return d.get() != except && d->path.isEmpty() && d->untitledNumber == n;
        });
    };
    int number = 1;
    while (shown(number))
        ++number;
    return number;
}

void CanvasController::adoptRecovered(SDocument *doc, const QString &originalPath)
{
    // The document may already be in the list without a path; leaving it out keeps its own old
    // number from counting as taken.
    doc->untitledNumber = freeUntitledNumber(doc);
    doc->path = originalPath;
    doc->modified = true;
    panels->documentsChanged();
}

// The panels are told whether or not the write succeeded; the caller learns the outcome from the
// report.
FileReport CanvasController::saveDocument(SDocument *doc, const QString &path)
{
    const FileReport report = writeDocument(*doc, path);
    panels->documentsChanged(); // the tab shows the new name
    return report;
}

// The pointer is only compared until it is found in the list, so null or a closed document is
// ignored. Choosing the current document again returns early and keeps its selection and the
// tool's unfinished work.
void CanvasController::activateDocument(SDocument *doc)
{
    const bool listed = std::any_of(openDocuments.begin(), openDocuments.end(),
                                    [doc](const std::unique_ptr<SDocument> &d) { return d.get() == doc; });
    if (!listed || doc == current)
        return;
    current = doc;
    documentSwitched();
}

// Destroys the document at once without looking at `modified`, so asking about unsaved changes is
// up to the caller. Closing a document other than the current one also clears the selection and
// cancels the active tool.
void CanvasController::closeDocument(SDocument *doc)
{
    auto it = std::find_if(openDocuments.begin(), openDocuments.end(),
                           [doc](const std::unique_ptr<SDocument> &d) { return d.get() == doc; });
    if (it == openDocuments.end())
        return;
    const size_t index = size_t(it - openDocuments.begin());
    openDocuments.erase(it);
    // After the erase `doc` may only be compared, not dereferenced. Closing index 2 makes index 1
    // current; closing index 0 makes the new index 0 current.
    if (doc == current || openDocuments.empty())
        current = openDocuments.empty() ? nullptr : openDocuments[index > 0 ? index - 1 : 0].get();
    documentSwitched();
}

// Records no undo step itself; placeImageFile() does that before calling it.
void CanvasController::placeImage(int imageId)
{
    const QImage image = ImageStore::instance().image(imageId);
    if (!current) {
        newDocument(kNewWidth, kNewHeight);
        current->setCanvasSize(image.width(), image.height());
    }
    SShape *shape = current->currentLayer->addImage(imageId);
    shape->style.stroke.enabled = false;
    // Each axis grows on its own and never shrinks: an 800 x 300 image on a 640 x 480 canvas makes
    // it 800 x 480.
    if (image.width() > current->width || image.height() > current->height)
        current->setCanvasSize(std::max(current->width, double(image.width())),
                               std::max(current->height, double(image.height())));
    panels->refreshLayerThumbnail();
    redraw();
}

bool CanvasController::placeImageFile(const QString &path)
{
    // Loaded before the undo step is recorded, so a file that fails leaves no empty step behind.
    const int id = ImageStore::instance().addFile(path);
    if (id < 0)
        return false;
    // The image may grow the page, which undo gives back too.
    if (current)
        record(RecordDocument);
    placeImage(id);
    return true;
}

QTransform CanvasController::viewTransform() const
{
    if (!current)
        return QTransform();
    // Points are scaled first and then shifted, so pan is in widget pixels. With zoom 2 and pan
    // (100, 50), document point (10, 20) lands on (120, 90).
    return QTransform::fromTranslate(current->pan.x, current->pan.y).scale(current->zoom, current->zoom);
}

// Zoom and pan are stored in the document, so each open document keeps its own view.
void CanvasController::zoomAt(const QPointF &point, float delta)
{
    if (!current)
        return;
    current->zoomAt(point, delta);
    redraw();
}

void CanvasController::clampPan()
{
    // At least a quarter of the widget always overlaps the page.
    if (!current || !renderer)
        return;
    const QRect widget = renderer->widgetRect();
    auto clamp = [](float value, double widgetSize, double pageSize, float zoom) {
        // For a widget 800 wide and a page 1000 wide at zoom 1, pan runs from -800 to 600: at
        // either end 200 pixels of page remain in view. The std::min below keeps the lower bound
        // from passing the upper one, which std::clamp requires.
        const double low = 0.25 * widgetSize - zoom * pageSize, high = 0.75 * widgetSize;
        return float(std::clamp(double(value), std::min(low, high), high));
    };
    current->pan.x = clamp(current->pan.x, widget.width(), current->width, current->zoom);
    current->pan.y = clamp(current->pan.y, widget.height(), current->height, current->zoom);
}

// The distances are widget pixels and are not divided by the zoom, because pan is applied after
// scaling.
void CanvasController::panBy(double dx, double dy)
{
    if (!current)
        return;
    current->pan.x += float(dx);
    current->pan.y += float(dy);
    clampPan();
    redraw();
}

void CanvasController::actualSize(const QSize &widgetSize)
{
    if (!current)
        return;
    current->centreView(widgetSize);
    redraw();
}

void CanvasController::zoomStep(bool in)
{
    if (!current || !renderer)
        return;
    // The two factors are reciprocals, so a step in and a step out multiply to 1. Converting to
    // QRectF gives the exact centre: 400 for a width of 800, where QRect::center() would give 399.
    current->zoomBy(QRectF(renderer->widgetRect()).center(), in ? std::numbers::sqrt2_v<float> : 1 / std::numbers::sqrt2_v<float>);
    redraw();
}

void CanvasController::fitPage()
{
    if (!current || !renderer)
        return;
    current->fitView(renderer->widgetRect().size());
    redraw();
}

// The paint options belong to the controller, not to a document, so they hold for every open
// document.
void CanvasController::setWireframe(bool on)
{
    options.wireframe = on;
    redraw();
}

void CanvasController::setClipToCanvas(bool on)
{
    options.clipToCanvas = on;
    redraw();
}

void CanvasController::setSmartGuides(bool on)
{
    smartGuidesOn = on;
    redraw();
}
