#pragma once

#include "app/widgets/documenttab.h"
#include "canvas/render.h"
#include "formats/filestatus.h"
#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QMap>
#include <QStringList>

#include <functional>
#include <memory>

class Autosave;
class CanvasController;
class DocumentSetup;
class ExportOption;
class MeshPara;
class TracePara;
class QLabel;
class QMessageBox;
class SDocRender;
class Tool;
class UIAbout;

// The one main window: menus, document tabs, the canvas, the file
// commands, recent files and settings. It edits nothing itself; every
// change to a document is a call into the canvas controller.
class MainWindow : public QMainWindow, public SRender, public TabHost, private Ui_MainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window of the process, for the parts that reach it from afar.
    static MainWindow *instance();

    CanvasController *canvasController() const { return controller.get(); }
    SDocRender *canvas() const { return canvasWidget; }
    DocumentTab *tabBar() const { return tabs; }
    Tool *toolPanel() const { return tool; }
    ExportOption *exportOptions() const { return exportDialog; }
    DocumentSetup *documentSetupDialog() const { return setupDialog; }
    MeshPara *meshOptions() const { return meshDialog; }
    TracePara *tracePara() const { return tracePanel; }
    const QStringList &recentFileList() const { return recentFiles; }
    QMenu *recentMenu() const { return actionOpen_Recent->menu(); }
    QAction *commandAction(int id) const { return commandActions.value(id); }

    // Opens a file as a document; a failure is shown in a sheet.
    void openFile(const QString &path, bool remember = true);
    // What a drop does: drawings (.svg) open, images (.png, .jpg, .jpeg) are
    // placed, other files are passed over; at most the first 32.
    void openDroppedFiles(const QList<QUrl> &urls);
    // Offers the documents of earlier runs that did not end normally in one
    // dialog; recovered ones open in tabs, modified, under their own names.
    void offerRecovery(Autosave &autosave);
    // Enables exactly the command actions of those ids.
    void setEnabledCommands(const QList<int> &ids);
    // How the application ends; tests replace it.
    std::function<void()> quitApplication;

    // SRender, until the canvas hands the controller its own.
    void redraw() override { QWidget::update(); }
    QRect widgetRect() const override { return QRect(0, 0, width(), height()); }
    void setCursorShape(Qt::CursorShape shape) override { setCursor(shape); }

    // TabHost
    bool saveDocument(SDocument *doc) override;
    void tabClosed() override;
    void closeCancelled() override { quitReview = false; }

public Q_SLOTS:
    void newDocument();
    void open();
    bool close();
    bool save();
    bool saveAs();
    void documentSetup();
    void importImage();
    void exportImage();
    void convertToMesh();
    void actualSize();
    void enableGL(bool on);
    void wireFrame(bool on);
    void clipToCanvas(bool on);
    void smartGuides(bool on);
    void toogleColorDlg();
    void toogleLayerDlg();
    void toogleCodeDlg();
    void menuCommand();
    void command();
    void finishClose(int result);
    void toQuit();
    void checkToQuit();
    void addRecentList(const QString &path);
    void addRecent(const QString &path);
    void recentFileClicked();
    void clearRecentClicked();
    void showAbout();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    void createStatusBar();
    // After every frame: the window and tab titles with their unsaved
    // marks, the zoom and the selection count.
    void showDocumentState();
    void createMenus();
    void buildCommandMenu(QMenu *menu, const QString &name);
    void applySettings();
    void storeSettings();
    // The folder file dialogs start in, remembered from the last one used.
    QString startDirectory() const;
    void rememberDirectory(const QString &path);
    // A window-modal sheet that says what went wrong.
    void showProblem(const QString &title, const QString &text);
    // Commands that need a dialog first are answered here; the rest go to
    // the controller.
    void runCommand(int id);
    QString chooseImageFile();

    std::unique_ptr<CanvasController> controller;
    Tool *tool = nullptr;
    ExportOption *exportDialog = nullptr;
    DocumentSetup *setupDialog = nullptr;
    MeshPara *meshDialog = nullptr;
    TracePara *tracePanel = nullptr;
    UIAbout *about = nullptr;
    SDocRender *canvasWidget = nullptr;
    DocumentTab *tabs = nullptr;
    bool quitReview = false;
    bool settingsApplied = false;
    QMessageBox *quitBox = nullptr;
    QStringList recentFiles;
    QMap<int, QAction *> commandActions;
    QLabel *pointerLabel = nullptr;
    QLabel *zoomLabel = nullptr;
    QLabel *selectionLabel = nullptr;
};
