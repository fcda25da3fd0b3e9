/*
 * Fills the About dialog with the compiled-in version string and sends both the web site button
 * and the update check to one page in the desktop's browser.
 */
#include "app/about.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

const char *const kWebSite = "https://lumetra.halvardstudio.example/";

} // namespace

UIAbout::UIAbout(QWidget *parent)
    : QDialog(parent)
{
    setupUi(this);
    labelVersion->setText(tr("Version %1").arg(QStringLiteral(LUMETRA_VERSION)));
    connect(pushButtonWebSite, SIGNAL(clicked()), this, SLOT(visitWebSite()));
}

void UIAbout::visitWebSite()
{
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kWebSite)));
}

void UIAbout::checkUpdate()
{
    visitWebSite();
}
