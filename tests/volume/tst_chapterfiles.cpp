/*
 * Exports chapters and volumes to text files and imports text files as chapters, then checks the
 * disk, the tables, the message boxes and the toasts. A test sets up rows with showBook, which
 * writes them to the tables, loads the book and points the menu at its first volume, and then
 * calls the controller directly or through its menus. File choosers set in init replace the
 * dialogs, so paths lead into one temporary folder emptied before each test. Imported text reaches
 * the table some time after the call returns, so those checks wait for it.
 */
#include "testmain.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QLabel>
#include <QTimer>

#include "directoryfixture.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "ui/creation/sub/dialog_timemachine.h"
#include "ui/common/rzmessagebox.h"

using namespace directory;

namespace {

constexpr int kBefore = 1500000000;  // before the paragraph layout changed
constexpr int kAfter = 1600000000;
// Two ideographic spaces, which an export is expected to put before each paragraph of a chapter
// from before the layout change.
const QString kIndent = QString(2, QChar(0x3000));

// Answers every message box that opens until it goes, counting them.
class BoxAnswerer
{
public:
    // Must exist before the call that may open a box: a modal box holds up that call, and only
    // this timer, running in the box's own event loop, can end it.
    BoxAnswerer()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<RzMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // One box is handled per tick, so a second box opened after the first is counted on a
            // later tick. The text is read before done() lets the waiting call go on.
            ++count;
            texts << box->textLabel()->text();
            box->done(0);
        });
        m_poll.start(10);
    }
    int count = 0;
    QStringList texts;

private:
    QTimer m_poll;
};

// Writes straight to the table, so it has to run before show() reads the book. Both times get the
// same value, which puts the chapter plainly on one side of the layout change.
bool setChapter(int localId, const QString &name, const QString &content, int time)
{
    QSqlQuery query;
    query.prepare(QStringLiteral("update tb_chapter set name = ?, content = ?, updateTime = ?, createTime = ? "
                                 "where localId = ?"));
    query.addBindValue(name);
    query.addBindValue(content);
    query.addBindValue(time);
    query.addBindValue(time);
    query.addBindValue(localId);
    return query.exec();
}

QString storedContent(int localChapterId)
{
    // Reads the table and not the loaded chapter, which is how a test tells that a save has
    // landed.
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(localChapterId))
        .toString();
}

// Folders are listed too, so one created by a separator in a name would show up. The sort fixes
// the order that expected lists must follow: "same (2).txt" comes before "same.txt", as a space
// sorts before a dot.
QStringList filesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A file that cannot be opened reads as empty, just like an empty file, so check that it exists
// first.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held. A plain literal passed here ends at its first zero byte; bytes with
// a zero inside need a QByteArray built with its length.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

int utf8InvalidCount(const QByteArray &bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars;
}

// A GBK text whose UTF-8 reading finds exactly three invalid sequences,
// which an older rule took for UTF-16.
QString gbkTextWithThreeInvalid()
{
    const QString letters = QStringLiteral("中文导入章节测试内容");
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    // Tries the 55 substrings of the ten letters, shortest first, as the count of invalid
    // sequences depends on how neighbouring GBK bytes happen to combine when read as UTF-8.
    for (int length = 1; length <= letters.size(); ++length) {
        for (int from = 0; from + length <= letters.size(); ++from) {
            const QString text = QStringLiteral("ab") + letters.mid(from, length);
            if (utf8InvalidCount(gbk->fromUnicode(text)) == 3)
                return text;
        }
    }
    // No match gives an empty string, which importDecodes rejects before it writes the file.
    return QString();
}

// Entries of submenus included.
QAction *entry(QMenu *menu, const QString &text)
{
    // Searches depth first and compares the whole text. An entry is tested before its submenu, so
    // a submenu titled with the text is itself the result.
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (QAction *inner = action->menu() ? entry(action->menu(), text) : nullptr)
            return inner;
    }
    return nullptr;
}

QByteArray utf16WithMark(const QString &text)
{
    QTextCodec *codec = QTextCodec::codecForName("UTF-16LE");
    // FF FE is the little-endian byte order mark; in this order 不 is stored as 0D 4E.
    return QByteArray("\xFF\xFE", 2) + codec->fromUnicode(text);
}

}

// Qt Test runs init and cleanup around every data row, so rows share the page and the fixture but
// no files or table contents.
class TestChapterFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void exportWritesFiles_data();
    void exportWritesFiles();
    void failedFilesAreReported_data();
    void failedFilesAreReported();
    void importDecodes_data();
    void importDecodes();
    void importWithoutSelectedVolumeChangesNothing();
    void undecodableFileImportsNothing();
    void importSaveFindsItsChapter_data();
    void importSaveFindsItsChapter();
    void menuEntriesReachImportAndExport();

private:
    // The book with its chapters named and timed as given, shown in the
    // directory with its first volume as the menu's.
    T_Book *showBook(const QStringList &names, const QStringList &texts, int time);
    JobQueueFixture m_fixture;
    QTemporaryDir m_dir;
    // Local ids of the book last laid down by showBook; tests use them to look up chapters and
    // table rows.
    Layout m_layout;
    // Names offered to the save chooser, in call order and without an extension.
    QStringList m_proposed;
};

void TestChapterFiles::initTestCase()
{
    QVERIFY(start(m_fixture));
    QVERIFY(m_dir.isValid());
}

void TestChapterFiles::cleanupTestCase()
{
    // The page goes while m_fixture, a member of this object, still exists.
    delete controller()->widget();
}

void TestChapterFiles::init()
{
    QVERIFY(reset(m_fixture));
    m_proposed.clear();
    // This removes the temporary folder itself as well; the mkpath below creates it again together
    // with "out".
    QDir(m_dir.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("out"))));
    const QString out = m_dir.filePath(QStringLiteral("out"));
    // The three choosers give, in order, the path for one exported chapter, the folder for a
    // volume export and the file to import.
    controller()->setFileChoosers({[this, out](const QString &proposed) {
                                       m_proposed << proposed;
                                       return QDir(out).filePath(proposed + QStringLiteral(".txt"));
                                   },
                                   [out] { return out; }, [this] { return m_dir.filePath(QStringLiteral("in.txt")); }});
}

void TestChapterFiles::cleanup()
{
    controller()->loadBook(nullptr, nullptr);
    // The choosers hold this object and local paths, so they are dropped together with the book.
    controller()->setFileChoosers({});
}

T_Book *TestChapterFiles::showBook(const QStringList &names, const QStringList &texts, int time)
{
    QList<int> orders;
    for (int i = 1; i <= names.size(); ++i)
        orders << i;
    // One volume, with chapters numbered from 1: three names give the orders 1, 2, 3.
    m_layout = layDown({orders});
    for (int i = 0; i < names.size(); ++i) {
        // Names and texts must be in the table before show() loads the book. A missing text
        // becomes an empty one.
        if (!setChapter(m_layout.chapters.at(0).at(i), names.at(i), texts.value(i), time))
            return nullptr;
    }
    T_Book *book = show(m_layout.book, names.isEmpty() ? 0 : m_layout.chapters.at(0).at(0));
    // With no names there is no chapter to open, and the menu gets -1 in its place.
    const int first = names.isEmpty() ? -1 : m_layout.chapters.at(0).at(0);
    // exportVolume and the menu entries are given no ids, so they depend on this context.
    controller()->setMenuContext(m_layout.volumes.at(0), first, 0, 0);
    return book;
}

// Every file lands in the chosen folder, whatever the names hold.
void TestChapterFiles::exportWritesFiles_data()
{
    QTest::addColumn<QString>("how");  // chapter, merged or single
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("time");
    // Listed in the sorted order of filesIn; contents follow the same index, not the order of the
    // chapters.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("contents");

    const QStringList twoLines{QStringLiteral("line one\nline two")};
    QTest::newRow("chapter after the layout change")
        << "chapter" << QStringList{"第一章"} << twoLines << kAfter << QStringList{"第一章.txt"} << twoLines;
    // The blank line between the paragraphs goes and each paragraph gains the indent.
    QTest::newRow("chapter before the layout change")
        << "chapter" << QStringList{"old"} << QStringList{"line one\n\nline two"} << kBefore << QStringList{"old.txt"}
        << QStringList{kIndent + "line one\n" + kIndent + "line two"};
    QTest::newRow("empty name") << "chapter" << QStringList{""} << QStringList{"x"} << kAfter
                                << QStringList{"chapter.txt"} << QStringList{"x"};
    // Each ".." and each slash turns into one underscore: two of both make the four before
    // "escape".
    QTest::newRow("separator in a chapter name") << "chapter" << QStringList{"../../escape"} << QStringList{"x"}
                                                 << kAfter << QStringList{"____escape.txt"} << QStringList{"x"};
    // A file name takes 255 bytes: 83 characters of three bytes and ".txt".
    const QString longName(100, QChar(0x7AE0));
    // 83 characters take 249 bytes, 253 with ".txt"; one more character would make 256.
    QTest::newRow("chapter with a long name") << "chapter" << QStringList{longName} << QStringList{"x"} << kAfter
                                              << QStringList{longName.left(83) + ".txt"} << QStringList{"x"};
    // The suffix " (2)" costs one more character: 82 take 246 bytes and " (2).txt" eight, 254 in
    // all, where 83 would give 257. The space sorts before the 83rd character, so the second
    // chapter's file is listed first.
    QTest::newRow("two single files of one long name")
        << "single" << QStringList{longName, longName} << QStringList{"1", "2"} << kAfter
        << QStringList{longName.left(82) + " (2).txt", longName.left(83) + ".txt"} << QStringList{"2", "1"};
    QTest::newRow("merged") << "merged" << QStringList{"c1", "c2"} << QStringList{"t1", "t2"} << kBefore
                            << QStringList{"volume 1.txt"} << QStringList{"volume 1\n\nc1\nt1\n\nc2\nt2\n\n"};
    // The names cover separators, a bare "..", a colon, a duplicate, an empty name and a tab. The
    // second "same" gets the number, so text 5 is in "same (2).txt" and text 4 in "same.txt".
    QTest::newRow("single files")
        << "single" << QStringList{"a/b", "..", "x:y", "same", "same", "", "z\tz"}
        << QStringList{"1", "2", "3", "4", "5", "6", "7"} << kAfter
        << QStringList{"_.txt", "a_b.txt", "chapter.txt", "same (2).txt", "same.txt", "x_y.txt", "z_z.txt"}
        << QStringList{"2", "1", "6", "5", "4", "3", "7"};
}

void TestChapterFiles::exportWritesFiles()
{
    QFETCH(QString, how);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);
    QFETCH(int, time);
    QFETCH(QStringList, files);
    QFETCH(QStringList, contents);
    T_Book *book = showBook(names, texts, time);
    QVERIFY(book);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    // No box is expected, but one that opened would otherwise block the test; here it is closed
    // and fails the count.
    BoxAnswerer boxes;
    if (how == QLatin1String("chapter"))
        controller()->exportChapter(book->getChapter(m_layout.chapters.at(0).at(0)));
    else
        controller()->exportVolume(how == QLatin1String("merged"));

    QCOMPARE(boxes.count, 0);
    // A file that a name had led one level up out of "out" would appear here.
    QCOMPARE(filesIn(m_dir.path()), QStringList{"out"});
    const QString out = m_dir.filePath(QStringLiteral("out"));
    // Comes before the loop, so a wrong set of files ends the test before contents are compared by
    // index.
    QCOMPARE(filesIn(out), files);
    for (int i = 0; i < files.size(); ++i)
        QCOMPARE(QString::fromUtf8(bytesOf(QDir(out).filePath(files.at(i)))), contents.at(i));
    if (how != QLatin1String("chapter"))
        QCOMPARE(tips.value(0).value(0).toString(), QStringLiteral("export volume finished"));
}

// A folder that takes no files, and a single file blocked by a folder of
// its name: each failure has its own box and no success is claimed.
void TestChapterFiles::failedFilesAreReported_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("toast");
    QTest::newRow("merged into an unwritable folder") << "merged" << 1 << QString();
    // One box for each of the two chapters, then a single toast with the total.
    QTest::newRow("single files into an unwritable folder") << "single" << 2 << "2 chapter file(s) could not be written";
    QTest::newRow("one single file blocked") << "blocked" << 1 << "1 chapter file(s) could not be written";
    QTest::newRow("chapter into an unwritable folder") << "chapter" << 1 << QString();
    QTest::newRow("chapter text unreadable") << "unreadable" << 1 << QString();
}

void TestChapterFiles::failedFilesAreReported()
{
    QFETCH(QString, how);
    QFETCH(int, boxes);
    QFETCH(QString, toast);
    T_Book *book = showBook({"c1", "c2"}, {"t1", "t2"}, kAfter);
    QVERIFY(book);
    // A regular file where the folder should be refuses every file, also
    // for a test run by root.
    const QString notAFolder = m_dir.filePath(QStringLiteral("file"));
    QVERIFY(writeBytes(notAFolder, "x"));
    const QString folder = how == QLatin1String("blocked") ? m_dir.filePath(QStringLiteral("out")) : notAFolder;
    // For "blocked" this makes a folder named c2.txt, so the file of that name cannot be opened
    // while c1 still can. In the other rows mkpath fails below a regular file and the second
    // condition lets the test go on.
    QVERIFY(QDir(folder).mkpath(QStringLiteral("c2.txt")) || how != QLatin1String("blocked"));
    controller()->setFileChoosers(
        {[folder](const QString &proposed) { return folder + QStringLiteral("/") + proposed + QStringLiteral(".txt"); },
         [folder] { return folder; }, {}});
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    BoxAnswerer answerer;
    const QString out = m_dir.filePath(QStringLiteral("out"));
    if (how == QLatin1String("chapter")) {
        // Called directly with a path, so that the returned result can be checked as well as the
        // box.
        QVERIFY(!controller()->writeChapterFile(book->getChapter(m_layout.chapters.at(0).at(0)),
                                                notAFolder + QStringLiteral("/c1.txt")));
    } else if (how == QLatin1String("unreadable")) {
        // The second chapter's text is still in the table only.
        QVERIFY(dbtest::exec(QStringLiteral("alter table tb_chapter rename to tb_chapter_away")));
        // The result is kept and checked only after the table has its name back: a failing QVERIFY
        // leaves the function at once and would leave later tests without tb_chapter.
        const bool written = controller()->writeChapterFile(book->getChapter(m_layout.chapters.at(0).at(1)),
                                                            QDir(out).filePath(QStringLiteral("c2.txt")));
        QVERIFY(dbtest::exec(QStringLiteral("alter table tb_chapter_away rename to tb_chapter")));
        QVERIFY(!written);
        // A failed read must not leave an empty c2.txt behind.
        QVERIFY(filesIn(out).isEmpty());
    } else
        controller()->exportVolume(how == QLatin1String("merged"));
    QCOMPARE(answerer.count, boxes);
    QCOMPARE(tips.size(), toast.isEmpty() ? 0 : 1);
    if (!toast.isEmpty())
        QCOMPARE(tips.at(0).at(0).toString(), toast);
}

void TestChapterFiles::importDecodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    const QString chinese = QStringLiteral("第一行内容\n第二行");
    // 不 is U+4E0D: its UTF-16 form holds a carriage-return byte.
    const QString withCr = QStringLiteral("不是\n第二行");
    const QString threeInvalid = gbkTextWithThreeInvalid();
    // The file has CRLF line ends and the imported text is expected with plain line feeds.
    QTest::newRow("utf-8") << chinese.toUtf8().replace("\n", "\r\n") << chinese;
    QTest::newRow("gbk") << gbk->fromUnicode(chinese) << chinese;
    QTest::newRow("utf-16 with mark") << utf16WithMark(QString(withCr).replace("\n", "\r\n")) << withCr;
    QTest::newRow("ascii") << QByteArray("plain\ntext") << QStringLiteral("plain\ntext");
    QTest::newRow("gbk with three invalid sequences") << gbk->fromUnicode(threeInvalid) << threeInvalid;
    // The zero byte sits between the third and fourth characters; it is dropped and the rest still
    // reads as UTF-8.
    QTest::newRow("utf-8 with a stray zero byte")
        << chinese.left(3).toUtf8() + QByteArray("\0", 1) + chinese.mid(3).toUtf8() << chinese;
}

void TestChapterFiles::importDecodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QVERIFY(!text.isEmpty());
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("in.txt")), bytes));
    T_Book *book = showBook({"c1"}, {"t1"}, kAfter);
    QVERIFY(book);
    QString imported;
    QVERIFY(controller()->importChapter(imported));
    QCOMPARE(imported, text);
    T_Chapter *chapter = controller()->currentChapter();
    // The import adds a chapter and opens it, leaving c1 as it was.
    QVERIFY(chapter && chapter->localId != m_layout.chapters.at(0).at(0));
    QCOMPARE(chapter->content, text);
    QCOMPARE(book->lastEditChapterId, chapter->localId);
    // The book's total must include the new chapter at once: it is the sum of the two chapters.
    QCOMPARE(book->wordNum, chapter->wordCount + book->getChapter(m_layout.chapters.at(0).at(0))->wordCount);
    // The loaded chapter has the text already, but the table gets it later, so the row is polled
    // for up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(storedContent(chapter->localId), text, 10000);
}

// A file with a stray zero byte that is neither UTF-8 nor UTF-16 is not
// taken for text: the author is told, and no chapter is made of garbage.
void TestChapterFiles::undecodableFileImportsNothing()
{
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(QStringLiteral("第一行内容"));
    // Five GBK characters make ten bytes; the zero goes in after the second character.
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("in.txt")), gbk.left(4) + QByteArray("\0", 1) + gbk.mid(4)));
    T_Book *book = showBook({"c1"}, {"t1"}, kAfter);
    QVERIFY(book);
    // Taken after the book is laid down, so a difference can only come from the import.
    const int rows = bookjob::jobRows().size();
    BoxAnswerer answerer;
    QString imported;
    QVERIFY(!controller()->importChapter(imported));
    // Comparing the whole list checks both the wording and that exactly one box opened.
    QCOMPARE(answerer.texts,
             QStringList{QStringLiteral("the file's text is in no encoding that can be read; nothing was imported")});
    QCOMPARE(book->chapters.size(), 1);
    QCOMPARE(bookjob::jobRows().size(), rows);
}

void TestChapterFiles::importWithoutSelectedVolumeChangesNothing()
{
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("in.txt")), "text"));
    T_Book *book = showBook({"c1"}, {"t1"}, kAfter);
    QVERIFY(book);
    // The file is readable, so the cleared selection is what makes the import fail.
    volumes()->selectRow(-1);
    const int rows = bookjob::jobRows().size();
    QString imported;
    QVERIFY(!controller()->importChapter(imported));
    QCOMPARE(book->chapters.size(), 1);
    QCOMPARE(bookjob::jobRows().size(), rows);
    QCOMPARE(controller()->currentChapter()->localId, m_layout.chapters.at(0).at(0));
}

// Within the two seconds the author opens another chapter, or the books
// are read again (as at a new sign-in), which frees the records.
void TestChapterFiles::importSaveFindsItsChapter_data()
{
    QTest::addColumn<bool>("reload");
    QTest::newRow("other chapter opened") << false;
    QTest::newRow("books read again") << true;
}

void TestChapterFiles::importSaveFindsItsChapter()
{
    QFETCH(bool, reload);
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("in.txt")), "imported"));
    T_Book *book = showBook({"c1", "c2"}, {"t1", "t2"}, kAfter);
    QVERIFY(book);
    QString imported;
    QVERIFY(controller()->importChapter(imported));
    // The id is kept, not the pointer, because reading the books again frees the chapter records.
    const int receiving = controller()->currentChapter()->localId;
    const int other = m_layout.chapters.at(0).at(1);
    if (reload)
        QVERIFY(show(m_layout.book, other));
    else
        controller()->selectedChapter(m_layout.volumes.at(0), 1, other);
    // Makes sure the other chapter is open while the save is still to come, which is the case
    // under test.
    QCOMPARE(controller()->currentChapter()->localId, other);
    QTRY_COMPARE_WITH_TIMEOUT(storedContent(receiving), QStringLiteral("imported"), 10000);
    // Checked once the save has landed: a save that went to the open chapter would have replaced
    // "t2".
    QCOMPARE(storedContent(other), QStringLiteral("t2"));
}

void TestChapterFiles::menuEntriesReachImportAndExport()
{
    QVERIFY(writeBytes(m_dir.filePath(QStringLiteral("in.txt")), "from the menu"));
    T_Book *book = showBook({"c1"}, {"t1"}, kAfter);
    QVERIFY(book);
    const QString out = m_dir.filePath(QStringLiteral("out"));
    entry(controller()->chapterMenu(), "Export")->trigger();
    QCOMPARE(m_proposed, QStringList{"c1"});
    QCOMPARE(filesIn(out), QStringList{"c1.txt"});
    entry(controller()->volumeMenu(), "merge export")->trigger();
    QCOMPARE(filesIn(out), (QStringList{"c1.txt", "volume 1.txt"}));
    // With c1.txt removed, finding it again below proves that "alone export" wrote it.
    QVERIFY(QFile::remove(QDir(out).filePath(QStringLiteral("c1.txt"))));
    entry(controller()->volumeMenu(), "alone export")->trigger();
    QCOMPARE(filesIn(out), (QStringList{"c1.txt", "volume 1.txt"}));
    bool timeMachineOpened = false;
    // Set up before the trigger, because the dialog is modal and trigger() returns only after it
    // closes.
    answerModal<Dialog_TimeMachine>([&timeMachineOpened](Dialog_TimeMachine *dialog) {
        timeMachineOpened = true;
        dialog->accept();
    });
    entry(controller()->chapterMenu(), "Time Machine")->trigger();
    QVERIFY(timeMachineOpened);
    // Takes in.txt through the third chooser set in init and adds a second chapter.
    entry(controller()->volumeMenu(), "Import")->trigger();
    QCOMPARE(book->chapters.size(), 2);
    QCOMPARE(controller()->currentChapter()->content, QStringLiteral("from the menu"));
    QTRY_COMPARE_WITH_TIMEOUT(storedContent(controller()->currentChapter()->localId), QStringLiteral("from the menu"),
                              10000);
}

QUILLORY_TEST_MAIN(TestChapterFiles)

#include "tst_chapterfiles.moc"
