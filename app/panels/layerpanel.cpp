/*
 * Shows layers as row widgets laid over list items, lets a name be edited in place and reports
 * changes by signal without touching the document. Renames and row moves are announced from the
 * event loop, after the running handler has returned, so a receiver may rebuild the list. Rows
 * read their selection and layer id from the list item, while thumbnails are painted straight from
 * the document.
 */
#include "app/panels/layerpanel.h"

#include "app/widgets/imageview.h"
#include "model/document.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kThumbnailSize = 50;

} // namespace

UILayerItem::UILayerItem(QListWidgetItem *item, const QString &name, QWidget *parent)
    : QWidget(parent), item(item), visible(new QCheckBox(this)), view(new ImageView(this)), label(new QLabel(name, this)),
      editor(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    visible->setFocusPolicy(Qt::NoFocus);
    visible->setMaximumSize(30, 50);
    view->setFixedSize(kThumbnailSize, kThumbnailSize);
    view->setFocusPolicy(Qt::NoFocus);
    // The thumbnail is a picture, not a button: clicks belong to the row.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(visible);
    layout->addWidget(view);
    layout->addWidget(label);
    layout->addWidget(editor);
    layout->addSpacing(20);
    editor->hide();
    // Lets eventFilter see Escape before the field does.
    editor->installEventFilter(this);
    connect(editor, &QLineEdit::editingFinished, this, [this] { finishRenaming(true); });
}

QString UILayerItem::name() const
{
    return label->text();
}

// The id is kept in the item's user data; a row without an item answers 0.
int UILayerItem::layerId() const
{
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void UILayerItem::startRenaming()
{
    renaming = true;
    editor->setText(label->text());
    label->hide();
    editor->show();
    editor->selectAll();
    editor->setFocus(Qt::OtherFocusReason);
}

void UILayerItem::finishRenaming(bool keep)
{
    // Enter ends the edit, and the field then loses focus, which would end
    // it again.
    if (!renaming)
        return;
    // Cleared before the field is hidden, since hiding it takes the focus away and can send
    // editingFinished again.
    renaming = false;
    editor->hide();
    label->show();
    // Spaces at the ends are dropped, and an empty or unchanged name counts as no edit, so no
    // signal goes out.
    const QString text = editor->text().trimmed();
    if (!keep || text.isEmpty() || text == label->text())
        return;
    label->setText(text);
    // Renaming rebuilds the list and with it this row: let the field's
    // signal return first.
    QMetaObject::invokeMethod(
        this, [this, text] { Q_EMIT renamed(text); }, Qt::QueuedConnection);
}

void UILayerItem::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double clicks over the visibility box are left to the base class, so quick toggling does not
    // start a rename.
    if (event->button() != Qt::LeftButton || visible->geometry().contains(event->position().toPoint())) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    startRenaming();
}

bool UILayerItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Ends the edit with the old name; returning true keeps the key from going on to the
        // field.
        finishRenaming(false);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void UILayerItem::paintEvent(QPaintEvent *)
{
    const bool selected = item && item->isSelected();
    QRadialGradient gradient(QPointF(0, 0), width());
    gradient.setColorAt(0, selected ? QColor(200, 200, 250, 150) : QColor(250, 250, 250, 150));
    gradient.setColorAt(1, selected ? QColor(160, 160, 250, 150) : QColor(200, 200, 200, 150));
    QPainter painter(this);
    painter.fillRect(rect(), gradient);
}

UILayer::UILayer(QWidget *parent)
    : QWidget(parent)
{
    setupUi(this);
    // A drop moves rows one by one; the new order is reported once, after
    // the drop is over, so the list is never rebuilt under the move.
    connect(listWidget->model(), &QAbstractItemModel::rowsMoved, this, [this] {
        if (sortPending)
            return;
        // The first move sets the flag and the timer, and later moves in the same drop find it
        // set: three moved rows give one sortLayers.
        sortPending = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before the signal, so a move made while it is handled can schedule another
            // report.
            sortPending = false;
            Q_EMIT sortLayers();
        });
    });
    // Row widgets draw the selection themselves.
    connect(listWidget, &QListWidget::itemSelectionChanged, listWidget->viewport(), qOverload<>(&QWidget::update));
}

// The list shows the top layer in row 0, so walking from the last row up gives the bottom layer
// first.
QList<int> UILayer::idsBottomUp() const
{
    QList<int> ids;
    for (int row = listWidget->count() - 1; row >= 0; --row)
        ids.append(listWidget->item(row)->data(Qt::UserRole).toInt());
    return ids;
}

UILayerItem *UILayer::rowWidget(int row) const
{
    return qobject_cast<UILayerItem *>(listWidget->itemWidget(listWidget->item(row)));
}

QImage UILayer::thumbnail(const SDocument &document, SLayer *layer, qreal ratio)
{
    const int pixels = qRound(kThumbnailSize * ratio);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // With this set, painting uses panel units whatever the ratio: at ratio 2 the image has 100
    // pixels a side but is still 50 units wide.
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    const QSizeF page(document.width, document.height);
    // No layer or an empty page gives a transparent image; a page without size would also make the
    // scale below divide by zero.
    if (!layer || page.width() <= 0 || page.height() <= 0)
        return image;
    // The longer side fills the square and the shorter one is centred. A page of 200 by 100 gets
    // scale 0.25, is drawn 50 by 25 and starts 12.5 units down.
    const double scale = kThumbnailSize / std::max(page.width(), page.height());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((kThumbnailSize - page.width() * scale) / 2, (kThumbnailSize - page.height() * scale) / 2);
    painter.scale(scale, scale);
    layer->paint(painter, PaintOptions());
    return image;
}

void UILayer::indexMoved(const QModelIndexList &indexes)
{
    qDebug() << indexes;
}
