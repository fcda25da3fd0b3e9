/*
 * Draws the row of document tabs and carries out clicks on them. rebuild() matches the pooled
 * buttons to the controller's document list, and a click goes back to the controller to activate
 * or close a document. Closing a modified document takes two steps: requestClose() opens a prompt
 * and returns, then finishClose() receives the answer and tells the host how it ended. A tab whose
 * document is null is free, so code that walks the pool has to skip it.
 */
#include "app/widgets/documenttab.h"

#include "canvas/controller.h"
#include "canvas/iconlibrary.h"

#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>

#include <cmath>

TabButton::TabButton(DocumentTab *bar, QWidget *parent)
    : QToolButton(parent), bar(bar), closeButton(new ImageButton(this))
{
    // The button has no icon and paints nothing; paintEvent() draws the cross beneath it from this
    // geometry.
    closeButton->setGeometry(5, 2, 20, 20);
    closeButton->setCheckable(true);
    closeButton->setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, &TabButton::selfClicked);
    connect(closeButton, &QToolButton::clicked, this, &TabButton::closeClicked);
}

void TabButton::setDocument(CanvasController *c, SDocument *d)
{
    controller = c;
    doc = d;
}

void TabButton::selfClicked()
{
    int shown = 0;
    for (const TabButton *tab : bar->tabs())
        shown += tab->document() != nullptr;
    if (shown == 1)
        setChecked(true); // the only tab stays selected
    if (isChecked() && controller && doc)
        controller->activateDocument(doc);
    closeButton->setChecked(isChecked());
}

void TabButton::closeClicked()
{
    requestClose();
}

void TabButton::requestClose()
{
    if (!controller || !doc)
        return;
    if (!doc->modified) {
        controller->closeDocument(doc);
        // Still valid after the close, because a rebuild hides or reuses tab buttons but does not
        // delete them.
        if (TabHost *host = bar->tabHost())
            host->tabClosed();
        return;
    }
    if (!prompt) {
        prompt = new QMessageBox(QMessageBox::Warning, tr("Save"), tr("Save document?"),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this, Qt::Sheet);
        prompt->setDefaultButton(QMessageBox::Yes);
        prompt->setEscapeButton(QMessageBox::Cancel);
        prompt->setWindowModality(Qt::WindowModal);
    }
    prompt->setInformativeText(doc->displayName());
    prompt->button(QMessageBox::Yes)->setText(tr("Save"));
    prompt->button(QMessageBox::No)->setText(tr("Don't Save"));
    // Connected at each opening, since finishClose() drops the connection. open() does not wait
    // for the answer.
    connect(prompt, &QMessageBox::finished, this, &TabButton::finishClose);
    prompt->open();
}

// Relies on requestClose() having created the prompt and checked the controller. A failed save
// counts as a cancel, and without a host nothing can be saved, so in both cases the document stays
// open.
void TabButton::finishClose(int result)
{
    prompt->disconnect(this); // one answer is handled once
    TabHost *host = bar->tabHost();
    if (result == QMessageBox::Cancel) {
        if (host)
            host->closeCancelled();
        return;
    }
    if (result == QMessageBox::Yes) {
        if (!host || !host->saveDocument(doc)) {
            if (host)
                host->closeCancelled();
            return;
        }
    } else if (result != QMessageBox::No) {
        return;
    }
    controller->closeDocument(doc);
    if (host)
        host->tabClosed();
}

void TabButton::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    QImage image((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    const bool checked = isChecked();
    image.fill(checked ? QColor(237, 237, 237) : QColor(160, 160, 160));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, checked ? QColor(150, 120, 220) : QColor(120, 120, 120));
        shade.setColorAt(1, checked ? QColor(0, 0, 0) : QColor(80, 80, 80));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        const QRectF cross = closeButton->geometry();
        const double b = cross.width(), c = cross.height();
        painter.save();
        painter.translate(cross.center());
        painter.drawPath(IconLibrary::outlineFitted(QStringLiteral("Close"), b - 3 * 0.18 * b, c - 3 * 0.18 * c));
        painter.restore();
        QFont font = painter.font();
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // 25 pixels stay free on the left for the cross (5 + 20), and as many on the right to keep
        // the title centred.
        painter.drawText(QRect(25, 0, width() - 50, height()), Qt::AlignCenter, text());
    }
    QPainter(this).drawImage(0, 0, image);
}

DocumentTab::DocumentTab(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(25);
}

TabButton *DocumentTab::tabOf(SDocument *doc) const
{
    for (TabButton *tab : pool) {
        // Without the check on doc, a null argument would match a free tab.
        if (tab->document() == doc && doc)
            return tab;
    }
    return nullptr;
}

void DocumentTab::rebuild()
{
    const int n = controller ? int(controller->documents().size()) : 0;
    const int W = width();
    // Solves n * d + (n - 1) = W for the tab width d, with one pixel between tabs. For W = 1000, 8
    // tabs get 993 / 8 = 124 each; 4 tabs would get 249 but are capped at W / 5 = 200; 50 tabs
    // would get 19, so they take 25 and run past the right edge.
    int d = n > 0 ? int(std::trunc(double(W + 1 - n) / n)) : 25;
    d = d > 24 ? std::min(d, W / 5) : 25;
    for (int i = 0; i < n; ++i) {
        if (i == pool.size())
            pool.append(new TabButton(this, this));
        TabButton *tab = pool[i];
        SDocument *doc = controller->documents()[size_t(i)].get();
        tab->setDocument(controller, doc);
        tab->setGeometry(i * (d + 1), 0, d, 25);
        // Checking the current tab unchecks the others through auto-exclusion. setChecked() does
        // not emit clicked, so no document is activated from here.
        tab->setChecked(doc == controller->currentDocument());
        tab->show();
    }
    for (int i = n; i < pool.size(); ++i) {
        // Clearing the document takes the tab out of tabOf(), the titles and the count in
        // selfClicked().
        pool[i]->setDocument(controller, nullptr);
        pool[i]->hide();
    }
    refreshTitles();
}

void DocumentTab::refreshTitles()
{
    for (TabButton *tab : pool) {
        if (const SDocument *doc = tab->document()) {
            const QString title = doc->modified ? doc->displayName() + QStringLiteral(" *") : doc->displayName();
            if (tab->text() != title)
                tab->setText(title);
        }
    }
}

void DocumentTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient shade(0, 0, 0, height());
    shade.setColorAt(0, QColor(120, 120, 120));
    shade.setColorAt(1, QColor(80, 80, 80));
    painter.fillRect(rect(), shade);
}

void DocumentTab::resizeEvent(QResizeEvent *)
{
    rebuild();
}

void DocumentTab::mouseDoubleClickEvent(QMouseEvent *)
{
    if (controller)
        controller->newDocument(640, 480);
}
