#pragma once

#include "canvas/tools.h"
#include "model/style.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

class SShape;

// What the info panel shows of the selection, and what it hands back when
// the user edits a field.
struct GeometryInfo {
    int count = 0;              // selected shapes (or points in direct selection)
    float x = 0, y = 0, z = 0, w = 0; // the frame's origin; z and w are carried only
    float width = 0, height = 0;      // the frame's size along its axes
    float unused1 = 0, unused2 = 0;
    float shear = 0;            // degrees: 90 minus the angle between the frame's axes
    float rotation = 0;         // degrees: the frame's x axis from (1, 0)
    QString id;                 // the tag of a single selected shape
    int changedField = -1;      // from the panel: -1 none, 0 x, 1 y
};

// Which paint of a style colour and gradient edits address.
enum ColorTarget { TargetStroke = 0, TargetFill = 1 };

// What the tool panel's stroke and fill switches choose, in their order.
enum PanelPaint { PanelSolid = 0, PanelLinear = 1, PanelRadial = 2, PanelNoPaint = 3 };

// The panels as the controller sees them. The controller tells them what to
// show through these operations, in this order; the panels fill their
// widgets quietly, so nothing they show comes back as an edit.
class SUITool {
public:
    virtual ~SUITool() = default;
    virtual void toolChanged(ToolId tool) = 0;
    virtual void setCurrentColor(const QColor &color) = 0;
    virtual void setColorTarget(ColorTarget which) = 0;
    virtual void setStyle(const SStyle &style) = 0;
    virtual void setText(const QString &text) = 0;
    virtual void showTextPanel() = 0;
    virtual void setTextFont(const QFont &font) = 0;
    virtual void layersChanged() = 0;
    virtual void refreshLayerThumbnail() = 0;
    virtual void documentsChanged() = 0;
    virtual void setEnabledCommands(const QList<int> &ids) = 0;
    virtual void setInfo(const GeometryInfo &info) = 0;
    virtual void selectionChanged(const QList<SShape *> &shapes) = 0;
    virtual void setCode(const QString &text, bool iOS) = 0;
    virtual QImage clipboardImage() = 0;
    // A short notice for the user about the last command (what it could
    // not do), shown where the user is looking, such as the status bar.
    virtual void showMessage(const QString &text) = 0;
};

// Panels that show nothing: for a controller without a window (the
// command-line tool, tests).
class NullUITool : public SUITool {
public:
    void toolChanged(ToolId) override {}
    void setCurrentColor(const QColor &) override {}
    void setColorTarget(ColorTarget) override {}
    void setStyle(const SStyle &) override {}
    void setText(const QString &) override {}
    void showTextPanel() override {}
    void setTextFont(const QFont &) override {}
    void layersChanged() override {}
    void refreshLayerThumbnail() override {}
    void documentsChanged() override {}
    void setEnabledCommands(const QList<int> &) override {}
    void setInfo(const GeometryInfo &) override {}
    void selectionChanged(const QList<SShape *> &) override {}
    void setCode(const QString &, bool) override {}
    QImage clipboardImage() override { return QImage(); }
    void showMessage(const QString &) override {}
};
