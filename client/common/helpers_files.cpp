/*
 * Saves a whole file through QSaveFile, which writes to a temporary file and puts it in place on
 * commit, and words the reason when that fails; a separate function shortens names to a byte
 * limit.
 */
#include "common/helpers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QString writeFailure(const QSaveFile &file, const QString &path)
{
    if (file.error() == QFileDevice::ResourceError)
        return QCoreApplication::translate("FileWrite", "there is no space left on the disk");
    // A missing folder is not writable either, so it is tested before the permission.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (!folder.isDir())
        return QCoreApplication::translate("FileWrite", "the folder is not there");
    if (file.error() == QFileDevice::OpenError && !folder.isWritable())
        return QCoreApplication::translate("FileWrite", "you have no permission to write there");
    return QCoreApplication::translate("FileWrite", "the file could not be written (%1)").arg(file.errorString());
}

}

bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *why)
{
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    if (written && file.commit())
        return true;
    // The reason is read before cancelWriting, which sets an error of its own.
    if (why)
        *why = writeFailure(file, path);
    file.cancelWriting();
    return false;
}

QString fitUtf8Bytes(const QString &name, int maxBytes)
{
    int bytes = 0;
    int end = 0;
    while (end < name.size()) {
        // A surrogate pair is measured and kept whole. With 4 bytes "a中b" gives "a中" (1 + 3), with
        // 3 bytes only "a".
        const int length = name.at(end).isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
        const int size = name.midRef(end, length).toUtf8().size();
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += length;
    }
    return name.left(end);
}
