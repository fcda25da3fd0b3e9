#include "app/application.h"
#include "app/autosave.h"
#include "app/mainwindow.h"
#include "app/widgets/docrender.h"

#include <QIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Halvard Studio"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("halvardstudio.example"));
    QCoreApplication::setApplicationName(QStringLiteral("Lumetra"));
    AwesomeApplication app(argc, argv);
    // Desktops match the window to its launcher entry and icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMETRA_APP_ID));
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral(LUMETRA_APP_ID), QIcon(QStringLiteral(":/lumetra.svg"))));
    app.setStyleSheet(QStringLiteral(
        "QLabel{ font: 12px \"Segoe UI\", \"Arial\"; }                        "
        "QPushButton{ font: 12px \"Segoe UI\", \"Arial\";}                        "
        "QCheckBox{ font: 12px \"Segoe UI\", \"Arial\"; }                        "
        "QDoubleSpinBox{ font: 12px \"Segoe UI\", \"Arial\"; }                        "
        "QSpinBox{ font: 12px \"Segoe UI\", \"Arial\"; }                        "
        "QGroupBox{ font: 12px \"Segoe UI\", \"Arial\"; }"));
    MainWindow window;
    app.setMainWindow(&window);
    std::fputs(argv[0], stdout);
    std::fflush(stdout);
    for (int i = 1; i < argc; ++i)
        window.canvas()->startupFiles.append(QString::fromLocal8Bit(argv[i]));
    Autosave autosave(window.canvasController());
    window.showMaximized();
    QTimer::singleShot(0, &window, [&window, &autosave] { window.offerRecovery(autosave); });
    const int status = app.exec();
    // Only a normal end gets here: after a crash or a kill the session's
    // autosaves stay for the next start to offer.
    autosave.endSession();
    return status;
}
