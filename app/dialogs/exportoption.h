#pragma once

#include "formats/export.h"
#include "ui_exportoption.h"

#include <QDialog>

#include <functional>

class CanvasController;
class SDocument;

// Format, content and scale of an image export, as a sheet over the main
// window; Export then asks where to write the image.
class ExportOption : public QDialog, private Ui_ExportOption {
    Q_OBJECT

public:
    explicit ExportOption(QWidget *parent = nullptr);

    void setController(CanvasController *controller);

    // Asks for the file to write; an empty answer exports nothing. Tests
    // answer in place of the file dialog.
    std::function<QString(QWidget *parent, const QString &caption, const QString &proposed, const QString &filter)>
        askFileName;

public Q_SLOTS:
    void exportClick();
    void buttonClick();
    void cancelClick();

private:
    // 0 all objects, 1 the selection, 2 the canvas: the export's scope.
    ExportScope contentCode() const;
    // A name with no suffix would leave the format unknown.
    QString withFormatSuffix(const QString &path) const;
    void showFailure(const QString &path, const QString &error);

    CanvasController *controller = nullptr;
};
