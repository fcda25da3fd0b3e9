/*
 * Turns the sheet's choices into one export of the current document. exportClick() closes the
 * sheet, gets a path from askFileName, fills an ExportRequest from the radio buttons, the scale
 * box and the controller's selection, and hands it to exportDocument(); a failed report ends in a
 * warning box. The 1X to 4X buttons only preset the scale box, which counts in percent.
 */
#include "app/dialogs/exportoption.h"

#include "canvas/controller.h"
#include "formats/export.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The drawing's own folder and base name with the image format's suffix:
// "logo.svg" proposes "logo.png"; a drawing never saved, its title in the
// home folder.
QString proposedName(const SDocument &doc, const QString &suffix)
{
    if (doc.path.isEmpty())
        return QDir::home().filePath(doc.displayName() + suffix);
    const QFileInfo file(doc.path);
    // completeBaseName() drops only the last suffix: "logo.v2.svg" proposes "logo.v2.png".
    return file.dir().filePath(file.completeBaseName() + suffix);
}

} // namespace

ExportOption::ExportOption(QWidget *parent)
    : QDialog(parent, Qt::Sheet)
    , askFileName([](QWidget *owner, const QString &caption, const QString &proposed, const QString &filter) {
        return QFileDialog::getSaveFileName(owner, caption, proposed, filter);
    })
{
    setupUi(this);
    connect(pushButtonOK, &QPushButton::clicked, this, &ExportOption::exportClick);
    connect(pushButtonCancel, &QPushButton::clicked, this, &ExportOption::cancelClick);
    // All four share one slot, which tells them apart by sender().
    for (QPushButton *button : {pushButton1X, pushButton2X, pushButton3X, pushButton4X})
        connect(button, &QPushButton::clicked, this, &ExportOption::buttonClick);
}

void ExportOption::setController(CanvasController *canvasController)
{
    controller = canvasController;
}

void ExportOption::exportClick()
{
    // Takes the sheet off the window before the file dialog opens. Its widgets keep their state,
    // so they can still be read below.
    accept();
    SDocument *doc = controller ? controller->currentDocument() : nullptr;
    if (!doc)
        return;
    const bool png = radioButtonPNG->isChecked();
    const QString filter = png ? tr("Image Files (*.png)") : tr("Image Files (*.jpg)");
    const QString chosen = askFileName(this, tr("Export Image"),
                                       proposedName(*doc, png ? QStringLiteral(".png") : QStringLiteral(".jpg")), filter);
    if (chosen.isEmpty())
        return;
    ExportRequest request;
    request.path = withFormatSuffix(chosen);
    request.scope = contentCode();
    // From percent to a factor: 250 in the box gives 2.5.
    request.scale = float(doubleSpinBoxScale->value() / 100);
    request.shapes = controller->selection();
    const FileReport report = exportDocument(*doc, request);
    if (!report.ok())
        showFailure(request.path, report.detail);
}

void ExportOption::buttonClick()
{
    const QList<QPushButton *> buttons{pushButton1X, pushButton2X, pushButton3X, pushButton4X};
    const int index = buttons.indexOf(qobject_cast<QPushButton *>(sender()));
    // The position in the list is the factor less one: 3X has index 2 and sets 300. A sender
    // outside the list gives -1 and changes nothing.
    if (index >= 0)
        doubleSpinBoxScale->setValue(100 * (index + 1));
}

void ExportOption::cancelClick()
{
    reject();
}

ExportScope ExportOption::contentCode() const
{
    if (radioButtonAll->isChecked())
        return ExportAll;
    if (radioButtonSelected->isChecked())
        return ExportSelection;
    if (radioButtonCanvas->isChecked())
        return ExportCanvas;
    // With no button checked, everything is exported.
    return ExportAll;
}

QString ExportOption::withFormatSuffix(const QString &path) const
{
    // A suffix the user typed is kept as it is; only a bare "logo" becomes "logo.png" or
    // "logo.jpg".
    if (!QFileInfo(path).suffix().isEmpty())
        return path;
    return path + (radioButtonPNG->isChecked() ? QStringLiteral(".png") : QStringLiteral(".jpg"));
}

void ExportOption::showFailure(const QString &path, const QString &error)
{
    // The sheet itself is closed by now; the box belongs over the window it
    // came from.
    QWidget *owner = parentWidget() ? parentWidget() : this;
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Export"),
                                tr("%1 could not be exported: %2").arg(QFileInfo(path).fileName(), error),
                                QMessageBox::Ok, owner);
    box->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the box has to delete itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}
