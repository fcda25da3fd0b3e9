#pragma once

#include <QString>

// What happened when a document was read or written, for the editor's
// message and the command-line tool's exit code. Reading is tolerant: a
// malformed file keeps everything read before the fault. A write that fails
// leaves the previous file untouched.
struct FileReport {
    enum Status {
        Done,        // read in full (native, or imported as plain SVG), or written
        CannotOpen,  // the file could not be opened; the document is unchanged
        NotSvg,      // not an SVG file at all; the document is unchanged
        Malformed,   // broken at `line`; what came before it was read
        CannotWrite, // nothing was written; `detail` says why
    };
    Status status = Done;
    qint64 line = 0;
    QString detail;      // the reason, in words
    bool native = false; // the editor's own format, not an import
    // What an imported file held that the document cannot keep, such as
    // "2 × filter"; the file still opened.
    QString simplifications;

    static FileReport cannotWrite(const QString &why)
    {
        FileReport report;
        report.status = CannotWrite;
        report.detail = why;
        return report;
    }

    bool ok() const { return status == Done; }
    // One sentence for the user, such as "malformed at line 12: ..."; for a
    // file opened in full, the simplifications, if any.
    QString message() const;
};
