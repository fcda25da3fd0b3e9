/*
 * Turns a document into a PDF page or a raster image and saves it through QSaveFile, so the target
 * is replaced only at the commit and an early return leaves it alone. A PDF is painted layer by
 * layer straight into the open file. An image is first checked for format and size, then painted
 * in bands from one list of placed shapes, and its file is opened only once the pixels are done.
 * The clipboard text is built apart from both paths.
 */
#include "formats/export.h"

#include "geometry/pathconvert.h"
#include "geometry/pathdata.h"
#include "model/bandpainter.h"
#include "model/paintlist.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

QString tr(const char *text) { return QCoreApplication::translate("Export", text); }

// zlib's fastest level: a quarter or so larger than the default level 6 on
// drawings, in a fraction of its time.
constexpr int kPngCompression = 1;

// Serves the PDF alone: hidden layers are skipped and the background is left out.
void paintLayers(QPainter &painter, SDocument &doc)
{
    const PaintOptions options;
    for (SLayer *layer : doc.layers) {
        if (layer->visible)
            layer->paint(painter, options);
    }
}

void paintBackground(QPainter &painter, SDocument &doc)
{
    if (doc.backgroundLayer)
        doc.backgroundLayer->paint(painter, PaintOptions());
}

// The selection bottom first: by layer, then by place in the layer.
SArray<SShape *> bottomFirst(const SArray<SShape *> &shapes)
{
    SArray<SShape *> sorted = shapes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const SShape *a, const SShape *b) {
        // A shape without a layer counts as layer -1 and sorts below layer 0; the stable sort
        // leaves shapes with equal places in the order given.
        const int la = a->layer ? a->layer->index : -1, lb = b->layer ? b->layer->index : -1;
        return la != lb ? la < lb : a->indexInLayer < b->indexInLayer;
    });
    return sorted;
}

// The shapes an image shows, bottom first, each prepared for the painting
// threads.
std::vector<SShape *> imageShapes(SDocument &doc, const ExportRequest &request)
{
    // ExportAll and ExportCanvas take the same shapes; the scope only decides whether the page is
    // painted behind them.
    if (request.scope != ExportSelection)
        return paintedShapes(doc, PaintOptions());
    std::vector<SShape *> shapes;
    for (SShape *shape : bottomFirst(request.shapes)) {
        prepareToPaint(*shape);
        shapes.push_back(shape);
    }
    return shapes;
}

FileReport exportPdf(SDocument &doc, const ExportRequest &request)
{
    QSaveFile file(request.path);
    if (!file.open(QIODevice::WriteOnly))
        return FileReport::cannotWrite(file.errorString());
    {
        // At 72 dots per inch one device unit is one point, so the page is
        // the canvas at `scale` points per document unit.
        QPdfWriter pdf(&file);
        pdf.setResolution(72);
        pdf.setPageSize(QPageSize(QSizeF(doc.width * request.scale, doc.height * request.scale), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Declared after the writer, so it is destroyed first and ends the document. Both must be
        // gone before the commit, or the file would lack the end of the PDF.
        QPainter painter(&pdf);
        if (!painter.isActive())
            return FileReport::cannotWrite(tr("the PDF could not be started"));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(request.scale, request.scale);
        paintLayers(painter, doc);
    }
    if (!file.commit())
        return FileReport::cannotWrite(file.errorString());
    return {};
}

// Compares the last three characters in lower case without asking for a dot, so "plan.PDF"
// matches.
bool isPdf(const ExportRequest &request) { return request.path.right(3).toLower() == QLatin1String("pdf"); }

QSizeF exportSizeF(const SDocument &doc, const ExportRequest &request)
{
    // Stays in floating point so that a huge size can be compared with the bound before it becomes
    // integers. A width of 333 at scale 1.5 gives 499.5, rounded to 500.
    return {std::round(request.scale * doc.width), std::round(request.scale * doc.height)};
}

// Only for a size exportSizeProblem accepted.
QSize exportPixelSize(const SDocument &doc, const ExportRequest &request)
{
    return exportSizeF(doc, request).toSize();
}

} // namespace

QString exportSizeProblem(const SDocument &doc, const ExportRequest &request)
{
    if (isPdf(request))
        return QString();
    const QSizeF size = exportSizeF(doc, request);
    const double width = size.width(), height = size.height();
    // Written as a negation so that a NaN size is refused too. A side of 0.4 has already been
    // rounded to 0 and counts as empty.
    if (!(width >= 1 && height >= 1))
        return tr("an image of %1 x %2 pixels is empty").arg(width).arg(height);
    // 16384 x 16384 is just accepted, while 20000 x 13422 makes 268440000 pixels against 268435456
    // and is refused.
    if (!(width * height <= kMaxExportPixels))
        return tr("an image of %1 x %2 pixels is too large: an export may have at most %3 pixels")
            .arg(width)
            .arg(height)
            .arg(kMaxExportPixels, 0, 'f', 0);
    return QString();
}

FileReport exportDocument(SDocument &doc, const ExportRequest &request)
{
    if (isPdf(request))
        return exportPdf(doc, request);
    // Four characters hold either ".jpg" or "jpeg", hence one test by ending and one by equality.
    const QString suffix = request.path.right(4).toLower();

    const bool jpeg = suffix.endsWith(QLatin1String("jpg")) || suffix == QLatin1String("jpeg");
    const QByteArray format = QFileInfo(request.path).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(jpeg ? QByteArray("jpg") : format))
        return FileReport::cannotWrite(tr("images cannot be written as \"%1\"").arg(QFileInfo(request.path).suffix()));

    if (const QString problem = exportSizeProblem(doc, request); !problem.isEmpty())
        return FileReport::cannotWrite(problem);
    const QSize size = exportPixelSize(doc, request);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A size within the bound can still fail here: QImage is null when its memory cannot be had.
    if (image.isNull())
        return FileReport::cannotWrite(tr("an image of %1 x %2 pixels is too large for this machine").arg(size.width()).arg(size.height()));
    image.fill(Qt::transparent);
    const QTransform scale = QTransform::fromScale(request.scale, request.scale);
    const std::vector<PaintEntry> entries = placeShapes(imageShapes(doc, request), scale);
    // JPEG has no transparency, so it gets the page whatever the scope.
    const bool page = jpeg || request.scope == ExportCanvas;
    if (page)
        preparePage(doc);
    paintInBands(image, [&](QPainter &painter, const QRect &band) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Combined with the transform the band's painter already carries, not put in its place.
        painter.setTransform(scale, true);
        if (page)
            paintBackground(painter, doc);
        paintEntries(painter, entries, band);
    });

    QSaveFile file(request.path);
    if (!file.open(QIODevice::WriteOnly))
        return FileReport::cannotWrite(file.errorString());
    QImageWriter writer(&file, jpeg ? QByteArray("jpg") : format);
    if (jpeg)
        writer.setQuality(95);
    else if (format == "png")
        writer.setCompression(kPngCompression);
    if (!writer.write(image))
        return FileReport::cannotWrite(writer.errorString());
    if (!file.commit())
        return FileReport::cannotWrite(file.errorString());
    return {};
}

QString copyText(const SArray<SShape *> &shapes)
{
    if (shapes.count > 1)
        return QStringLiteral("Lumetra Objects");
    if (shapes.count == 1)
        return writePathData(fromPainterPath(shapes.first()->outline()));
    return QString();
}
