#include "model/imagestore.h"

#include <QImageReader>

namespace {

// Images are named by their path, in Base32, so a name never holds the "_"
// that ends an image id's prefix in files.
QString base32Name(const QString &path)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    const QByteArray bytes = path.toLocal8Bit();
    QString name;
    quint32 buffer = 0;
    int bits = 0;
    for (uchar byte : bytes) {
        buffer = (buffer << 8) | byte;
        bits += 8;
        while (bits >= 5) {
            name += QLatin1Char(alphabet[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    if (bits > 0)
        name += QLatin1Char(alphabet[(buffer << (5 - bits)) & 31]);
    return name;
}

} // namespace

ImageStore &ImageStore::instance()
{
    static ImageStore store;
    return store;
}

int ImageStore::add(const QImage &image, const QString &name)
{
    const int id = added++;
    Entry &e = entries[id];
    e.id = id;
    e.name = name.isEmpty() ? QString::number(id) : name;
    e.image = image.width() > 4096 || image.height() > 4096
        ? image.scaled(2048, 2048, Qt::KeepAspectRatio, Qt::FastTransformation)
        : image;
    return id;
}

ImageStore::Entry &ImageStore::entry(int id)
{
    Entry &e = entries[id];
    e.id = id;
    return e;
}

QImage ImageStore::image(int id) const
{
    // A look-up that never inserts, so painting threads may share it.
    const auto found = entries.find(id);
    return found == entries.end() ? QImage() : found->second.image;
}

QString ImageStore::name(int id) { return entry(id).name; }

int ImageStore::addFile(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    return image.isNull() ? -1 : add(image, base32Name(path));
}
