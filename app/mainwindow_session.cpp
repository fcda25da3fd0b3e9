// The main window's session: the recent-file list, the settings stored
// between runs and the quit flow that reviews modified documents.
#include "app/mainwindow.h"

#include "app/autosave.h"
#include "app/dialogs/tracepara.h"
#include "app/panelplacement.h"
#include "app/panels/codepreview.h"
#include "app/panels/info.h"
#include "app/panels/layerpanel.h"
#include "app/panels/textfont.h"
#include "app/panels/tool.h"
#include "app/widgets/docrender.h"
#include "canvas/controller.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>

#include <algorithm>

namespace {

// Stored as appVersion; applySettings checks that the key exists, not its value, to tell a run
// with stored settings from a first one.
const char *const kVersion = "2.9";
// Applied when the list is written; the list in memory and its menu are not cut to this length.
constexpr int kStoredRecentFiles = 10;

} // namespace

// Moves a path to the front. Its older entry goes first, so it cannot appear twice: with A, B, C,
// adding C gives C, A, B. A path whose file is gone is taken out and not put back.
void MainWindow::addRecentList(const QString &path)
{
    recentFiles.removeAll(path);
    if (!path.isEmpty() && QFile::exists(path))
        recentFiles.prepend(path);
}

// Builds a fresh menu from the list on each call. An empty path adds nothing and just rebuilds,
// which is how applySettings and clearRecentClicked use it.
void MainWindow::addRecent(const QString &path)
{
    addRecentList(path);
    auto *menu = new QMenu(tr("Open Recent"), this);
    for (const QString &file : recentFiles) {
        QAction *entry = menu->addAction(QFileInfo(file).fileName());
        // The entry shows the bare file name, so the full path travels as data for
        // recentFileClicked to open.
        entry->setData(file);
        connect(entry, SIGNAL(triggered()), this, SLOT(recentFileClicked()));
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Clear Menu")), SIGNAL(triggered()), this, SLOT(clearRecentClicked()));
    // The old menu may own the action whose signal is still being handled, as when Clear Menu
    // leads here, so its deletion waits for the event loop.
    if (QMenu *old = actionOpen_Recent->menu())
        old->deleteLater();
    actionOpen_Recent->setMenu(menu);
}

void MainWindow::recentFileClicked()
{
    if (const auto *action = qobject_cast<QAction *>(sender()))
        openFile(action->data().toString());
}

void MainWindow::clearRecentClicked()
{
    recentFiles.clear();
    addRecent(QString());
}

// --- Settings ---

void MainWindow::applySettings()
{
    QSettings settings;
    // The default for a first run; stored settings may switch it off below.
    actionSmart_Guides->setChecked(true);
    if (settings.contains(QStringLiteral("appVersion"))) {
        const bool gl = settings.value(QStringLiteral("enableGL"), false).toBool();
        // Positions are clamped against the window's present size, so the window needs its size
        // before this runs. A panel 300 wide stored at x 900 in a window 1000 wide goes to 700; a
        // missing key gives (0, 0).
        auto place = [&settings, this](const char *key, QWidget *panel) {
            panel->move(clampedPanelPosition(settings.value(QLatin1String(key), QPoint()).toPoint(), panel->size(), size()));
        };
        place("toolPos", tool);
        place("layerPos", tool->layerPanel());
        const QPoint color = clampedPanelPosition(settings.value(QStringLiteral("colorPos"), QPoint()).toPoint(),
                                                  tool->colorPicker()->pickerSize(), size());
        tool->colorPicker()->movePicker(color.x(), color.y());
        place("fontPos", tool->textPanel());
        place("infoPos", tool->infoPanel());
        tool->infoPanel()->setVisible(settings.value(QStringLiteral("showInfo"), false).toBool());
        if (gl) {
            actionOpenGL->setChecked(true);
            enableGL(true);
        }
        const bool guides = settings.value(QStringLiteral("smartGuides"), true).toBool();
        actionSmart_Guides->setChecked(guides);
        controller->setSmartGuides(guides);
        const bool clip = settings.value(QStringLiteral("clipToCanvas"), false).toBool();
        actionClip_to_Canvas->setChecked(clip);
        controller->setClipToCanvas(clip);
    }
    // The array is stored newest first, but addRecentList prepends: A, B, C become C, B, A, and
    // the reverse below restores A, B, C. Files that no longer exist drop out here.
    const int count = settings.beginReadArray(QStringLiteral("recentsFiles"));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        addRecentList(settings.value(QStringLiteral("filePath")).toString());
    }
    settings.endArray();
    std::reverse(recentFiles.begin(), recentFiles.end());
    addRecent(QString());
}

void MainWindow::storeSettings()
{
    QSettings settings;
    settings.setValue(QStringLiteral("appVersion"), QString::fromLatin1(kVersion));
    settings.setValue(QStringLiteral("clipToCanvas"), actionClip_to_Canvas->isChecked());
    settings.setValue(QStringLiteral("enableGL"), canvasWidget->useOpenGL());
    settings.setValue(QStringLiteral("smartGuides"), controller->smartGuides());
    settings.setValue(QStringLiteral("toolPos"), tool->pos());
    settings.setValue(QStringLiteral("layerPos"), tool->layerPanel()->pos());
    settings.setValue(QStringLiteral("colorPos"), tool->colorPicker()->pickerPosition());
    settings.setValue(QStringLiteral("fontPos"), tool->textPanel()->pos());
    settings.setValue(QStringLiteral("showInfo"), tool->infoPanel()->isVisible());
    settings.setValue(QStringLiteral("infoPos"), tool->infoPanel()->pos());
    settings.setValue(QStringLiteral("showCode"), tool->codePanel()->isVisible());
    settings.setValue(QStringLiteral("codePos"), tool->codePanel()->pos());
    // Writing an array replaces entries one by one, so without this removal a shorter list would
    // leave old entries behind in the store.
    settings.remove(QStringLiteral("recentsFiles"));
    settings.beginWriteArray(QStringLiteral("recentsFiles"));
    for (int i = 0; i < std::min<int>(int(recentFiles.size()), kStoredRecentFiles); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("filePath"), recentFiles[i]);
    }
    settings.endArray();
}

// --- Quitting ---

void MainWindow::toQuit()
{
    // Stored before any question is asked, so the settings are kept even when the user then
    // cancels.
    storeSettings();
    int modified = 0;
    for (const auto &doc : controller->documents())
        modified += doc->modified;
    const int open = int(controller->documents().size());
    if (modified == 0) {
        quitApplication();
        return;
    }
    // A lone modified document needs no summary, so its close starts at once. One modified among
    // three open still gets the box below.
    if (modified == 1 && open == 1) {
        // Set before close() because closeCancelled() resets it; set afterwards, it would undo a
        // cancel reported during the call.
        quitReview = true;
        close();
        return;
    }
    delete quitBox;
    quitBox = new QMessageBox(QMessageBox::Warning, tr("Save"),
                              QString::number(modified) + QStringLiteral(" documents is modified."),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this, Qt::Sheet);
    quitBox->setDefaultButton(QMessageBox::Yes);
    quitBox->setEscapeButton(QMessageBox::Cancel);
    quitBox->setWindowModality(Qt::WindowModal);
    // Just the captions change: the buttons keep their standard values, which finished(int) passes
    // to finishClose.
    quitBox->button(QMessageBox::Yes)->setText(tr("Review Changes..."));
    quitBox->button(QMessageBox::No)->setText(tr("Discard All"));
    connect(quitBox, SIGNAL(finished(int)), this, SLOT(finishClose(int)));
    quitBox->open();
}

void MainWindow::finishClose(int result)
{
    if (result == QMessageBox::Yes) {
        quitReview = true;
        close();
    } else if (result == QMessageBox::No) {
        quitApplication();
    } else if (result == QMessageBox::Cancel) {
        quitReview = false;
    }
}

void MainWindow::checkToQuit()
{
    if (controller->documents().empty())
        quitApplication();
}

// --- Recovery ---

void MainWindow::offerRecovery(Autosave &autosave)
{
    // The claim is paired with releaseClaimed() on both ways out, even when nothing was found.
    const QList<AbandonedDocument> found = autosave.claimAbandoned();
    if (found.isEmpty()) {
        autosave.releaseClaimed();
        return;
    }
    QStringList names;
    for (const AbandonedDocument &doc : found) {
        const QString name = doc.originalPath.isEmpty() ? tr("Untitled drawing")
                                                        : QDir::toNativeSeparators(doc.originalPath);
        // Both values go into one arg() call, so a %2 inside a file name is not taken for the
        // place of the date.
        names << tr("%1 (autosaved %2)").arg(name, QLocale().toString(doc.savedAt, QLocale::ShortFormat));
    }
    QMessageBox box(QMessageBox::Question, tr("Recover Documents"),
                    tr("Lumetra did not end normally last time. These documents had unsaved changes:"),
                    QMessageBox::NoButton, this);
    box.setInformativeText(names.join(QLatin1Char('\n')));
    QPushButton *recover = box.addButton(tr("Recover"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(tr("Discard"), QMessageBox::DestructiveRole);
    // Closing the dialog keeps the documents for the next start.
    QPushButton *later = box.addButton(tr("Not Now"), QMessageBox::RejectRole);
    box.setDefaultButton(recover);
    // Escape counts as Not Now, which matches neither branch below and so leaves the autosaves
    // alone.
    box.setEscapeButton(later);
    box.exec();

    QStringList failed;
    if (box.clickedButton() == recover) {
        QList<AbandonedDocument> recovered;
        for (const AbandonedDocument &doc : found) {
            // After either failure the rest of the step must be skipped: adoptRecovered takes
            // whatever document is current, which need not be this one, and the autosave is kept
            // by staying out of the recovered list. Other states count as opened.
            const FileReport report = controller->openDocument(doc.file);
            if (report.status == FileReport::CannotOpen || report.status == FileReport::NotSvg) {
                failed << doc.file + QStringLiteral(": ") + report.message();
                continue;
            }
            controller->adoptRecovered(controller->currentDocument(), doc.originalPath);
            recovered << doc;
        }
        // The recovered documents are in this run's autosave before the
        // earlier copies go.
        autosave.saveNow();
        for (const AbandonedDocument &doc : recovered)
            autosave.forgetAbandoned(doc);
    } else if (box.clickedButton() == discard) {
        for (const AbandonedDocument &doc : found)
            autosave.forgetAbandoned(doc);
    }
    autosave.releaseClaimed();
    if (!failed.isEmpty())
        showProblem(tr("Recover Documents"), tr("These autosaves could not be opened and are kept:") + QLatin1Char('\n')
                                                 + failed.join(QLatin1Char('\n')));
}
