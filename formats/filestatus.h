#pragma once

#include <QString>

// What happened when a document was read, for the editor's message and the
// command-line tool's exit code. Reading is tolerant: a malformed file
// keeps everything read before the fault.
struct ReadReport {
    enum Status {
        Opened,     // read in full (native, or imported as plain SVG)
        CannotOpen, // the file could not be opened; the document is unchanged
        NotSvg,     // not an SVG file at all; the document is unchanged
        Malformed,  // broken at `line`; what came before it was read
    };
    Status status = Opened;
    qint64 line = 0;
    QString detail;      // the reason, in words
    bool native = false; // the editor's own format, not an import
    // What an imported file held that the document cannot keep, such as
    // "2 × filter"; the file still opened.
    QString simplifications;

    bool ok() const { return status == Opened; }
    // One sentence for the user, such as "malformed at line 12: ..."; for a
    // file opened in full, the simplifications, if any.
    QString message() const;
};

// What happened when a document was written. On failure the previous file
// is untouched.
struct WriteReport {
    bool ok = true;
    QString error;
};
