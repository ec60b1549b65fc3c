/*
 * Checks small helpers: Chinese numerals and the chapter and volume titles built on them, text
 * forms of sizes and times, digests, the server clock, folders and files, fonts, and a few widget
 * and object utilities. Many string helpers are tried row by row, a _data slot feeding the slot of
 * the same name; the file tests work on real files in test folders. The numeral tables, clock
 * offset, settings and registered fonts are shared by the whole process, so a change made in one
 * test can reach the next.
 */
#include "testmain.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/helpers.h"

class TestHelpers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void chineseToNumber_data();
    void chineseToNumber();
    void numberToChinese_data();
    void numberToChinese();
    void numeralsRoundTrip();
    void numeralClasses();

    void nextChapterName_data();
    void nextChapterName();
    void nextVolumeName_data();
    void nextVolumeName();

    void sizeToString_data();
    void sizeToString();
    void durationToString_data();
    void durationToString();

    void digests();
    void uniqueCode();
    void serverClock();

    void folders();
    void createFile();
    void writeWholeFile_data();
    void writeWholeFile();
    void fitUtf8Bytes_data();
    void fitUtf8Bytes();
    void fileNameParts_data();
    void fileNameParts();
    void listFilesRecursive();

    void fontFamilies();
    void centerOnScreen();
    void flagsAndParents();
};

void TestHelpers::initTestCase()
{
    // Before the tables are filled the numeral helpers answer, but know nothing.
    QCOMPARE(::numberToChinese(12), QString());
    // The :: calls the free helper; inside the class the plain name is the test slot.
    QCOMPARE(::chineseToNumber(QStringLiteral("十二")), 0);
    QVERIFY(::nextChapterName(QStringLiteral("第十章")).isEmpty());

    // Filled once for all later tests. The state before filling can be checked only here, as
    // nothing below empties the tables again.
    QVERIFY(TestEnvironment::loadTranslation());
    initChineseNumerals();
}

void TestHelpers::chineseToNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("one digit") << "七" << 7;
    // A unit multiplies the digit before it, and a group unit the sum since the last group: 1 *
    // 10000 + 2 * 1000 = 12000.
    QTest::newRow("group and place") << "一万二千" << 12000;
    // No digit stands before the ten, so it counts for 0 and only the 5 is left. nextChapterName()
    // and nextVolumeName() still read such a ten as 10.
    QTest::newRow("leading ten reads 0 tens") << "十五" << 5;
    QTest::newRow("one ten five") << "一十五" << 15;
    QTest::newRow("zero inside") << "一百零五" << 105;
    QTest::newRow("zero before group") << "一万零一" << 10001;
    QTest::newRow("hundred millions") << "三亿零五" << 300000005;
    // Reading ends at the x. The 2 has no unit after it yet and is dropped, leaving 10000.
    QTest::newRow("stops at a foreign character") << "一万二x三" << 10000;
    QTest::newRow("foreign first") << "x五" << 0;
    // 21 * 100000000 + 4748 * 10000 + 3647 = 2147483647. One more must give kNotAChineseNumber,
    // not a wrapped value.
    QTest::newRow("largest int") << "二十一亿四千七百四十八万三千六百四十七" << 2147483647;
    QTest::newRow("one past the largest int") << "二十一亿四千七百四十八万三千六百四十八" << kNotAChineseNumber;
    QTest::newRow("too large, ends on a unit") << "九千九百亿" << kNotAChineseNumber;
    // 3000000000 is past the int range already, so this outranks the stop at the x, which would
    // otherwise return what was read so far.
    QTest::newRow("too large, then a foreign character") << "三十亿x" << kNotAChineseNumber;
}

void TestHelpers::chineseToNumber()
{
    QFETCH(QString, text);
    QFETCH(int, number);
    QCOMPARE(::chineseToNumber(text), number);
}

void TestHelpers::numberToChinese_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "零";
    QTest::newRow("negative") << -3 << "";
    // Ten is written with its one, so it reads back as 10; a bare ten would read as 0.
    QTest::newRow("ten") << 10 << "一十";
    QTest::newRow("hundred five") << 105 << "一百零五";
    QTest::newRow("thousand ten") << 1010 << "一千零一十";
    QTest::newRow("ten thousand") << 10000 << "一万";
    QTest::newRow("ten thousand one") << 10001 << "一万零一";
    // A zero marks the gap before a group that does not fill its thousands: 20300 is 2 and 0300.
    // Zeros at the end are silent.
    QTest::newRow("zero before a small group") << 20300 << "二万零三百";
    // The empty ten-thousands group is not named, and however many zeros it leaves, only one is
    // written.
    QTest::newRow("empty group") << 100000001 << "一亿零一";
    QTest::newRow("million") << 1000000 << "一百万";
    QTest::newRow("largest") << 2147483647 << "二十一亿四千七百四十八万三千六百四十七";
}

void TestHelpers::numberToChinese()
{
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(::numberToChinese(number), text);
}

void TestHelpers::numeralsRoundTrip()
{
    for (int number = 1; number < 2000000; number += 997) {
        const QString text = ::numberToChinese(number);
        QVERIFY2(isChineseNumerals(text), qPrintable(text));
        QCOMPARE(::chineseToNumber(text), number);
    }
}

void TestHelpers::numeralClasses()
{
    // An empty text counts as numerals but not as digits, so a caller that needs a number must
    // test for empty itself.
    QVERIFY(isChineseNumerals(QString()));
    QVERIFY(isChineseNumerals(QStringLiteral("十二万亿")));
    QVERIFY(!isChineseNumerals(QStringLiteral("十二章")));
    QVERIFY(!isChineseNumerals(QStringLiteral("12")));
    QVERIFY(isDigits(QStringLiteral("0123")));
    QVERIFY(!isDigits(QString()));
    QVERIFY(!isDigits(QStringLiteral("12a")));
    QVERIFY(!isDigits(QStringLiteral("1 2")));
    QVERIFY(!isDigits(QStringLiteral("１２")));
}

void TestHelpers::nextChapterName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("next");
    // A title is 第, a number and a closing marker. The numbered answer closes with 章 whatever
    // marker came in and ends in a space; a title that does not fit gives the fallback 未命名章节,
    // which has none.
    QTest::newRow("empty") << "" << "第1章 ";
    QTest::newRow("two characters") << "序章" << "未命名章节";
    QTest::newRow("not opened by the marker") << "楔子 起" << "未命名章节";
    QTest::newRow("no closing marker") << "第三卷 风" << "未命名章节";
    QTest::newRow("digits") << "第12章 风起" << "第13章 ";
    QTest::newRow("digits carry") << "第9章" << "第10章 ";
    QTest::newRow("other closing marker") << "第7回 夜" << "第8章 ";
    QTest::newRow("first closing marker wins") << "第3回第5章" << "第4章 ";
    // The leading ten is read as 10, and 11 is written without the one that numberToChinese() puts
    // first. Further inside, as in 110 below, the one stays.
    QTest::newRow("leading ten") << "第十章" << "第十一章 ";
    QTest::newRow("ten to twenty") << "第十九章" << "第二十章 ";
    QTest::newRow("twenty") << "第二十话" << "第二十一章 ";
    QTest::newRow("to a hundred") << "第九十九回" << "第一百章 ";
    QTest::newRow("hundred ten keeps its one") << "第一百零九节 归" << "第一百一十章 ";
    QTest::newRow("empty number") << "第章 无名" << "未命名章节";
    QTest::newRow("not a number") << "第x章" << "未命名章节";
    QTest::newRow("mixed number") << "第1二章" << "未命名章节";
    // This is 2147483647, and adding 1 would overflow an int, so the fallback is used. The number
    // in the next row does not fit an int at all.
    QTest::newRow("no numeral after the largest int") << "第二十一亿四千七百四十八万三千六百四十七章" << "未命名章节";
    QTest::newRow("numeral too large") << "第四十三亿章" << "未命名章节";
}

void TestHelpers::nextChapterName()
{
    QFETCH(QString, title);
    QFETCH(QString, next);
    QCOMPARE(::nextChapterName(title), next);
}

void TestHelpers::nextVolumeName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("next");
    QTest::newRow("empty") << "" << "第1卷";
    QTest::newRow("two characters") << "上卷" << "默认卷";
    QTest::newRow("digits") << "第3卷 终局" << "第4卷 ";
    QTest::newRow("numeral") << "第一卷" << "第二卷 ";
    // Volumes keep the one that chapter names drop: 9 + 1 is written 第一十卷.
    QTest::newRow("nine keeps one ten") << "第九卷" << "第一十卷 ";
    QTest::newRow("leading ten") << "第十卷" << "第一十一卷 ";
    QTest::newRow("no end marker") << "第三部 海" << "默认卷";
    QTest::newRow("not opened by the marker") << "终卷 归来" << "默认卷";
    QTest::newRow("empty number") << "第卷 序" << "默认卷";
    QTest::newRow("not a number") << "第x卷" << "默认卷";
    QTest::newRow("numeral too large") << "第四十三亿卷" << "默认卷";
}

void TestHelpers::nextVolumeName()
{
    QFETCH(QString, title);
    QFETCH(QString, next);
    QCOMPARE(::nextVolumeName(title), next);
}

void TestHelpers::sizeToString_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("negative") << qint64(-1) << "-1B";
    QTest::newRow("zero") << qint64(0) << "0B";
    // A size moves to the next unit only when strictly greater than 1024 of the present one, so
    // 1024 stays in bytes and 1025 becomes 1K. K is written whole, M and G with one decimal.
    QTest::newRow("1024") << qint64(1024) << "1024B";
    QTest::newRow("1025") << qint64(1025) << "1K";
    QTest::newRow("1048576") << qint64(1048576) << "1024K";
    QTest::newRow("1048577") << qint64(1048577) << "1.0M";
    QTest::newRow("1.5M") << qint64(1572864) << "1.5M";
    QTest::newRow("1073741824") << qint64(1073741824) << "1024.0M";
    QTest::newRow("1073741825") << qint64(1073741825) << "1.0G";
    QTest::newRow("5G") << qint64(5) * 1073741824 << "5.0G";
}

void TestHelpers::sizeToString()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(::sizeToString(bytes), text);
}

void TestHelpers::durationToString_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << "00:00:00";
    QTest::newRow("parts") << 3725 << "01:02:05";
    // 90000 seconds are 25 hours; the hour wraps at 24 and the day is lost.
    QTest::newRow("hours wrap") << 90000 << "01:00:00";
}

void TestHelpers::durationToString()
{
    QFETCH(int, seconds);
    QFETCH(QString, text);
    QCOMPARE(::durationToString(seconds), text);
}

void TestHelpers::digests()
{
    QCOMPARE(md5Hex(QByteArray("abc")), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    QCOMPARE(md5Hex(QByteArray()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    // Latin-1 gives é the single byte E9. UTF-8 would give two bytes and another digest.
    QCOMPARE(md5HexLatin1(QStringLiteral("é")), md5Hex(QByteArray("\xe9")));
}

void TestHelpers::uniqueCode()
{
    const QString separator(kUniqueCodeSeparator);
    // The code is the digest of number, configured word and time, joined by the separator; the
    // checks below change one part at a time.
    QCOMPARE(makeUniqueCode(12, 1700000000),
             md5HexLatin1(QStringLiteral("12") + separator + QStringLiteral("orvanes") + separator
                          + QStringLiteral("1700000000")));
    QVERIFY(makeUniqueCode(12, 1700000000) != makeUniqueCode(12, 1700000001));
    QVERIFY(makeUniqueCode(12, 1700000000) != makeUniqueCode(13, 1700000000));

    // The word is looked up at each call, so the new setting takes effect at once. It is put back
    // below because the environment is shared.
    TestEnvironment::instance().setSetting(QStringLiteral("uniqueCodeWord"), QStringLiteral("zqxwvut"));
    QCOMPARE(makeUniqueCode(12, 1700000000),
             md5HexLatin1(QStringLiteral("12") + separator + QStringLiteral("zqxwvut") + separator
                          + QStringLiteral("1700000000")));
    TestEnvironment::instance().setSetting(QStringLiteral("uniqueCodeWord"), QStringLiteral("orvanes"));
}

void TestHelpers::serverClock()
{
    setServerTimeOffset(0);
    // Service times of 0 or below are ignored.
    setServerTimeOffset(-5);
    QCOMPARE(serverTimeOffset(), qint64(0));
    QVERIFY(qAbs(serverNow() - QDateTime::currentSecsSinceEpoch()) <= 1);

    // The argument is the service's time; the stored offset is local time minus that. Margins of
    // one second allow for the clock ticking between two reads.
    const qint64 serviceTime = QDateTime::currentSecsSinceEpoch() - 100;
    setServerTimeOffset(serviceTime);
    QVERIFY(serverTimeOffset() >= 100 && serverTimeOffset() <= 101);
    QVERIFY(qAbs(serverNow() - serviceTime) <= 1);

    const qint64 offset = serverTimeOffset();
    // A service time ahead of the local clock is ignored and the earlier offset kept.
    setServerTimeOffset(QDateTime::currentSecsSinceEpoch() + 5000);
    QCOMPARE(serverTimeOffset(), offset);
}

void TestHelpers::folders()
{
    const QString program = TestEnvironment::instance().programDir();
    QCOMPARE(appDirPath(), program);
    QCOMPARE(logDir(), program + QStringLiteral("/logs"));
    QVERIFY(QFileInfo(program + QStringLiteral("/logs")).isDir());

    // Checked before the data folders are asked for: if the location were not redirected, the test
    // would stop here and not go on in the user's own data. The documents folder is checked the
    // same way before backupDir().
    QVERIFY(appDataPath().startsWith(TestEnvironment::instance().userDataRoot()));
    QCOMPARE(dbDir(), appDataPath() + QStringLiteral("/data/db"));
    QVERIFY(QFileInfo(dbDir()).isDir());
    QCOMPARE(fontDir(), appDataPath() + QStringLiteral("/data/font"));
    QVERIFY(QFileInfo(fontDir()).isDir());

    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(documents.startsWith(TestEnvironment::instance().userDataRoot()));
    QCOMPARE(backupDir(), documents + QStringLiteral("/羽笺写作备份"));
    QVERIFY(QFileInfo(backupDir()).isDir());

    const QString deep = program + QStringLiteral("/a/b/c");
    QVERIFY(makePath(deep));
    QVERIFY(QFileInfo(deep).isDir());
    QVERIFY(makePath(deep));
}

void TestHelpers::createFile()
{
    const QString path = TestEnvironment::instance().programDir() + QStringLiteral("/made/x/y/file.db");
    QVERIFY(::createFile(path, false));
    QVERIFY(QFileInfo(path).isFile());
    QCOMPARE(QFileInfo(path).size(), qint64(0));

    QFile file(path);
    // The file needs contents first, so that the second createFile() can be seen to empty it.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old contents");
    file.close();
    QVERIFY(::createFile(path, true));
    QCOMPARE(QFileInfo(path).size(), qint64(0));

    // A folder cannot be made below a plain file.
    QVERIFY(!::createFile(path + QStringLiteral("/inner.txt"), false));
}

void TestHelpers::writeWholeFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("written") << "written";
    QTest::newRow("into a missing folder") << "missing folder";
    QTest::newRow("cut short by the size limit") << "size limit";
}

// A write that stops part-way (a full disk, here the process's file-size
// limit in a child) leaves the old file as it was and no part of the new
// one; commit() alone passes the failed flush.
void TestHelpers::writeWholeFile()
{
    QFETCH(QString, how);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = how == QLatin1String("missing folder") ? dir.filePath(QStringLiteral("gone/outline.txt"))
                                                                 : dir.filePath(QStringLiteral("outline.txt"));
    const QByteArray bytes(256 * 1024, 'x');
    // The old file must exist for the kept-or-replaced checks. It is flushed and closed as the
    // QFile leaves this block, before the fork.
    if (how != QLatin1String("missing folder")) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        QCOMPARE(old.write("old text"), qint64(8));
    }
    if (how == QLatin1String("size limit")) {
        // The limit is lowered in a child, since a process without privileges cannot raise a hard
        // limit again.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // SIGXFSZ would by default kill the child; with it ignored, writing past 64 KiB of the
            // 256 fails with an error instead.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            QString why;
            // _exit() skips the exit handlers and static destructors copied from the parent.
            // Status 1 means the write claimed success, 2 that it failed without a reason, 0 that
            // it failed and said why.
            _exit(::writeWholeFile(path, bytes, &why) ? 1 : why.isEmpty() ? 2 : 0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // A leftover temporary file would show up here as a second entry.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("outline.txt")});
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old text"));
        return;
    }
    QString why;
    const bool written = ::writeWholeFile(path, bytes, &why);
    QCOMPARE(written, how == QLatin1String("written"));
    // A reason is given exactly when the write fails. In the missing-folder case no file exists,
    // and QFileInfo reports its size as 0.
    QCOMPARE(why.isEmpty(), written);
    QCOMPARE(QFileInfo(path).size(), written ? qint64(bytes.size()) : qint64(0));
}

void TestHelpers::fitUtf8Bytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("fitted");
    QTest::newRow("fits") << QStringLiteral("第一章") << 9 << QStringLiteral("第一章");
    // Each character takes three bytes: two make 6, the third would make 9, over the limit of 8.
    QTest::newRow("cut before a character that does not fit") << QStringLiteral("第一章") << 8 << QStringLiteral("第一");
    QTest::newRow("ASCII") << QStringLiteral("abcdef") << 4 << QStringLiteral("abcd");
    // U+1F4D6 takes four bytes and two UTF-16 units: never half of it.
    QTest::newRow("pair kept whole") << QStringLiteral("a\U0001F4D6b") << 4 << QStringLiteral("a");
    // 1 + 4 = 5 bytes just fit. With 4 the cut comes after the a, and the b is not pulled forward
    // into the room left.
    QTest::newRow("pair that fits") << QStringLiteral("a\U0001F4D6b") << 5 << QStringLiteral("a\U0001F4D6");
}

void TestHelpers::fitUtf8Bytes()
{
    QFETCH(QString, name);
    QFETCH(int, maxBytes);
    QFETCH(QString, fitted);
    QCOMPARE(::fitUtf8Bytes(name, maxBytes), fitted);
}

void TestHelpers::fileNameParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain") << "/a/b/cover.png" << "cover.png" << "png";
    QTest::newRow("two dots") << "/a/b/c.tar.gz" << "c.tar.gz" << "gz";
    QTest::newRow("no suffix") << "/a/b/README" << "README" << "";
    // The suffix is looked for in the name alone, not in the folders.
    QTest::newRow("dotted folder") << "/a.d/file" << "file" << "";
    QTest::newRow("name only") << "书.txt" << "书.txt" << "txt";
}

void TestHelpers::fileNameParts()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    QCOMPARE(fileNameOf(path), name);
    QCOMPARE(fileSuffixOf(path), suffix);
}

void TestHelpers::listFilesRecursive()
{
    const QString root = TestEnvironment::instance().programDir() + QStringLiteral("/tree");
    const QStringList files = {QStringLiteral("/b.txt"), QStringLiteral("/a.txt"), QStringLiteral("/z/deep/x.bin"),
                               QStringLiteral("/m/y.bin"), QStringLiteral("/.hidden"), QStringLiteral("/m/.h/secret")};
    for (const QString &file : files)
        QVERIFY(::createFile(root + file, false));
    // The link points back to its own folder, so following it would go round again and again. It
    // is listed as an entry and not entered.
    QVERIFY(QFile::link(root + QStringLiteral("/m"), root + QStringLiteral("/m/loop")));

    // The list is replaced, not added to. In the result subfolders come before the files beside
    // them, both by name, and hidden files and folders are left out.
    QStringList listed{QStringLiteral("stale entry")};
    ::listFilesRecursive(root, listed);
    const QStringList expected = {root + QStringLiteral("/m/loop"), root + QStringLiteral("/m/y.bin"),
                                  root + QStringLiteral("/z/deep/x.bin"), root + QStringLiteral("/a.txt"),
                                  root + QStringLiteral("/b.txt")};
    QCOMPARE(listed, expected);

    ::listFilesRecursive(root + QStringLiteral("/missing"), listed);
    QVERIFY(listed.isEmpty());
}

void TestHelpers::fontFamilies()
{
    const QString source = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    if (!QFile::exists(source))
        QSKIP("DejaVu Sans is not installed");
    QVERIFY(QFile::copy(source, fontDir() + QStringLiteral("/imported.ttf")));
    QFile notAFont(fontDir() + QStringLiteral("/broken.otf"));
    QVERIFY(notAFont.open(QIODevice::WriteOnly));
    notAFont.write("not a font");
    notAFont.close();

    const QStringList families = ::fontFamilies();
    QVERIFY(!families.isEmpty());
    QCOMPARE(families.first(), QStringLiteral("DejaVu Sans"));

    // The list is built again each time it is shown; the file is registered once.
    QCOMPARE(::fontFamilies(), families);
    int registeredFonts = 0;
    // Application fonts get ids from 0 up, and an unused id has no families. A second registration
    // of the same file would raise the count to 2.
    for (int id = 0; id < 16; ++id)
        registeredFonts += QFontDatabase::applicationFontFamilies(id).isEmpty() ? 0 : 1;
    QCOMPARE(registeredFonts, 1);

    // After the imported family come the families that write Simplified
    // Chinese, under the Chinese name where the font carries one; each name
    // finds its font again.
    const QStringList chinese = QFontDatabase().families(QFontDatabase::SimplifiedChinese);
    if (chinese.isEmpty())
        QSKIP("No font on this system writes Simplified Chinese");
    if (chinese.size() > 13)
        QSKIP("This system has more Chinese families than the preferred list");
    QCOMPARE(families.size(), chinese.size() + 1);
    // A listed name may be the font's Chinese one, so it is resolved to the family name the
    // database uses before comparing.
    for (const QString &family : families.mid(1))
        QVERIFY2(chinese.contains(QFontInfo(QFont(family)).family()), qPrintable(family));
    if (chinese.contains(QStringLiteral("WenQuanYi Micro Hei"))) {
        QVERIFY(families.contains(QStringLiteral("文泉驿微米黑")));
        QVERIFY(!families.contains(QStringLiteral("WenQuanYi Micro Hei")));
    }
}

void TestHelpers::centerOnScreen()
{
    QWidget widget;
    widget.resize(301, 201);
    ::centerOnScreen(&widget);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The odd size shows the rounding: 301 / 2 is 150 and 201 / 2 is 100. On an 800 x 600 area at
    // 0,0 the corner lands at 250,200.
    QCOMPARE(widget.pos(), QPoint(area.x() + area.width() / 2 - 150, area.y() + area.height() / 2 - 100));
    ::centerOnScreen(nullptr);
}

void TestHelpers::flagsAndParents()
{
    int flag = 0;
    QVERIFY(!isFlagSet(flag));
    toggleFlag(flag);
    QCOMPARE(flag, 1);
    QVERIFY(isFlagSet(flag));
    // Any non-zero value counts as set, and toggling 5 gives 0, not 4: the whole value is
    // switched, not one bit.
    flag = 5;
    QVERIFY(isFlagSet(flag));
    toggleFlag(flag);
    QCOMPARE(flag, 0);

    QObject root;
    QObject *middle = new QObject(&root);
    QObject *leaf = new QObject(middle);
    QCOMPARE(topLevelParent(leaf), &root);
    QCOMPARE(topLevelParent(middle), &root);
    // An object without a parent has no top-level parent: null comes back, not the object itself.
    QCOMPARE(topLevelParent(&root), static_cast<QObject *>(nullptr));
    QCOMPARE(topLevelParent(nullptr), static_cast<QObject *>(nullptr));
    QVERIFY(requestPrecheck());
}

QUILLORY_TEST_MAIN(TestHelpers)
#include "tst_helpers.moc"
