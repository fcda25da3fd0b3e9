#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <memory>
#include <vector>

class CanvasController;
class SDocument;

// When documents are looked at and written. A document's last change is in
// its autosave at most tick + quiet (plus the write) after it was made.
struct AutosaveTiming {
    int tickMs = 1000;   // how often the open documents are looked at
    int quietMs = 2000;  // a changed document is written once it has rested this long,
    int longestMs = 5000; // or once its oldest unwritten change is this old
};

// A document left behind by a run that did not end normally.
struct AbandonedDocument {
    QString file;         // the autosave, a native file
    QString originalPath; // the file it was opened from or saved to; empty when untitled
    QDateTime savedAt;
};

// Keeps a copy of every modified document in a session folder of this run
// (`ROOT/<session>/<n>.svg`, with the document's own path in `<n>.origin`
// beside it), so a crash or a kill loses at most the last few seconds. The
// session is locked for the life of the process (`ROOT/<session>.lock`): a
// second editor running at the same time never takes it. Once a document
// has rested, the GUI thread only copies it (a few milliseconds at 10,000
// shapes); the copy is turned into text and written atomically on a
// thread of its own.
//
// A copy goes when its document is saved (no longer modified) or closed;
// endSession() removes the whole session when the editor quits normally.
// Nothing is written from a signal handler: after a crash the last autosave
// is what survives.
class Autosave : public QObject {
    Q_OBJECT

public:
    // The folder `autosave` under the application's local data location.
    static QString defaultRoot();

    explicit Autosave(const CanvasController *controller, const QString &root = defaultRoot(),
                      AutosaveTiming timing = {}, QObject *parent = nullptr);
    // Waits for writes under way and unlocks the session, keeping its files:
    // only endSession() says the run ended normally.
    ~Autosave() override;

    QString sessionFolder() const { return session; }
    // The autosave of an open document, or empty while it has none.
    QString fileOf(const SDocument *doc) const;

    // Writes every modified document that changed since its last autosave
    // now, and waits until the files are complete.
    void saveNow();
    // The normal end of the run: the session and its files go.
    void endSession();

    // Locks every session of earlier runs whose process is gone and lists
    // their documents, oldest first. A session another running editor holds
    // is left alone.
    QList<AbandonedDocument> claimAbandoned();
    // Removes one claimed document's files (recovered, or discarded).
    void forgetAbandoned(const AbandonedDocument &doc);
    // Unlocks the claimed sessions; those with no document left go. What
    // was not forgotten is offered again at the next start.
    void releaseClaimed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the session knows of one open document.
    struct Entry {
        int number = 0;           // names its files
        quint64 changesSeen = ~0ULL; // the document's change count when last looked at
        qint64 firstTouch = -1;   // when its oldest unwritten change was seen; -1: none
        qint64 lastTouch = -1;
        bool hasFile = false;
    };

    void tick();
    void lookAt(SDocument *doc, Entry &entry, qint64 now, bool force);
    void write(SDocument *doc, Entry &entry);
    void removeFiles(Entry &entry);
    QString basePath(const Entry &entry) const;

    const CanvasController *controller;
    QString root;
    QString session;
    AutosaveTiming timing;
    std::unique_ptr<QLockFile> lock;
    QHash<const SDocument *, Entry> entries;
    // Documents that pointer or key input may have changed without a new
    // undo step (a drag records once, at its start).
    QSet<const SDocument *> touched;
    int nextNumber = 1;
    QElapsedTimer clock;
    QTimer ticker;
    std::vector<std::unique_ptr<QLockFile>> claimed;
    QThreadPool writer; // one thread: writes and removals keep their order
    // The hash of the text last written under each base path. Only the
    // writer's tasks touch it, one at a time.
    std::shared_ptr<QHash<QString, size_t>> writtenHashes = std::make_shared<QHash<QString, size_t>>();
};
