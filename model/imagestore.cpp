/*
 * Hands out ids in order under an exclusive lock and looks entries up under a shared one; files
 * are decoded before any lock is taken.
 */
#include "model/imagestore.h"

#include "model/bitmapreader.h"

#include <QImageReader>

#include <mutex>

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
    // At most 4 bits wait between bytes, so what the shift pushes off the top has already been
    // written. The path "a" (01100001) gives 01100 = M, then 001 padded to 00100 = E.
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
    // Scaled before the lock: nothing else waits for it.
    const QImage kept = image.width() > 4096 || image.height() > 4096
        ? image.scaled(2048, 2048, Qt::KeepAspectRatio, Qt::FastTransformation)
        : image;
    const std::unique_lock exclusive(lock);
    // Counted under the lock, so two threads cannot get the same id.
    const int id = added++;
    entries[id] = {id, name.isEmpty() ? QString::number(id) : name, kept};
    return id;
}

QImage ImageStore::image(int id) const
{
    const std::shared_lock shared(lock);
    const auto found = entries.find(id);
    // The QImage is copied while the lock is held, sharing its pixels.
    return found == entries.end() ? QImage() : found->second.image;
}

QString ImageStore::name(int id) const
{
    const std::shared_lock shared(lock);
    const auto found = entries.find(id);
    return found == entries.end() ? QString() : found->second.name;
}

int ImageStore::addFile(const QString &path)
{
    QImageReader reader(path);
    // A refused format and a failed decode both end as a null image, and nothing is added.
    const QImage image = readsOnlyItsBytes(reader) ? reader.read() : QImage();
    return image.isNull() ? -1 : add(image, base32Name(path));
}
