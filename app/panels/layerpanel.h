#pragma once

#include "ui_layer.h"

#include <QModelIndexList>
#include <QWidget>

class ImageView;
class QCheckBox;
class QLabel;
class QListWidgetItem;
class SDocument;
class SLayer;

// One row of the layer list: visibility box, thumbnail and name on a soft
// gradient that turns blue while the row is selected.
class UILayerItem : public QWidget {
    Q_OBJECT

public:
    UILayerItem(QListWidgetItem *item, const QString &name, QWidget *parent = nullptr);

    QListWidgetItem *listItem() const { return item; }
    QCheckBox *visibleBox() const { return visible; }
    ImageView *thumbnail() const { return view; }
    QString name() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QListWidgetItem *item;
    QCheckBox *visible;
    ImageView *view;
    QLabel *label;
};

// The layer panel: the document's layers top first, with New, Delete,
// Dup. and Merge below. A passive form; the tool panel fills it and
// forwards what the user does.
class UILayer : public QWidget, public Ui_Layer {
    Q_OBJECT

public:
    explicit UILayer(QWidget *parent = nullptr);

    // The layer names from the bottom row to the top one.
    QStringList namesBottomUp() const;
    UILayerItem *rowWidget(int row) const;

    // A layer alone, drawn to fit a square thumbnail of the page.
    static QImage thumbnail(const SDocument &document, SLayer *layer);

Q_SIGNALS:
    // The user dragged rows into a new order.
    void sortLayers();

public Q_SLOTS:
    void indexMoved(const QModelIndexList &indexes);

private:
    bool sortPending = false;
};
