/*
 * Builds the main window and joins canvas, tabs, tool panel and dialogs to one CanvasController,
 * on which menus, keys and drops then act. Numbered commands pass through runCommand(), which
 * picks out the few that need a dialog or panel first; files pass through openFile(), save() and
 * saveAs(). State flows back after each painted frame, when title, tabs and status bar are read
 * anew from the controller. Closing the window and the application's Quit event both lead to
 * toQuit(); while quitReview is set, tabClosed() goes on from one closed tab to the next until no
 * document is left.
 */
#include "app/mainwindow.h"

#include "app/about.h"
#include "app/dialogs/documentsetup.h"
#include "app/dialogs/exportoption.h"
#include "app/dialogs/meshpara.h"
#include "app/dialogs/tracepara.h"
#include "app/menubuilder.h"
#include "app/panelplacement.h"
#include "app/panels/codepreview.h"
#include "app/panels/info.h"
#include "app/panels/layerpanel.h"
#include "app/panels/textfont.h"
#include "app/panels/tool.h"
#include "app/widgets/docrender.h"
#include "canvas/controller.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Set by the constructor and cleared by the destructor of the same window, so instance() gives
// null before and after.
MainWindow *theWindow = nullptr;

// Whatever follows the first 32 files of one drop is ignored.
constexpr int kMaxDroppedFiles = 32;

} // namespace

MainWindow *MainWindow::instance()
{
    return theWindow;
}

MainWindow::MainWindow(QWidget *parent)
    // exit(), not quit(): quit() sends the Quit event this window answers
    // with the quit flow, which would end in quit() again, without end.
    : QMainWindow(parent), quitApplication([] { QCoreApplication::exit(0); })
{
    theWindow = this;
    setupUi(this);
    setWindowTitle(QCoreApplication::applicationName());
    // Ctrl+= is what the key labelled "+" gives without Shift on most layouts.
    actionZoom_In->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    actionShow_Hide_Code_Panel->setVisible(false);
    actionShow_Hide_Code_Panel->setEnabled(false);
    setAcceptDrops(true);
    // Subtracting the window's own centre puts its middle, not its corner, at the middle of the
    // screen: with a screen centre of 960,540 and a window of 800 by 600, whose rect() centre is
    // 399,299, it moves to 561,241.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A filter on the application object sees the events of every object in its thread, hence the
    // test for qApp in eventFilter().
    qApp->installEventFilter(this);

    auto *layout = new QVBoxLayout(centralwidget);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs = new DocumentTab(centralwidget);
    canvasWidget = new SDocRender(centralwidget);
    layout->addWidget(tabs);
    layout->addWidget(canvasWidget, 1);

    // The panel comes first because the controller takes it as an argument; setController() then
    // gives the panel its way back. Everything below that is handed the controller has to wait
    // until it exists.
    tool = new Tool(this);
    tool->show();
    controller = std::make_unique<CanvasController>(this, tool);
    tool->setController(controller.get());
    tabs->setController(controller.get());
    tabs->setHost(this);
    canvasWidget->setController(controller.get());
    canvasWidget->setCommandReceiver(this);
    connect(canvasWidget, &SDocRender::openFileRequested, this, [this](const QString &path) { openFile(path); });
    tool->setTabBar(tabs);
    // The panel shows the controller's tool from the start, not only after
    // the first change.
    tool->toolChanged(controller->tool());
    canvasWidget->setUseOpenGL(false);

    createActions();
    // Has to follow createActions(): it widens the shortcuts of the actions found under the
    // window, and the tool keys are made there.
    createMenus();
    createStatusBar();
    exportDialog = new ExportOption(this);
    exportDialog->setController(controller.get());
    setupDialog = new DocumentSetup(this);
    setupDialog->setController(controller.get());
    meshDialog = new MeshPara(this);
    meshDialog->setController(controller.get());
    tracePanel = new TracePara(this);
    tracePanel->setController(controller.get());
    about = new UIAbout(this);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, tool, &Tool::clipDataChanged);
}

MainWindow::~MainWindow()
{
    // Removed before the members are destroyed, so that no event passes through eventFilter()
    // while they go.
    qApp->removeEventFilter(this);
    // If a later window has taken the pointer over, it stays as it is.
    if (theWindow == this)
        theWindow = nullptr;
}

void MainWindow::createActions()
{
    for (QAction *action : {actionNew, actionOpen, actionSave, actionSave_As})
        connect(action, SIGNAL(triggered()), this, SLOT(menuCommand()));
    connect(actionClose, SIGNAL(triggered()), this, SLOT(close()));
    connect(actionDocument_Setup, SIGNAL(triggered()), this, SLOT(documentSetup()));
    connect(actionImport_Image, SIGNAL(triggered()), this, SLOT(importImage()));
    connect(actionExport, SIGNAL(triggered()), this, SLOT(exportImage()));
    connect(actionQuit, SIGNAL(triggered()), this, SLOT(toQuit()));
    connect(actionActual_Size, SIGNAL(triggered()), this, SLOT(actualSize()));
    connect(actionZoom_In, &QAction::triggered, this, [this] { controller->zoomStep(true); });
    connect(actionZoom_Out, &QAction::triggered, this, [this] { controller->zoomStep(false); });
    connect(actionFit_Page, &QAction::triggered, this, [this] { controller->fitPage(); });
    connect(actionSmart_Guides, SIGNAL(triggered(bool)), this, SLOT(smartGuides(bool)));
    // toggled() is also sent when code changes the check mark, triggered() only when the user
    // chooses the action. A setChecked() on this action therefore reaches the controller, while
    // one on Smart Guides, Wire Frame or OpenGL changes the mark alone.
    connect(actionClip_to_Canvas, SIGNAL(toggled(bool)), this, SLOT(clipToCanvas(bool)));
    connect(actionWire_Frame, SIGNAL(triggered(bool)), this, SLOT(wireFrame(bool)));
    connect(actionOpenGL, SIGNAL(triggered(bool)), this, SLOT(enableGL(bool)));
    connect(actionShow_Hide_Color_Panel, SIGNAL(triggered()), this, SLOT(toogleColorDlg()));
    connect(actionShow_Hide_Layer_Panel, SIGNAL(triggered()), this, SLOT(toogleLayerDlg()));
    connect(actionShow_Hide_Code_Panel, SIGNAL(triggered()), this, SLOT(toogleCodeDlg()));
    connect(actionAbout, SIGNAL(triggered()), this, SLOT(showAbout()));
    // Single keys choose tools; a focused text field still takes them as text.
    for (int id = 0; id < kToolCount; ++id) {
        const QString key = toolKey(ToolId(id));
        // A tool without a key gets no action here.
        if (key.isEmpty())
            continue;
        auto *choose = new QAction(toolName(ToolId(id)), this);
        choose->setShortcut(QKeySequence(key));
        // id is captured by value, so each action keeps the tool of its own turn of the loop.
        connect(choose, &QAction::triggered, this, [this, id] { controller->setTool(ToolId(id)); });
        addAction(choose);
    }
    actionSmart_Guides->setChecked(true);
}

void MainWindow::createMenus()
{
    buildCommandMenu(menuEdit, QStringLiteral("edit"));
    buildCommandMenu(menuModify, QStringLiteral("modify"));
    buildCommandMenu(menuArrange, QStringLiteral("arrange"));
    addRecent(QString());
    // The panels are windows of their own: shortcuts work while one of them
    // is active too (a focused text field still takes its own keys first).
    for (QAction *action : findChildren<QAction *>()) {
        if (!action->shortcut().isEmpty())
            action->setShortcutContext(Qt::ApplicationShortcut);
    }
}

// Each action carries its command number in data(), where command() reads it when the item is
// chosen. commandActions leads the other way, from number to action, for setEnabledCommands().
void MainWindow::buildCommandMenu(QMenu *menu, const QString &name)
{
    addMenuItems(menu, menuItems(name), [this](QAction *action) {
        connect(action, SIGNAL(triggered()), this, SLOT(command()));
        commandActions.insert(action->data().toInt(), action);
    });
}

void MainWindow::createStatusBar()
{
    pointerLabel = new QLabel(this);
    zoomLabel = new QLabel(this);
    selectionLabel = new QLabel(this);
    for (QLabel *label : {pointerLabel, zoomLabel, selectionLabel})
        statusbar->addPermanentWidget(label);
    connect(canvasWidget, &SDocRender::pointerMoved, this, [this](const QPointF &p) {
        pointerLabel->setText(tr("X: %1  Y: %2").arg(p.x(), 0, 'f', 1).arg(p.y(), 0, 'f', 1));
    });
    // Title, zoom and selection count are read again after each painted frame, so code that
    // changes them needs only to cause a repaint.
    connect(canvasWidget, &SDocRender::framePainted, this, &MainWindow::showDocumentState);
}

void MainWindow::showDocumentState()
{
    const SDocument *doc = controller->currentDocument();
    // "[*]" is Qt's placeholder for the modified mark, which setWindowModified() shows or hides.
    // The title text thus stays the same when only the modified state changes.
    const QString title = doc ? tr("%1[*] — %2").arg(doc->displayName(), QCoreApplication::applicationName())
                              : QCoreApplication::applicationName();
    // This runs once a frame, so the title is set only when it differs.
    if (windowTitle() != title)
        setWindowTitle(title);
    setWindowModified(doc && doc->modified);
    tabs->refreshTitles();
    // Rounded to whole percent: a zoom of 0.666 shows as 67 %.
    zoomLabel->setText(doc ? tr("%1 %").arg(qRound(doc->zoom * 100)) : QString());
    const int selected = controller->selection().count;
    // %n takes the count and lets a translation choose the plural form. With nothing selected the
    // label is empty.
    selectionLabel->setText(selected > 0 ? tr("%n selected", nullptr, selected) : QString());
}

// Disables every command first, so ids must be the complete list of what is allowed, not a change
// to the last one. A number without a menu action is skipped.
void MainWindow::setEnabledCommands(const QList<int> &ids)
{
    for (QAction *action : commandActions)
        action->setEnabled(false);
    for (int id : ids) {
        if (QAction *action = commandActions.value(id))
            action->setEnabled(true);
    }
}

// --- Files ---

void MainWindow::showProblem(const QString &title, const QString &text)
{
    // The box does not hold up the caller: open() returns at once and the box deletes itself when
    // closed. Several bad files in one drop therefore give several boxes.
    auto *box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, this, Qt::Sheet);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

// Reports both a failure and a file that opened only in simplified form; a clean opening stays
// silent.
void MainWindow::openFile(const QString &path, bool remember)
{
    const FileReport report = controller->openDocument(path);
    if (!report.ok())
        showProblem(tr("Open"), tr("%1 could not be opened as it is.").arg(QFileInfo(path).fileName()) + QLatin1Char('\n')
                                    + report.message());
    else if (!report.simplifications.isEmpty())
        showProblem(tr("Open"), QFileInfo(path).fileName() + QLatin1Char('\n') + report.message());
    // A file that opened with other troubles still enters the recent list. Only one that could not
    // be opened or is not SVG stays out, as does any path passed with remember false.
    if (remember && report.status != FileReport::CannotOpen && report.status != FileReport::NotSvg)
        addRecent(path);
}

QString MainWindow::startDirectory() const
{
    const QString dir = QSettings().value(QStringLiteral("recentDir")).toString();
    // A remembered folder that has since been removed gives way to the home folder.
    return !dir.isEmpty() && QDir(dir).exists() ? dir : QDir::homePath();
}

void MainWindow::rememberDirectory(const QString &path)
{
    // Keeps the path up to and including its last slash: "/art/logo.svg" stores "/art/". Without a
    // slash lastIndexOf() gives -1, so an empty string is stored, which startDirectory() takes as
    // no folder.
    QSettings().setValue(QStringLiteral("recentDir"), path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
}

void MainWindow::newDocument() {}

void MainWindow::open()
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Open SVG File"), startDirectory(),
                                                      tr("Image Files (*.svg *.svgz)"));
    if (path.isEmpty())
        return;
    // Done before opening, so the folder is remembered even when the file turns out to be
    // unreadable.
    rememberDirectory(path);
    openFile(path);
}

// Asks the current document's tab to close; unlike the QWidget::close() it hides, it does not
// close the window. True means that the request was made, not that the document is gone. Without a
// tab there is nothing to ask about, so a running quit review ends and the result is false.
bool MainWindow::close()
{
    SDocument *doc = controller->currentDocument();
    TabButton *tab = tabs->tabOf(doc);
    if (!tab) {
        quitReview = false;
        return false;
    }
    tab->requestClose();
    return true;
}

// Saves to the document's own path, or through saveAs() when it has none. False covers no
// document, a cancelled dialog and a failed write alike, so a caller may take the document as
// saved only on true.
bool MainWindow::save()
{
    SDocument *doc = controller->currentDocument();
    if (!doc)
        return false;
    if (doc->path.isEmpty())
        return saveAs();
    const FileReport report = controller->saveDocument(doc, doc->path);
    if (!report.ok())
        showProblem(tr("Save"), tr("%1 could not be saved: %2").arg(doc->displayName(), report.detail));
    return report.ok();
}

bool MainWindow::saveAs()
{
    SDocument *doc = controller->currentDocument();
    if (!doc)
        return false;
    const QString path = QFileDialog::getSaveFileName(this, tr("Save SVG File"),
                                                      startDirectory() + QStringLiteral("/untitled.svg"),
                                                      tr("Images (*.svg)"));
    if (path.isEmpty())
        return false;
    rememberDirectory(path);
    const FileReport report = controller->saveDocument(doc, path);
    if (!report.ok()) {
        showProblem(tr("Save"), tr("%1 could not be saved: %2").arg(QFileInfo(path).fileName(), report.detail));
        return false;
    }
    // Reached only after a successful write, while the folder above is remembered even if the
    // write fails.
    addRecent(path);
    return true;
}

bool MainWindow::saveDocument(SDocument *doc)
{
    // The tab's own document, which need not be the one on show.
    controller->activateDocument(doc);
    return save();
}

// One step of quitting. With three documents open and quitReview set, the first and second closed
// tabs each lead to another close(), and the third, leaving no document, to quitApplication().
// Outside a quit review a closed tab has no further effect here.
void MainWindow::tabClosed()
{
    if (!quitReview)
        return;
    if (controller->documents().empty())
        quitApplication();
    else
        close();
}

void MainWindow::documentSetup()
{
    if (!controller->currentDocument())
        return;
    // The dialog lives as long as the window, so without this it would show the values of its last
    // use.
    setupDialog->load();
    setupDialog->open();
}

QString MainWindow::chooseImageFile()
{
    // Starts in the home folder and leaves the remembered folder to the drawings.
    return QFileDialog::getOpenFileName(this, tr("Import Image"), QDir::homePath(), tr("Image Files (*.png *.jpg *.jpeg)"));
}

void MainWindow::importImage()
{
    const QString path = chooseImageFile();
    // An empty path means the dialog was cancelled: it must be tested first, so that no warning
    // appears.
    if (!path.isEmpty() && !controller->placeImageFile(path))
        showProblem(tr("Import Image"), tr("%1 is not an image Lumetra can read.").arg(QFileInfo(path).fileName()));
}

void MainWindow::exportImage()
{
    if (controller->currentDocument())
        exportDialog->open();
}

void MainWindow::convertToMesh()
{
    // exec() waits until the dialog closes; the conversion itself is started by the dialog's OK
    // slot.
    meshDialog->exec();
}

void MainWindow::actualSize()
{
    runCommand(CmdActualSize);
}

void MainWindow::enableGL(bool on)
{
    canvasWidget->setUseOpenGL(on);
}

void MainWindow::wireFrame(bool on)
{
    controller->setWireframe(on);
}

void MainWindow::clipToCanvas(bool on)
{
    controller->setClipToCanvas(on);
}

void MainWindow::smartGuides(bool on)
{
    controller->setSmartGuides(on);
}

void MainWindow::toogleColorDlg()
{
    tool->showColorDlg();
}

void MainWindow::toogleLayerDlg()
{
    tool->showLayerDlg();
}

void MainWindow::toogleCodeDlg() {}

void MainWindow::menuCommand()
{
    QObject *from = sender();
    if (from == actionNew)
        controller->newDocument(640, 480);
    else if (from == actionOpen)
        open();
    else if (from == actionSave)
        save();
    else if (from == actionSave_As)
        saveAs();
}

void MainWindow::command()
{
    // When the call does not come from an action's signal, the cast gives null and nothing runs.
    const auto *action = qobject_cast<QAction *>(sender());
    if (action)
        runCommand(action->data().toInt());
}

// Menu items and keys meet here. Four commands need a file, a dialog or a panel from the window
// and return early; any other number goes to the controller unchanged.
void MainWindow::runCommand(int id)
{
    if (id == CmdFillWithImage) {
        const QString path = chooseImageFile();
        if (!path.isEmpty() && !controller->fillWithImage(path))
            showProblem(tr("Import Image"), tr("%1 is not an image Lumetra can read.").arg(QFileInfo(path).fileName()));
        return;
    }
    if (id == CmdConvertToMesh) {
        convertToMesh();
        return;
    }
    if (id == CmdLiveTrace) {
        // Shown whether or not startTrace() accepts: it refuses when the first selected shape is
        // not an image or a trace is still running.
        tracePanel->show();
        tracePanel->startTrace();
        return;
    }
    if (id == CmdBlend) {
        bool ok = false;
        const int steps = QInputDialog::getInt(this, tr("Blend steps"), tr("Blend steps:"), controller->blendStepCount(),
                                               1, CanvasController::kMaxBlendSteps, 1, &ok);
        // After Cancel ok is false, and the number getInt() returned must not be used.
        if (ok)
            controller->blend(steps);
        return;
    }
    controller->execute(id);
}

// --- Recent files ---

void MainWindow::showAbout()
{
    about->exec();
}

// --- Events ---

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Refusing the event keeps the window open; whether the program ends is left to toQuit().
    event->ignore();
    toQuit();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Each resize places the trace panel again: a height of 900 gives y = 700. The panel must
    // therefore exist before the window is first shown.
    tracePanel->move(200, height() - 200);
    // The stored settings are taken once, at the first resize (the one
    // showing the window): applied again later they would undo what the
    // user switched since.
    if (!settingsApplied) {
        // Set before the call, so that a resize caused by applySettings() itself does not run it a
        // second time.
        settingsApplied = true;
        applySettings();
    }
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Passed on before the key is handled, so that a command started below already finds the
    // modifiers of this very key press.
    controller->setModifiers(event->modifiers());
    switch (event->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        runCommand(CmdDelete);
        break;
    case Qt::Key_Left:
        runCommand(CmdNudgeLeft);
        break;
    case Qt::Key_Right:
        runCommand(CmdNudgeRight);
        break;
    case Qt::Key_Up:
        runCommand(CmdNudgeUp);
        break;
    case Qt::Key_Down:
        runCommand(CmdNudgeDown);
        break;
    case Qt::Key_Space:
        // Held, it turns a left drag on the canvas into a pan.
        if (!event->isAutoRepeat())
            controller->setSpaceHeld(true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Ends a pen path and keeps what was drawn, as Escape does.
        if (controller->tool() == ToolPen)
            runCommand(CmdPenDone);
        else
            QMainWindow::keyPressEvent(event);
        break;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

void MainWindow::keyReleaseEvent(QKeyEvent *event)
{
    // A held key may send repeated releases as well as presses. Without the isAutoRepeat() test
    // the first of them would end the pan while the key is still down.
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat())
        controller->setSpaceHeld(false);
    QMainWindow::keyReleaseEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag is accepted, whatever it holds; the sorting is left to dropEvent() and
    // openDroppedFiles().
    event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    event->acceptProposedAction();
}

void MainWindow::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasUrls())
        return;
    openDroppedFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

void MainWindow::openDroppedFiles(const QList<QUrl> &dropped)
{
    const QList<QUrl> urls = dropped.mid(0, kMaxDroppedFiles);
    for (const QUrl &url : urls) {
        const QString path = url.toLocalFile();
        // Compared in lower case, so "LOGO.SVG" opens too. A URL that is not a local file gives an
        // empty path, which matches no suffix and is passed over without a message, as other file
        // types are.
        const QString lower = path.toLower();
        if (lower.endsWith(QLatin1String(".svg")) || lower.endsWith(QLatin1String(".svgz"))) {
            openFile(path);
        } else if (lower.endsWith(QLatin1String(".jpg")) || lower.endsWith(QLatin1String(".jpeg"))
                   || lower.endsWith(QLatin1String(".png"))) {
            if (!controller->placeImageFile(path))
                showProblem(tr("Import Image"), tr("%1 is not an image Lumetra can read.").arg(QFileInfo(path).fileName()));
        }
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the Quit event, so the application does not end before toQuit() has
    // run. quitApplication is not caught here, because exit() sends no such event.
    if (event->type() == QEvent::Quit && watched == qApp) {
        toQuit();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
