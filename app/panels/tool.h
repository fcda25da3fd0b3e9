#pragma once

#include "app/colorpicker/icolorpicker.h"
#include "canvas/uitool.h"
#include "ui_tool.h"

#include <QImage>
#include <QMap>
#include <QWidget>

class CanvasController;
class CodePreview;
class DocumentTab;
class ImageButton;
class QAction;
class QListWidgetItem;
class QMenu;
class SegmentedControl;
class TextFont;
class UIInfo;
class UILayer;

// The floating tool panel: tool buttons, stroke, fill and shadow switches,
// stroke width and style, grid and snap, the tool options. It also owns the
// colour picker and the text, layer, info and code panels, and is the one
// place where the controller's reports reach them (SUITool) and where their
// edits leave for the controller. It keeps no document state of its own.
class Tool : public QWidget, public SUITool, public IColorPickerDelegate, private Ui_Tool {
    Q_OBJECT

public:
    // window is the main window: the other panels float above it.
    explicit Tool(QWidget *window);
    ~Tool() override;

    void setController(CanvasController *canvasController);
    void setTabBar(DocumentTab *tabBar) { tabs = tabBar; }

    IColorPicker *colorPicker() const { return picker; }
    TextFont *textPanel() const { return textFont; }
    UILayer *layerPanel() const { return layers; }
    UIInfo *infoPanel() const { return info; }
    CodePreview *codePanel() const { return code; }
    SegmentedControl *strokeControl() const { return strokeSegments; }
    SegmentedControl *fillControl() const { return fillSegments; }
    QMenu *strokeStyleMenu() const { return styleMenu; }
    int currentTool() const { return tool; }

    // SUITool
    void toolChanged(ToolId id) override;
    void setCurrentColor(const QColor &color) override;
    void setColorTarget(ColorTarget which) override;
    void setStyle(const SStyle &style) override;
    void setText(const QString &text) override;
    void showTextPanel() override;
    void setTextFont(const QFont &font) override;
    void layersChanged() override;
    void refreshLayerThumbnail() override;
    void documentsChanged() override;
    void setEnabledCommands(const QList<int> &ids) override;
    void setInfo(const GeometryInfo &geometry) override;
    void selectionChanged(const QList<SShape *> &shapes) override;
    void setCode(const QString &text, bool iOS) override;
    QImage clipboardImage() override { return clipboard; }
    void showMessage(const QString &text) override;

    // IColorPickerDelegate
    void colorChanged(const QColor &color) override;

public Q_SLOTS:
    void optionRectRadiusChanged(double value);
    void optionPolygonSidesChanged(double value);
    void optionStarPointsChanged(double value);
    void showColorDlg();
    void showLayerDlg();
    void showInfoDlg();
    void showCodeDlg() {}
    void currentColorChanged(const QColor &color);
    void strokeChanged(bool on);
    void strokeWidthChanged(double width);
    void strokeStyleChanged(int index);
    void fillChanged(bool on);
    void shadowChanged(bool on);
    void segStrokeClicked(int index);
    void segFillClicked(int index);
    void buttonsClicked();
    void drawShadow() {}
    void textChanged(const QString &text);
    void fontChanged(const QFont &font);
    void fontBoldChanged(int state);
    void currentLayerChanged(QListWidgetItem *current, QListWidgetItem *previous);
    void selectedLayerChanged();
    void layerVisibleChanged(int state);
    void layerRenamed(const QString &name);
    void sortLayers();
    void layerButtonsClick();
    void setGridChecked(bool on);
    void setSnapChecked(bool on);
    void gridChanged(bool on);
    void snapChanged(bool on);
    void infoChanged(double value);
    void infoChanged();
    void shadowChanged(int value);
    void shadowChanged();
    void strokeButtonClick();
    void strokeCommand();
    void codePlatformChanged();
    void clipDataChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildStrokeStyles();
    // The option field of tool `id`, or of a rounded rectangle chosen
    // alone, over the panel's option place; the others hidden.
    void showToolOption(int id, const QList<SShape *> &shapes);
    void createPanels(QWidget *window);
    void connectInfoFields();
    // The tool buttons in tool id order.
    QList<ImageButton *> toolButtons() const;
    void showStrokeStyle(int index);
    void applyTextFont();

    CanvasController *controller = nullptr;
    IColorPicker *picker = nullptr;
    TextFont *textFont = nullptr;
    UILayer *layers = nullptr;
    UIInfo *info = nullptr;
    CodePreview *code = nullptr;
    DocumentTab *tabs = nullptr;
    SegmentedControl *strokeSegments = nullptr;
    SegmentedControl *fillSegments = nullptr;
    QMenu *styleMenu = nullptr;
    QMap<int, QAction *> styleActions;
    int tool = -1;
    QImage clipboard;
};
