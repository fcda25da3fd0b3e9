#include "formats/gzipbytes.h"

#include <zlib.h>

#include <algorithm>

namespace {

// zlib counts in 32-bit units: data is fed and taken in pieces this size.
constexpr qsizetype kChunk = qsizetype(1) << 20;

// Window bits that make zlib read and write the gzip wrapper.
constexpr int kGzipWindow = 16 + MAX_WBITS;

} // namespace

bool isGzip(const QByteArray &data)
{
    return data.size() >= 2 && uchar(data[0]) == 0x1f && uchar(data[1]) == 0x8b;
}

Inflated inflateGzip(const QByteArray &data, qsizetype limit)
{
    Inflated result;
    z_stream stream{};
    if (inflateInit2(&stream, kGzipWindow) != Z_OK) {
        result.fault = Inflated::Damaged;
        return result;
    }
    qsizetype consumed = 0;
    int status = Z_OK;
    while (true) {
        if (stream.avail_in == 0 && consumed < data.size()) {
            const qsizetype piece = std::min(kChunk, data.size() - consumed);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + consumed));
            stream.avail_in = uInt(piece);
            consumed += piece;
        }
        // Room for the next piece of output, never past the limit by more
        // than one byte (which tells "exactly the limit" from "more"). The
        // buffer doubles, so a large file is copied a bounded number of times.
        const qsizetype before = result.data.size();
        const qsizetype room = std::min(kChunk, limit + 1 - before);
        if (result.data.capacity() < before + room)
            result.data.reserve(std::min(limit + 1, std::max(2 * result.data.capacity(), before + room)));
        result.data.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef *>(result.data.data() + before);
        stream.avail_out = uInt(room);
        status = inflate(&stream, Z_NO_FLUSH);
        result.data.resize(before + room - qsizetype(stream.avail_out));
        if (result.data.size() > limit) {
            result.data.clear();
            result.fault = Inflated::TooLarge;
            break;
        }
        if (status == Z_STREAM_END) {
            // Another member may follow; anything else after the end is
            // padding that other tools leave too.
            const qsizetype rest = qsizetype(stream.avail_in) + data.size() - consumed;
            const QByteArray next = data.mid(data.size() - rest, 2);
            if (rest == 0 || !isGzip(next))
                break;
            inflateReset(&stream);
            continue;
        }
        const bool starved = stream.avail_in == 0 && consumed == data.size();
        if (status == Z_BUF_ERROR && starved) {
            result.fault = Inflated::Damaged; // the data ends before the member does
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            result.fault = Inflated::Damaged;
            break;
        }
    }
    inflateEnd(&stream);
    return result;
}

QByteArray deflateGzip(const QByteArray &data)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    QByteArray out;
    qsizetype consumed = 0;
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0 && consumed < data.size()) {
            const qsizetype piece = std::min(kChunk, data.size() - consumed);
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + consumed));
            stream.avail_in = uInt(piece);
            consumed += piece;
        }
        const qsizetype before = out.size();
        if (out.capacity() < before + kChunk)
            out.reserve(std::max(2 * out.capacity(), before + kChunk));
        out.resize(before + kChunk);
        stream.next_out = reinterpret_cast<Bytef *>(out.data() + before);
        stream.avail_out = uInt(kChunk);
        const bool last = consumed == data.size();
        status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        out.resize(before + kChunk - qsizetype(stream.avail_out));
        if (status == Z_STREAM_ERROR) {
            out.clear();
            break;
        }
    }
    deflateEnd(&stream);
    return out;
}
