#pragma once

#include <QImage>
#include <QString>

#include <map>
#include <shared_mutex>

// The bitmaps of image shapes and image patterns, shared by every open
// document; documents refer to them by id. Created on first use, lives for
// the whole process. Any thread may add and look up at any time (the file
// reader, the autosave writer, painting and tracing threads run beside the
// GUI): look-ups share a lock, additions take it alone.
class ImageStore {
public:
    struct Entry {
        int id = -1;
        QString name;
        QImage image;
    };

    static ImageStore &instance();

    // Adds the image and returns its id, the number of images added before
    // it. An empty name becomes the id in decimal. An image wider or taller
    // than 4096 pixels is scaled down without smoothing to fit 2048 x 2048.
    int add(const QImage &image, const QString &name = QString());

    // Loads an image file and adds it under a name made from its path;
    // -1 when the file is not a bitmap (see readsOnlyItsBytes).
    int addFile(const QString &path);

    // The entry's image and name. An id the store does not hold has a null
    // image and an empty name.
    QImage image(int id) const;
    QString name(int id) const;

private:
    mutable std::shared_mutex lock;
    int added = 0;
    std::map<int, Entry> entries;
};
