/*
 * Builds the program's folder paths, makes files and folders, and turns digests, times and sizes
 * into text. Program-side paths start from programDirOf and per-user ones from appDataPath, and
 * several functions create the folder before they return its path. The service clock is shared
 * state: setServerTimeOffset stores how far the local clock runs ahead, and serverNow subtracts
 * that from a clock that setServerClock can replace. Both values are atomics, so threads may read
 * them while another one stores.
 */
#include "common/helpers.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>

#include <atomic>

#include "common/cappsettings.h"

// The extern declarations in helpers.h give these constants external linkage; without that include
// a const at namespace scope stays local to its file.
const QString kHeadImageDir = QStringLiteral("/data/img/");
const QString kBookImageDir = QStringLiteral("/data/bookImg/");
const QString kUpdateSqlPath = QStringLiteral("/data/db/update.sql");
const QString kCoverDbMarker = QStringLiteral("/data/db/isCoverDb.txt");
const QString kDbFileName = QStringLiteral("/wrt.db");
const QString kLevelImageDir = QStringLiteral("/data/game/");
const QChar kUniqueCodeSeparator = QLatin1Char('|');

namespace {
// Local clock minus the service clock, in seconds; read from any thread.
std::atomic<qint64> serverOffset{0};

QString madePath(const QString &path)
{
    makePath(path);
    return path;
}

void appendFilesOf(const QString &folder, QStringList &files)
{
    // Folders come first, so the files of subfolders precede the folder's own. Hidden entries are
    // not listed.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                             QDir::DirsFirst | QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A linked folder is listed as an entry of its own, so a link back up
        // the tree cannot make the walk endless.
        if (entry.isDir() && !entry.isSymLink())
            appendFilesOf(entry.filePath(), files);
        else
            files.append(entry.filePath());
    }
}
} // namespace

QString programDirOf(const QString &programPath)
{
    const QString overridden = qEnvironmentVariable("QUILLORY_PROGRAM_DIR");
    if (!overridden.isEmpty())
        return overridden;
    // On Windows the path may come with backslashes, which the search for the last slash would
    // miss.
    const QString path = QDir::fromNativeSeparators(programPath);
    // A bare program name names no folder; taken whole it would be read as
    // a folder below the working directory.
    const int separator = path.lastIndexOf(QLatin1Char('/'));
    return separator < 0 ? QString() : path.left(separator);
}

QString appDirPath()
{
    return programDirOf(QCoreApplication::applicationFilePath());
}

QString appDataPath()
{
    // Qt builds this path from the organisation and application names, so both must be set before
    // the first call.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString logDir()
{
    const QString path = appDirPath() + QStringLiteral("/logs");
    if (!QDir(path).exists())
        QDir().mkdir(path);
    return path;
}

QString dbDir() { return madePath(appDataPath() + QStringLiteral("/data/db")); }

QString fontDir() { return madePath(appDataPath() + QStringLiteral("/data/font")); }

QString backupDir()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return madePath(documents + QLatin1Char('/') + QObject::tr("Backup"));
}

QString updateDataDir()
{
    static const QString kUpdateDataFolder = QStringLiteral("/data/update/data");
    const QString inProgram = appDirPath() + kUpdateDataFolder;
    // makePath returns true even when nothing could be made, so the writable test decides: a
    // missing or read-only folder fails it and the per-user folder is used.
    if (makePath(inProgram) && QFileInfo(inProgram).isWritable())
        return inProgram;
    return madePath(appDataPath() + kUpdateDataFolder);
}

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString md5HexLatin1(const QString &text) { return md5Hex(text.toLatin1()); }

QString makeUniqueCode(int userId, qint64 time)
{
    const QString word = CAppSettings().uniqueCodeWord();
    return md5HexLatin1(QString::number(userId) + kUniqueCodeSeparator + word + kUniqueCodeSeparator
                        + QString::number(time));
}

bool createFile(const QString &path, bool textMode)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    QString folder;
    // Makes each parent in turn and leaves out the last part, the file name: a/b/c.txt makes a/
    // and then a/b/.
    for (int i = 0; i + 1 < parts.size(); ++i) {
        folder += parts.at(i) + QLatin1Char('/');
        makePath(folder);
    }
    QFile file(path);
    QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (textMode)
        mode |= QIODevice::Text;
    const bool opened = file.open(mode);
    file.close();
    return opened;
}

bool makePath(const QString &path)
{
    if (!QDir(path).exists())
        QDir().mkpath(path);
    return true;
}

QString fileNameOf(const QString &path) { return QFileInfo(path).fileName(); }

QString fileSuffixOf(const QString &path) { return QFileInfo(path).suffix(); }

void listFilesRecursive(const QString &folder, QStringList &files)
{
    files.clear();
    if (!QDir(folder).exists())
        return;
    appendFilesOf(folder, files);
}

QString currentDate() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

QString currentDateTimeString()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString timeToString(quint32 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString durationToString(int seconds)
{
    // Counted as a time of day from midnight: 3661 gives 01:01:01, and after 24 hours it starts
    // again, so 90000 gives 01:00:00.
    return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss"));
}

int currentTimeMs() { return QTime::currentTime().msecsSinceStartOfDay(); }

QString sizeToString(qint64 bytes)
{
    // Each bound belongs to the smaller unit: 1024 gives 1024B and 1048576 gives 1024K. Kilobytes
    // are cut to whole numbers, so 2047 gives 1K, while 1572864 gives 1.5M.
    if (bytes <= 1024)
        return QStringLiteral("%1B").arg(bytes);
    if (bytes <= 1048576)
        return QString::number(bytes / 1024) + QLatin1Char('K');
    if (bytes <= 1073741824)
        return QString::asprintf("%.1fM", double(float(bytes) / 1048576.0f));
    return QString::asprintf("%.1fG", double(float(bytes) / 1073741824.0f));
}

namespace {
std::atomic<ServerClock> serverClock{nullptr};
}

qint64 serverNow()
{
    // Loaded once, so that the pointer tested is the pointer called even if another thread
    // replaces it in between.
    const ServerClock clock = serverClock.load();
    return (clock ? clock() : QDateTime::currentSecsSinceEpoch()) - serverOffset.load();
}

void setServerClock(ServerClock clock) { serverClock.store(clock); }

void setServerTimeOffset(qint64 serviceTime)
{
    // The first non-zero offset stays for the life of the process. With the local clock at 1000
    // and a service time of 940 the offset is 60, and at local 1010 serverNow gives 950.
    if (serviceTime <= 0 || serverOffset.load() != 0)
        return;
    serverOffset.store(QDateTime::currentSecsSinceEpoch() - serviceTime);
}

qint64 serverTimeOffset() { return serverOffset.load(); }

bool isFlagSet(const int &flag) { return flag != 0; }

void toggleFlag(int &flag) { flag = flag == 0 ? 1 : 0; }

bool requestPrecheck() { return true; }
