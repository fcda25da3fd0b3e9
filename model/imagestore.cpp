#include "model/imagestore.h"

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

QImage ImageStore::image(int id) { return entry(id).image; }

QString ImageStore::name(int id) { return entry(id).name; }
