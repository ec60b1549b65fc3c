#ifndef HELPERS_H
#define HELPERS_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include "common/sqltext.h"

class QObject;
class QWidget;

// Shared sub-paths of the program and per-user data folders.
extern const QString kHeadImageDir;    // "/data/img/", per-user
extern const QString kBookImageDir;    // "/data/bookImg/", per-user
extern const QString kUpdateSqlPath;   // "/data/db/update.sql", program folder
extern const QString kCoverDbMarker;   // "/data/db/isCoverDb.txt", program folder
extern const QString kDbFileName;      // "/wrt.db"
extern const QString kLevelImageDir;   // "/data/game/", program folder
// Joins the parts of the text that the "uniquecode" header digests; shared
// with the writing service like the word of CAppSettings::uniqueCodeWord.
extern const QChar kUniqueCodeSeparator;

// Chinese numerals and the titles of the next chapter or volume.
void initChineseNumerals();
// kNotAChineseNumber when the value does not fit an int.
constexpr int kNotAChineseNumber = -1;
int chineseToNumber(const QString &text);
QString numberToChinese(int number);
bool isChineseNumerals(const QString &text);
bool isDigits(const QString &text);
QString nextChapterName(const QString &title);
QString nextVolumeName(const QString &title);

// Digests and the "uniquecode" request header.
QString md5Hex(const QByteArray &bytes);
QString md5HexLatin1(const QString &text);
QString makeUniqueCode(int userId, qint64 time);

// Windows and files.
void centerOnScreen(QWidget *widget);
// A tool tip that shows an author's or the service's text as it stands: a
// tool tip takes any text that looks like markup for rich text.
QString plainToolTip(const QString &text);
bool createFile(const QString &path, bool textMode);
bool makePath(const QString &path);
QString fileNameOf(const QString &path);
QString fileSuffixOf(const QString &path);
void listFilesRecursive(const QString &folder, QStringList &files);
// Writes the bytes as the whole file, or leaves what was there: every write
// and the flush are checked as well as the rename, since the rename alone
// passes a flush that failed. On failure why says, for the author, what
// stopped it.
bool writeWholeFile(const QString &path, const QByteArray &bytes, QString *why = nullptr);
// The longest start of the name whose UTF-8 form fits in maxBytes, cut
// between characters.
QString fitUtf8Bytes(const QString &name, int maxBytes);

// Folders. The program folder is the folder of the program file, empty for
// a program path without a separator; the environment variable
// QUILLORY_PROGRAM_DIR replaces it (tests, development).
QString programDirOf(const QString &programPath);
QString appDirPath();
QString appDataPath();
QString logDir();
QString dbDir();
QString fontDir();
QString backupDir();
// Where downloaded update packages go: "data/update/data" of the program
// folder, or of the per-user data folder where the program folder cannot be
// written (a client installed under /usr); made when missing.
QString updateDataDir();

// Dates, times, durations and sizes.
QString currentDate();
QString currentDateTimeString();
QString timeToString(quint32 seconds);
QString durationToString(int seconds);
int currentTimeMs();
QString sizeToString(qint64 bytes);

// The writing service's clock.
qint64 serverNow();
// The local clock serverNow reads, in seconds; null is the system clock.
using ServerClock = qint64 (*)();
void setServerClock(ServerClock clock);
void setServerTimeOffset(qint64 serviceTime);
qint64 serverTimeOffset();

// The editor's font families.
QStringList fontFamilies();

QObject *topLevelParent(QObject *object);
bool isFlagSet(const int &flag);
void toggleFlag(int &flag);
bool requestPrecheck();

#endif
