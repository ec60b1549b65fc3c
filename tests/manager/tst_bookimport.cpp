/*
 * Runs the import of text files, the export of books and the bin against a job queue with a fake
 * service and a test database. An import test writes its bytes into a temporary folder, starts the
 * import and waits for the finish signal. That signal gives the state before the replies; the
 * shelf and tables read afterwards give the state once the queue has settled. The book store, the
 * job manager and the import flag are singletons shared by the tests, so init() must clear them
 * before each one.
 */
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>

#include "bookjobfixture.h"
#include "jobqueuefixture.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"

using namespace bookjob;

// Books as files: the import of a text file and the export of a book, and
// the book's ways into the bin and back.

namespace {

CBookJobManager *jobs()
{
    return CBookJobManager::instance();
}

// A result that does not convert to a number reads as 0, as QVariant::toInt does.
int dbInt(const QString &statement)
{
    return dbtest::scalar(statement).toInt();
}

// The codec name must be one Qt knows: codecForName returns null for another, and the pointer is
// used at once.
QByteArray encoded(const char *codec, const QString &text)
{
    return QTextCodec::codecForName(codec)->fromUnicode(text);
}

// One arg() fills both places of %1, so heading and text carry the same number: chapters(2) gives
// "第1章 标题\n正文1\n第2章 标题\n正文2\n". The refusing triggers further down rely on this form to pick out
// chapter 25.
QString chapters(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("第%1章 标题\n正文%1\n").arg(i);
    return text;
}

// What the writing half left when it finished: it runs in one step, so the
// book's counts are read before any reply arrives.
QList<int> rowTypes()
{
    QList<int> types;
    for (const T_JobData &row : jobRows())
        types << row.jobType;
    return types;
}

// State copied inside the finish signal, because the queue goes on working afterwards. A code
// still at 0 means that the file could not be written or the signal did not come in time.
struct ImportSeen
{
    int code = 0;
    // Also 0 when the shelf is empty at the signal, as after an import that was refused.
    int changeCount = 0;
    QList<int> rows;
    bool importFlag = false;
};

}

using Texts = QStringList;

class TestBookImport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void import_data();
    void import();
    void cleanImportText_data();
    void cleanImportText();
    void splitVolumes_data();
    void splitVolumes();
    void manyChaptersCountBlocks();
    void refusedWriteLeavesNothing_data();
    void refusedWriteLeavesNothing();
    void exportWritesVolumesInOrder();
    void exportFailures();
    void recycleRestoreDelete();
    void editOnItsWayGoesOutWholeAfterItsReply();

private:
    // Returns what the finish signal saw, while the shelf and database it leaves behind are those
    // after the queue settled.
    ImportSeen importFile(const QString &name, const QByteArray &bytes);
    QString pathOf(const QString &name) const { return m_dir.filePath(name); }

    JobQueueFixture m_queue;
    // Shared by the tests of the class, so a file name used twice is written over: opening with
    // WriteOnly truncates it. The folder is removed with the object.
    QTemporaryDir m_dir;
};

// A check that fails here keeps Qt Test from running the test functions, so none of them meets an
// invalid folder or a queue that did not start.
void TestBookImport::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(TestEnvironment::loadTranslation());
    QVERIFY(m_queue.start());
}

// Qt Test calls this before each test function and again before each data row, so rows of one
// table do not see each other's books.
void TestBookImport::init()
{
    QVERIFY(m_queue.reset());
    m_queue.signIn();
    QVERIFY(resetBooks());
    // refusedWriteLeavesNothing drops its own trigger, but one left by a run that broke off would
    // refuse the inserts of later tests. "if exists" lets the usual case pass.
    QVERIFY(dbtest::exec(QStringLiteral("drop trigger if exists refuseImportRow")));
    CUiManager::instance()->setImportFlag(false);
    // The choosers set by the export tests capture local variables by reference. Left in place,
    // they would refer to variables that ended with their test.
    jobs()->setSaveFileChooser(nullptr);
}

// Writes the bytes, connects to the finish signal, starts the import and waits. The connection has
// to be made before the start, or an import that ends early would go unseen.
ImportSeen TestBookImport::importFile(const QString &name, const QByteArray &bytes)
{
    QFile file(pathOf(name));
    // A file that cannot be opened or is written short gives the default result with code 0, which
    // matches none of the codes the tests expect from import_data().
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    ImportSeen seen;
    // The slot copies the values while the signal is being handled. Reading them after the wait
    // would be too late, since by then replies may have changed the counts and removed rows.
    QMetaObject::Connection done = connect(jobs(), &CBookJobManager::sig_ImportBookFinished, this,
                                           [&seen](const QString &, int code) {
                                               seen.code = code;
                                               const auto &shelf = CPublicManager::instance()->bookList;
                                               seen.changeCount = shelf.isEmpty() ? 0 : shelf.first()->changeCount;
                                               seen.rows = rowTypes();
                                               seen.importFlag = CUiManager::instance()->importFlag();
                                           });
    jobs()->books_import_asyn(pathOf(name));
    // The result of the wait is not needed: after 5000 ms without a signal the code is still 0 and
    // the caller's comparison fails.
    QTest::qWaitFor([&seen] { return seen.code != 0; }, 5000);
    // The slot writes to the local variable seen, so the connection must end before this method
    // returns. A later import would otherwise write into a dead variable.
    disconnect(done);
    // From here on the caller sees the book after the replies. manyChaptersCountBlocks depends on
    // this: the import flag is set in seen and cleared after the return.
    m_queue.settle();
    return seen;
}

void TestBookImport::import_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<Texts>("titles");
    QTest::addColumn<Texts>("bodies");

    // The first line stands before the first heading and belongs to no chapter, so it appears
    // neither in the titles nor in the bodies.
    const QString text = QStringLiteral("前言不入书\n第一章 开始\n正文一\n第二章 继续\n正文二\n");
    const Texts titles{QStringLiteral("第一章 开始"), QStringLiteral("第二章 继续")};
    const Texts bodies{QStringLiteral("正文一\n"), QStringLiteral("正文二\n")};
    QTest::newRow("UTF-8") << "book.txt" << text.toUtf8() << 200 << titles << bodies;
    QTest::newRow("UTF-8 with its mark") << "book.txt" << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << 200 << titles
                                         << bodies;
    QTest::newRow("GBK") << "book.txt" << encoded("GBK", text) << 200 << titles << bodies;
    // The UTF-8 decoding reads the file in pieces of 64 KB.
    const QString cutBody = QString(65535 - QStringLiteral("第一章 开始\n").toUtf8().size(), QLatin1Char('a'))
        + QStringLiteral("正文一\n");
    // The heading line takes 17 bytes in UTF-8: 9 for 第一章, 1 for the space, 6 for 开始 and 1 for the
    // line end. With 65535 - 17 = 65518 letters after it, 正 starts at offset 65535. Its first byte
    // is the last of the first 65536, and its other two bytes come with the next piece.
    QTest::newRow("UTF-8 with a character across two pieces")
        << "book.txt" << (QStringLiteral("第一章 开始\n") + cutBody).toUtf8() << 200
        << Texts{QStringLiteral("第一章 开始")} << Texts{cutBody};
    QTest::newRow("UTF-16 with its mark") << "book.txt" << encoded("UTF-16", text) << 200 << titles << bodies;
    QTest::newRow("UTF-16 without a mark") << "book.txt" << encoded("UTF-16LE", text) << 200 << titles << bodies;
    QTest::newRow("UTF-16 big-endian without a mark")
        << "book.txt" << encoded("UTF-16BE", text) << 200 << titles << bodies;
    // One stray zero byte makes no file UTF-16: the UTF-8 text is read, the
    // zero dropped; a GBK file with one is no text the import can read.
    const QString body = QStringLiteral("正文一");
    // The length is given because a C string would end at the zero and leave the array empty.
    const QByteArray strayZero = QByteArray("\0", 1);
    // The zero is put after 正文 and before 一, thus between two whole characters. No character is
    // damaged, and the expected bodies are the same as without it.
    QTest::newRow("UTF-8 with a stray zero byte")
        << "book.txt" << text.toUtf8().replace(body.toUtf8(), body.left(2).toUtf8() + strayZero + body.mid(2).toUtf8())
        << 200 << titles << bodies;
    QTest::newRow("GBK with a stray zero byte")
        << "book.txt"
        << encoded("GBK", text).replace(encoded("GBK", body), encoded("GBK", body.left(2)) + strayZero + encoded("GBK", body.mid(2)))
        << 10012 << Texts() << Texts();
    // The heading has no title of its own. The short line after it must stay in the body and not
    // be taken as the rest of the title.
    QTest::newRow("a heading ends at its line")
        << "book.txt" << QStringLiteral("第一章\n短\n正文\n").toUtf8() << 200 << Texts{QStringLiteral("第一章")}
        << Texts{QStringLiteral("短\n正文\n")};
    // An entity is removed, not decoded: "A&amp;B" becomes "AB", not "A&B". The carriage return
    // goes and the line feed stays.
    QTest::newRow("entities and listed tags go, other tags stay")
        << "book.txt" << QStringLiteral("第一章 甲\nA&amp;B&#12;<p>段</p><q>留</q>\r\n").toUtf8() << 200
        << Texts{QStringLiteral("第一章 甲")} << Texts{QStringLiteral("AB段<q>留</q>\n")};
    // The suffix is compared with case, so the same bytes that import as book.txt are refused
    // here. The refusals in this table differ in their codes, which shows which check stopped the
    // file.
    QTest::newRow("suffix in capitals") << "book.TXT" << text.toUtf8() << 10006 << Texts() << Texts();
    QTest::newRow("only the suffix") << ".txt" << text.toUtf8() << 10007 << Texts() << Texts();
    QTest::newRow("empty file") << "empty.txt" << QByteArray() << 10008 << Texts() << Texts();
    QTest::newRow("no chapter heading") << "plain.txt" << QStringLiteral("只有正文\n").toUtf8() << 10011 << Texts()
                                        << Texts();
}

// A refused file must leave no book and no job row and show exactly one tip. An accepted one is
// compared in memory field by field, then counted in the database.
void TestBookImport::import()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(Texts, titles);
    QFETCH(Texts, bodies);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);

    QCOMPARE(importFile(name, bytes).code, code);

    if (code != 200) {
        // Nothing is left behind, and the author is told which file failed.
        QCOMPARE(dbInt("select count(*) from tb_book"), 0);
        QVERIFY(jobRows().isEmpty());
        QCOMPARE(tips.size(), 1);
        QVERIFY(tips[0][0].toString().contains(name));
        // The second argument tells failure from success: it is 0 here and 1 after an export that
        // worked.
        QCOMPARE(tips[0][1].toInt(), 0);
        return;
    }
    // value(0) gives a null pointer for an empty shelf, so the next check fails cleanly where
    // first() would not.
    const T_Book *book = CPublicManager::instance()->bookList.value(0);
    QVERIFY(book);
    QCOMPARE(book->bookName, QFileInfo(name).completeBaseName());
    QCOMPARE(book->volumes.size(), 1);
    QCOMPARE(book->volumes[0]->volumeName, QStringLiteral("第1卷"));
    // A text without volume headings gets one volume, named 第1卷, whose order is 1. Volumes read
    // from headings are numbered from 0 instead, as splitVolumes() checks.
    QCOMPARE(book->volumes[0]->orderNum, 1);
    Texts gotTitles;
    Texts gotBodies;
    for (const T_Chapter *chapter : book->chapters) {
        gotTitles << chapter->name;
        gotBodies << chapter->content;
        // The title has already been appended, so the size is this chapter's place counted from 1.
        QCOMPARE(chapter->orderNum, gotTitles.size());
        // Creation times rise by one from chapter to chapter: if the first has T, the second has T
        // + 1. Chapters of one import thus differ in time and keep the file's order.
        QCOMPARE(chapter->createTime, book->chapters[0]->createTime + chapter->orderNum - 1);
        QCOMPARE(chapter->updateTime, chapter->createTime);
        QCOMPARE(chapter->localVolumeId, book->volumes[0]->localId);
    }
    QCOMPARE(gotTitles, titles);
    QCOMPARE(gotBodies, bodies);
    QCOMPARE(dbInt("select count(*) from tb_chapter"), titles.size());
    QVERIFY(tips.isEmpty());
    // The add was sent at the end and answered.
    QCOMPARE(m_queue.service.requestsTo(QStringLiteral("/books/addBook")).size(), 1);
}

// Each removal works on what the ones before it left, tabs and carriage
// returns first, the listed tags last.
void TestBookImport::cleanImportText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");

    // Taking out "&amp;" joins "&l" and "t" to "&lt", which a later removal then takes. With the
    // two removals in the other order "&lt" would remain.
    QTest::newRow("a removal joins a later match") << "&l&amp;t" << "";
    // With "&#12;" gone the rest reads "<p>", so the entities must be removed before the tags.
    QTest::newRow("an entity inside a tag") << "<p&#12;>" << "";
    QTest::newRow("a tab inside a tag") << "<b\t>x\r\n" << "x\n";
    // The middle "&amp;" goes, and the characters around it close up to a new "&amp;" followed by
    // ";". That one stays because the removal does not start over on its own result.
    QTest::newRow("a removal runs once") << "&&amp;amp;;" << "&amp;;";
    QTest::newRow("slashes, unlisted and upper-case names") << "<//br>x</brx><P>" << "x</brx><P>";
    // One digit, three digits and a missing semicolon all fail to match, so the text comes back
    // unchanged.
    QTest::newRow("a numbered entity has two digits") << "&#1;&#123;&#12" << "&#1;&#123;&#12";
    // "&lt" needs no semicolon, and the match may end with the last character of the text.
    QTest::newRow("a match at the very end") << "a&lt" << "a";
    QTest::newRow("the longest name and a longer one") << "<userprofile><userprofiles>" << "<userprofiles>";
    // The inner "<p>" is removed and leaves "<>", which holds no tag name and stays.
    QTest::newRow("a tag opened twice") << "<<p>>" << "<>";
}

// The function changes the string it is given, so the fetched text is itself compared afterwards.
void TestBookImport::cleanImportText()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);

    CBookJobManager::cleanImportText(text);
    QCOMPARE(text, cleaned);
}

void TestBookImport::splitVolumes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Texts>("volumes");
    // The volume of each chapter, by its place in the volume list.
    QTest::addColumn<QList<int>>("volumeOf");

    QTest::newRow("volumes numbered in file order, chapters go on counting")
        << QStringLiteral("序\n第一卷 风起\n第一章 a\n甲\n第二章 b\n乙\n第二卷 云涌\n第三章 c\n丙\n")
        << Texts{QStringLiteral("第一卷 风起"), QStringLiteral("第二卷 云涌")} << QList<int>{0, 0, 1};
    // The second heading with the same title leads back to the first volume, so both chapters have
    // place 0 in a list of one volume.
    QTest::newRow("the same title twice gives one volume")
        << QStringLiteral("第一卷 风起\n第一章 a\n甲\n第一卷 风起\n第二章 b\n乙\n")
        << Texts{QStringLiteral("第一卷 风起")} << QList<int>{0, 0};
}

void TestBookImport::splitVolumes()
{
    QFETCH(QString, text);
    QFETCH(Texts, volumes);
    QFETCH(QList<int>, volumeOf);

    QCOMPARE(importFile(QStringLiteral("volumes.txt"), text.toUtf8()).code, 200);
    const T_Book *book = CPublicManager::instance()->bookList.value(0);
    QVERIFY(book);
    QCOMPARE(book->volumes.size(), volumes.size());
    for (int i = 0; i < volumes.size(); ++i) {
        QCOMPARE(book->volumes[i]->volumeName, volumes[i]);
        // Volumes found in the text count from 0, while the chapters below count from 1.
        QCOMPARE(book->volumes[i]->orderNum, i);
    }
    QCOMPARE(book->chapters.size(), volumeOf.size());
    for (int i = 0; i < volumeOf.size(); ++i) {
        // The chapter order runs through the whole book and does not start again in a new volume:
        // in the first row chapter c is the first of its volume and has order 3.
        QCOMPARE(book->chapters[i]->orderNum, i + 1);
        QCOMPARE(book->chapters[i]->localVolumeId, book->volumes[volumeOf[i]]->localId);
    }
}

// Three blocks of at most 20 chapters: a row and a reply each. The rows are
// written in one step, so that no other write of the program falls among
// them.
void TestBookImport::manyChaptersCountBlocks()
{
    int turns = 0;
    QTimer ticker;
    // An interval of 0 fires whenever the event loop runs, so turns grows as soon as the import
    // gives control back.
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&turns] { ++turns; });
    ticker.start();
    QList<int> turnsAtStep;
    // The ticker is the context object, so the connection ends with it when the test returns. The
    // slot refers to local variables and must not outlive them.
    connect(jobs(), &CBookJobManager::sig_ImportBookStep, &ticker, [&] { turnsAtStep << turns; });
    const ImportSeen seen = importFile(QStringLiteral("long.txt"), chapters(45).toUtf8());
    QCOMPARE(seen.code, 200);
    // 45 chapters make blocks of 20, 20 and 5. With a row and a reply for each that is 3 × 2 = 6,
    // read before a reply has come.
    QCOMPARE(seen.changeCount, 6);
    QCOMPARE(turnsAtStep.size(), 3);
    // Equal numbers mean that the event loop did not run between the three steps.
    QVERIFY(turnsAtStep[0] == turnsAtStep[1] && turnsAtStep[1] == turnsAtStep[2]);
    QCOMPARE(seen.rows, (QList<int>{WriteJob_BookAdd, WriteJob_VolumeAdd, WriteJob_ChapterBatchCreate,
                                    WriteJob_ChapterBatchCreate, WriteJob_ChapterBatchCreate}));
    // The finish signal only ends the writing. The flag stays set until the rows have been
    // answered, which the checks after the next lines show.
    QVERIFY(seen.importFlag);
    // The add and the three rows answered: the import is done.
    const T_Book *book = CPublicManager::instance()->bookList.value(0);
    QVERIFY(!book->importing);
    QVERIFY(!CUiManager::instance()->importFlag());
    QCOMPARE(dbInt("select count(*) from tb_chapter"), 45);
}

void TestBookImport::refusedWriteLeavesNothing_data()
{
    QTest::addColumn<QString>("trigger");

    // Chapter 25 falls in the second block, chapters 21 to 40. The first block has already been
    // accepted when the insert is aborted, so the test shows that earlier writes are taken back
    // too.
    QTest::newRow("a chapter of the second row")
        << "create trigger refuseImportRow before insert on tb_chapter when new.name = '第25章 标题' "
           "begin select raise(abort, 'disk full'); end";
    // Here the chapters themselves are accepted and the row that would send them is refused. The
    // condition finds chapter 25 in the row's content, so the first block's row passes.
    QTest::newRow("the job row of the second row")
        << "create trigger refuseImportRow before insert on tb_job when new.content like '%第25章%' "
           "begin select raise(abort, 'disk full'); end";
    QTest::newRow("the volume")
        << "create trigger refuseImportRow before insert on tb_volume begin select raise(abort, 'disk full'); end";
}

// An import is stored whole or not at all: whichever write is refused, no
// book, volume, chapter or job row of it is left, in the database or in
// memory, and the bookshelf takes the next import.
void TestBookImport::refusedWriteLeavesNothing()
{
    QFETCH(QString, trigger);
    QVERIFY(dbtest::exec(trigger));
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);

    const ImportSeen seen = importFile(QStringLiteral("long.txt"), chapters(45).toUtf8());
    // Dropped before the checks, since a failed check leaves the function at once, and since the
    // second import below needs these inserts to succeed.
    QVERIFY(dbtest::exec(QStringLiteral("drop trigger refuseImportRow")));

    QCOMPARE(seen.code, int(CBookJobManager::kImportNotWritten));
    QCOMPARE(tips.size(), 1);
    QVERIFY(tips[0][0].toString().contains(QStringLiteral("long.txt")));
    QVERIFY(seen.rows.isEmpty());
    for (const char *table : {"tb_book", "tb_volume", "tb_chapter", "tb_job"})
        QCOMPARE(dbInt(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), 0);
    QVERIFY(CPublicManager::instance()->bookList.isEmpty());
    QVERIFY(CPublicManager::instance()->recycledBookList.isEmpty());
    // Already cleared at the finish signal, unlike after a successful import, because no reply
    // will come to clear it later.
    QVERIFY(!seen.importFlag);

    QCOMPARE(importFile(QStringLiteral("long.txt"), chapters(45).toUtf8()).code, 200);
    QCOMPARE(dbInt("select count(*) from tb_chapter"), 45);
}

// Volumes and chapters are inserted out of order, so the expected text can come only from sorting
// by their order numbers. The deleted volume's chapter 505 and the deleted chapter 504 must be
// missing from the file.
void TestBookImport::exportWritesVolumesInOrder()
{
    const int book = insertBook(100);
    const int second = insertVolume(book, 301, 2);
    const int first = insertVolume(book, 300, 1);
    const int deleted = insertVolume(book, 302, 3, 0);
    insertChapter(book, second, 503, 1);
    insertChapter(book, first, 502, 2);
    insertChapter(book, first, 501, 1);
    insertChapter(book, first, 504, 3, 0);
    insertChapter(book, deleted, 505, 1);
    // Written before paragraphs were stored formatted.
    QVERIFY(dbtest::exec("update tb_chapter set content = ' 旧段一 \n\n\t旧段二', createTime = 100 where chapterId = 502"));
    // This statement has no condition and reaches all the chapters, so it must run before the next
    // one, which gives chapter 502 its old time again.
    QVERIFY(dbtest::exec("update tb_chapter set updateTime = 1700000000"));
    QVERIFY(dbtest::exec("update tb_chapter set updateTime = 100 where chapterId = 502"));
    T_Book *shelf = loadBook(book);
    QVERIFY(shelf);
    // Without a name the export proposes "book", as checked below.
    shelf->bookName.clear();
    QString proposed;
    const QString path = pathOf(QStringLiteral("export.txt"));
    // Takes the place of the file dialog: it records the proposed name and answers with a path in
    // the temporary folder.
    jobs()->setSaveFileChooser([&](const QString &name) {
        proposed = name;
        return path;
    });
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);

    QVERIFY(jobs()->books_export(shelf));
    QCOMPARE(proposed, QStringLiteral("book"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A chapter is its name, an empty line, its text and two empty lines. In the old chapter the
    // empty paragraph and the tab go and each paragraph gets two wide spaces in front, while the
    // plain spaces around 旧段一 stay. The other chapters' text is written as stored.
    QCOMPARE(QString::fromUtf8(file.readAll()),
             QStringLiteral("volume 1 chapter 1\n\ntext 1\n\n\n"
                            "volume 1 chapter 2\n\n\u3000\u3000 旧段一 \n\u3000\u3000旧段二\n\n\n"
                            "volume 2 chapter 1\n\ntext 1\n\n\n"));
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips[0][1].toInt(), 1);
}

void TestBookImport::exportFailures()
{
    T_Book *book = loadBook(insertBook(100));
    QVERIFY(book);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);

    // An empty path means that the author closed the dialog. The export returns false and shows no
    // tip, since nothing went wrong.
    jobs()->setSaveFileChooser([](const QString &) { return QString(); });
    QVERIFY(!jobs()->books_export(book));
    QVERIFY(tips.isEmpty());

    // The export does not create folders, so a path below a missing one must fail with a tip and
    // leave no file.
    const QString unwritable = pathOf(QStringLiteral("missing/folder/book.txt"));
    jobs()->setSaveFileChooser([&](const QString &) { return unwritable; });
    QVERIFY(!jobs()->books_export(book));
    QVERIFY(!QFile::exists(unwritable));
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips[0][0].toString(), QStringLiteral("创建失败：目标文件夹不存在"));
    QCOMPARE(tips[0][1].toInt(), 0);
}

// With a server id every step goes out at once; its row waits for the
// reply. The bin keeps the text edit still on its way; only the hard
// delete takes the book's rows.
void TestBookImport::recycleRestoreDelete()
{
    const int book = insertBook(100);
    insertChapter(book, insertVolume(book, 300, 1), 500, 1);
    T_Chapter *chapter = loadBook(book)->getChapter(1);
    chapter->content = QStringLiteral("新的正文");
    chapter->contentLoaded = true;
    TC_Chapter_Edit_Content edit;
    // The edit is given as WriteJob_ChapterText but is stored as WriteJob_ChapterEdit, the type
    // the row checks below expect.
    edit.custom.jobType = WriteJob_ChapterText;
    edit.custom.localBookId = 1;
    edit.custom.localChapterId = 1;
    edit.content = chapter->content;
    edit.updateTime = 1700000000;
    QVERIFY(jobs()->chapter_edit_content(edit));

    TC_Books_Recycle recycle;
    recycle.custom.localBookId = 1;
    QVERIFY(jobs()->books_recycle(recycle, false));
    // Status 0 is a book in the bin and 1 a book on the shelf; the row itself stays in the table
    // until the hard delete.
    QCOMPARE(dbInt("select status from tb_book"), 0);
    QCOMPARE(rowTypes(), (QList<int>{WriteJob_ChapterEdit, WriteJob_BookRecycle}));

    // Without a bookshelf window the store's lists follow the database.
    QVERIFY(jobs()->loadBooks());
    TC_Books_Recycle restore;
    restore.custom.localBookId = 1;
    QVERIFY(jobs()->books_restore(restore, false));
    QCOMPARE(dbInt("select status from tb_book"), 1);
    QCOMPARE(rowTypes(), (QList<int>{WriteJob_ChapterEdit, WriteJob_BookRecycle, WriteJob_BookRestore}));
    QCOMPARE(jsonObject(jobRows().first().content), QJsonObject({{"content", "新的正文"}}));
    QVERIFY(CPublicManager::instance()->getBook(1));

    // The book is on the shelf again, so a second restore is refused.
    QVERIFY(!jobs()->books_restore(restore, false));
    TC_Books_Recycle again;
    again.custom.localBookId = 1;
    QVERIFY(jobs()->books_recycle(again, false));
    // Loaded again so that the store lists the book as recycled before the hard delete looks for
    // it.
    QVERIFY(jobs()->loadBooks());
    TC_Books_Delete_Hard drop;
    drop.custom.localBookId = 1;
    QVERIFY(jobs()->books_delete_hard(drop, false));
    QCOMPARE(dbInt("select count(*) from tb_book"), 0);
    QCOMPARE(dbInt("select count(*) from tb_chapter"), 0);
    // The rows of the edit, both recycles and the restore are gone, and the delete's own row is
    // what is left to send.
    QCOMPARE(rowTypes(), QList<int>{WriteJob_BookDeleteHard});
    QVERIFY(CPublicManager::instance()->recycledBookList.isEmpty());
    QVERIFY(!jobs()->books_delete_hard(drop, false));

    QVERIFY(m_queue.settle());
    const QStringList paths = m_queue.paths();
    // Every recycle and restore waits behind the book's older text edit,
    // and the delete for good takes them all with it: the service sees the
    // book go, and never a restore ahead of its recycle.
    QCOMPARE(paths.count(QStringLiteral("/books/recycle")), 0);
    QCOMPARE(paths.count(QStringLiteral("/books/delBook")), 1);
}

// A second edit folds into the row whose request is still on the way: it is
// not sent beside it, and the row goes out again whole after the reply.
void TestBookImport::editOnItsWayGoesOutWholeAfterItsReply()
{
    QVERIFY(loadBook(insertBook(100)));
    const QString path = QStringLiteral("/books/editBook");
    // The delayed reply keeps the first request open while the second edit is made.
    m_queue.service.setReply(path, FakeReply::envelope(200).withDelay(300));
    const auto edit = [](const QString &name) {
        TC_Books_Edit request;
        request.custom.jobType = WriteJob_BookEdit;
        request.custom.localBookId = 1;
        request.bookName = name;
        request.updateTime = 1700000000;
        return jobs()->books_edit(request);
    };
    QVERIFY(edit(QStringLiteral("第一名")));
    // The first request must have reached the service before the second edit. Otherwise both edits
    // could meet in the unsent row and a single request would go out.
    QVERIFY(m_queue.service.waitForRequests(1));
    QVERIFY(edit(QStringLiteral("第二名")));
    QVERIFY(m_queue.settle());

    const QList<FakeRequest> sent = m_queue.service.requestsTo(path);
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].json().value("book_name").toString(), QStringLiteral("第一名"));
    QCOMPARE(sent[1].json().value("book_name").toString(), QStringLiteral("第二名"));
    QVERIFY(jobRows().isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
QUILLORY_TEST_MAIN(TestBookImport)
#include "tst_bookimport.moc"
