/*
 * A timer on the GUI thread decides which documents are due, and a one-thread pool writes or
 * removes their files in the order queued. Input events only mark the current document as touched;
 * the next tick or saveNow() turns marks into timestamps and clears them. Lock files tell live
 * sessions from dead ones. Recovery has its own order: claimAbandoned() takes the locks,
 * forgetAbandoned() deletes documents one at a time, and releaseClaimed() gives the locks back and
 * clears emptied folders.
 */
#include "app/autosave.h"

#include "canvas/controller.h"
#include "formats/nativewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

namespace {

const QLatin1String kDocumentSuffix(".svg");
const QLatin1String kOriginSuffix(".origin");
const QLatin1String kLockSuffix(".lock");

// A lock that only a dead process loses: by default Qt also breaks locks
// older than 30 seconds, which would hand a running editor's session to
// the next one started.
std::unique_ptr<QLockFile> sessionLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    // A wait of zero makes a held lock give null at once instead of stalling the caller.
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    // QSaveFile fills a temporary file and renames it on commit, so a crash midway leaves the
    // earlier autosave whole. A short write skips commit(), and the temporary is discarded.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QString Autosave::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/autosave");
}

Autosave::Autosave(const CanvasController *controller, const QString &root, AutosaveTiming timing, QObject *parent)
    : QObject(parent), controller(controller), root(root), timing(timing)
{
    writer.setMaxThreadCount(1);
    QDir().mkpath(root);
    // The lock comes first: a folder without its lock would look abandoned
    // to an editor starting at this very moment.
    for (int attempt = 0; attempt < 3 && !lock; ++attempt) {
        session = root + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The lock lies beside the folder, not in it, so it can be taken before the folder exists.
        lock = sessionLock(session + kLockSuffix);
    }
    if (!lock)
        qWarning("Autosave is off: %s cannot be written.", qPrintable(root));
    else
        QDir().mkpath(session);
    clock.start();
    connect(&ticker, &QTimer::timeout, this, &Autosave::tick);
    if (lock)
        ticker.start(timing.tickMs);
    QCoreApplication::instance()->installEventFilter(this);
}

Autosave::~Autosave()
{
    QCoreApplication::instance()->removeEventFilter(this);
    writer.waitForDone();
}

QString Autosave::fileOf(const SDocument *doc) const
{
    const auto it = entries.constFind(doc);
    return it != entries.constEnd() && it->hasFile ? basePath(*it) + kDocumentSuffix : QString();
}

QString Autosave::basePath(const Entry &entry) const
{
    return session + QLatin1Char('/') + QString::number(entry.number);
}

bool Autosave::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) {
        // One release can pass through an application-wide filter several times on its way up the
        // parent widgets; the set makes repeats harmless.
        if (const SDocument *doc = controller->currentDocument())
            touched.insert(doc);
    }
    return QObject::eventFilter(watched, event);
}

void Autosave::tick()
{
    const qint64 now = clock.elapsed();
    // Collected to find entries whose document is gone. Their keys are only compared, never
    // dereferenced.
    QSet<const SDocument *> open;
    for (const auto &doc : controller->documents()) {
        open.insert(doc.get());
        auto it = entries.find(doc.get());
        if (it == entries.end())
            it = entries.insert(doc.get(), Entry{nextNumber++});
        lookAt(doc.get(), *it, now, false);
    }
    touched.clear();
    // Closed documents: closed without saving means their copy goes too.
    for (auto it = entries.begin(); it != entries.end();) {
        if (open.contains(it.key())) {
            ++it;
            continue;
        }
        removeFiles(*it);
        it = entries.erase(it);
    }
}

void Autosave::lookAt(SDocument *doc, Entry &entry, qint64 now, bool force)
{
    if (!doc->modified) {
        removeFiles(entry);
        // Following the count while the document is unmodified makes the next edit show up as a
        // difference.
        entry.changesSeen = doc->changes;
        entry.firstTouch = entry.lastTouch = -1;
        return;
    }
    if (doc->changes != entry.changesSeen || touched.contains(doc)) {
        entry.changesSeen = doc->changes;
        entry.lastTouch = now;
        if (entry.firstTouch < 0)
            entry.firstTouch = now;
    }
    // With no unwritten change, even a forced call writes nothing.
    if (entry.firstTouch < 0)
        return;
    // With the default timing, a single change seen at 10000 is written by the tick at 12000.
    // Under steady editing lastTouch moves with every tick, so the quiet test keeps failing and
    // the age of firstTouch forces the write at 15000.
    if (force || now - entry.lastTouch >= timing.quietMs || now - entry.firstTouch >= timing.longestMs)
        write(doc, entry);
}

void Autosave::write(SDocument *doc, Entry &entry)
{
    // Reset as the copy is taken, so an edit made while the writer is still busy starts a new
    // wait.
    entry.firstTouch = entry.lastTouch = -1;
    // Set when the write is queued, not when it ends, so that a removeFiles() soon after still
    // queues its removal behind it.
    entry.hasFile = true;
    const std::shared_ptr<SDocument> copy = doc->standaloneCopy();
    writer.start([base = basePath(entry), copy, written = writtenHashes] {
        const QByteArray text = documentBytes(*copy);
        // The hash is stored only after both files are committed, so a failed write does not cause
        // the same text to be skipped next time.
        const size_t hash = qHash(text);
        if (const auto last = written->constFind(base); last != written->cend() && *last == hash)
            return; // a click that changed nothing
        // The origin first: a document file is never there without it.
        if (writeAtomically(base + kOriginSuffix, copy->path.toUtf8())
            && writeAtomically(base + kDocumentSuffix, text))
            written->insert(base, hash);
    });
}

void Autosave::removeFiles(Entry &entry)
{
    if (!entry.hasFile)
        return;
    entry.hasFile = false;
    const QString base = basePath(entry);
    writer.start([base, written = writtenHashes] {
        // Without this, text equal to that of the removed file would be skipped as unchanged and
        // leave no autosave.
        written->remove(base);
        // The reverse of the writing order, so here too no document file stands without its
        // origin.
        QFile::remove(base + kDocumentSuffix);
        QFile::remove(base + kOriginSuffix);
    });
}

void Autosave::saveNow()
{
    if (!lock)
        return;
    const qint64 now = clock.elapsed();
    for (const auto &doc : controller->documents()) {
        auto it = entries.find(doc.get());
        if (it == entries.end())
            it = entries.insert(doc.get(), Entry{nextNumber++});
        lookAt(doc.get(), *it, now, true);
    }
    touched.clear();
    writer.waitForDone();
}

void Autosave::endSession()
{
    // No tick may queue a new write once the wait below is over, or it could land in a folder
    // being removed.
    ticker.stop();
    writer.waitForDone();
    entries.clear();
    if (!lock)
        return;
    // Removed while the lock is still held, so another editor cannot claim the session half
    // deleted.
    QDir(session).removeRecursively();
    lock.reset();
}

QList<AbandonedDocument> Autosave::claimAbandoned()
{
    QList<AbandonedDocument> found;
    const QFileInfoList folders = QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        const QString path = folder.absoluteFilePath();
        if (path == QFileInfo(session).absoluteFilePath())
            continue;
        // A session claimed by an earlier call stays locked by this process and is not listed a
        // second time.
        const bool alreadyClaimed = std::any_of(claimed.begin(), claimed.end(), [&path](const auto &held) {
            return held->fileName() == path + kLockSuffix;
        });
        if (alreadyClaimed)
            continue;
        std::unique_ptr<QLockFile> held = sessionLock(path + kLockSuffix);
        if (!held)
            continue; // a running editor's
        const QFileInfoList files = QDir(path).entryInfoList({QLatin1Char('*') + kDocumentSuffix}, QDir::Files);
        for (const QFileInfo &file : files) {
            // Only the last suffix is dropped: `3.svg` gives `3`, and its origin is `3.origin`.
            const QString base = file.absolutePath() + QLatin1Char('/') + file.completeBaseName();
            found.append({file.absoluteFilePath(), readText(base + kOriginSuffix), file.lastModified()});
        }
        // Kept even when the folder held no documents, so that releaseClaimed() can remove it.
        claimed.push_back(std::move(held));
    }
    std::stable_sort(found.begin(), found.end(),
              [](const AbandonedDocument &a, const AbandonedDocument &b) { return a.savedAt < b.savedAt; });
    return found;
}

void Autosave::forgetAbandoned(const AbandonedDocument &doc)
{
    const QFileInfo file(doc.file);
    QFile::remove(file.absoluteFilePath());
    QFile::remove(file.absolutePath() + QLatin1Char('/') + file.completeBaseName() + kOriginSuffix);
}

void Autosave::releaseClaimed()
{
    for (const auto &held : claimed) {
        QString folder = held->fileName();
        // Cutting `.lock` off the lock's path gives the session folder beside it.
        folder.chop(kLockSuffix.size());
        if (QDir(folder).entryList({QLatin1Char('*') + kDocumentSuffix}, QDir::Files).isEmpty())
            QDir(folder).removeRecursively();
    }
    // Destroying the locks releases them, which must come after the folders were checked and
    // removed.
    claimed.clear();
}
