#pragma once

#include <QByteArray>

// Gzip-compressed SVG (.svgz): told apart from plain SVG by its first bytes,
// whatever the file is called, and inflated before the bytes stage reads it.

// Bytes a compressed file may inflate to before reading stops: far beyond
// any drawing, and small enough that a file built to inflate without end
// (a few kilobytes become gigabytes) costs a bounded amount of memory.
constexpr qsizetype kMaxInflatedSize = qsizetype(128) << 20;

// True when the data starts with the gzip magic bytes.
bool isGzip(const QByteArray &data);

struct Inflated {
    enum Fault {
        None,     // every member inflated in full
        Damaged,  // the data ends early or is corrupt: `data` holds what came before
        TooLarge, // more than the limit: `data` is empty
    };
    QByteArray data;
    Fault fault = None;
};

// Inflates every member of gzip data, one after another.
Inflated inflateGzip(const QByteArray &data, qsizetype limit = kMaxInflatedSize);

// The data as one gzip member at the default compression level.
QByteArray deflateGzip(const QByteArray &data);
