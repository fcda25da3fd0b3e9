#pragma once

#include "ui_layer.h"

#include <QModelIndexList>
#include <QWidget>

class ImageView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class SDocument;
class SLayer;

// One row of the layer list: visibility box, thumbnail and name on a soft
// gradient that turns blue while the row is selected. A double click on it
// turns the name into a field for renaming.
class UILayerItem : public QWidget {
    Q_OBJECT

public:
    UILayerItem(QListWidgetItem *item, const QString &name, QWidget *parent = nullptr);

    QListWidgetItem *listItem() const { return item; }
    QCheckBox *visibleBox() const { return visible; }
    ImageView *thumbnail() const { return view; }
    QLineEdit *nameEditor() const { return editor; }
    QString name() const;
    // The id of the layer the row shows (SLayer::id).
    int layerId() const;

    // Shows the name in a field, all of it selected. Enter or leaving the
    // field keeps what was typed, Escape the old name.
    void startRenaming();

Q_SIGNALS:
    // Sent after the edit is over, so the receiver may rebuild the list.
    void renamed(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishRenaming(bool keep);

    QListWidgetItem *item;
    QCheckBox *visible;
    ImageView *view;
    QLabel *label;
    QLineEdit *editor;
    bool renaming = false;
};

// The layer panel: the document's layers top first, with New, Delete,
// Dup. and Merge below. A passive form; the tool panel fills it and
// forwards what the user does.
class UILayer : public QWidget, public Ui_Layer {
    Q_OBJECT

public:
    explicit UILayer(QWidget *parent = nullptr);

    // The layer ids from the bottom row to the top one.
    QList<int> idsBottomUp() const;
    UILayerItem *rowWidget(int row) const;

    // A layer alone, drawn to fit a square thumbnail of the page, with
    // `ratio` pixels to the panel's unit.
    static QImage thumbnail(const SDocument &document, SLayer *layer, qreal ratio);

Q_SIGNALS:
    // The user dragged rows into a new order.
    void sortLayers();

public Q_SLOTS:
    void indexMoved(const QModelIndexList &indexes);

private:
    bool sortPending = false;
};
