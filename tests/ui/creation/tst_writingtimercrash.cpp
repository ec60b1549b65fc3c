/*
 * One test executable plays two parts: a child process builds a book, shows its chapter in a real
 * editor and types, while the parent polls the child's database file until the saved text is
 * there. The parent then kills the child, opens the same data in its own process and compares the
 * chapter and its queued job with what was typed. The database is all that passes from child to
 * parent. Waiting for the stored text before the kill is what makes the comparison meaningful.
 */
#include "testmain.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

#include "../../manager/bookjobfixture.h"
#include "childprocess.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"

// An author types into the editor of a child process, stops, and the idle
// save writes the chapter; the child is then killed outright while the
// author types on. Reopened, the database holds every character typed
// before that save.

namespace {
const QString kInitial = QStringLiteral("text 1");
const QString kTyped = QStringLiteral(" Typed before the idle save, every letter of it.");

// The child's clock runs ten times fast, so that ten idle seconds pass in one.
QElapsedTimer &childTime()
{
    static QElapsedTimer timer;
    return timer;
}
// elapsed() gives milliseconds, so dividing by 100 yields ten clock seconds per real second: after
// 1000 ms the clock stands at 1700000010.
qint64 fastClock() { return 1700000000 + childTime().elapsed() / 100; }

int runChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Started before fastClock is installed, because elapsed() on a timer that was never started
    // is undefined.
    childTime().start();
    setServerClock(&fastClock);
    if (!COrvaneDb::instance()->init() || !bookjob::resetBooks())
        return 2;
    const int localBookId = bookjob::insertBook(0);
    if (bookjob::insertChapter(localBookId, bookjob::insertVolume(localBookId, 0, 1), 0, 1, 1, kInitial.size() - 1)
        < 1)
        return 3;
    T_Book *book = bookjob::loadBook(localBookId);
    if (!book || !CJobManager::instance()->chapterList(book))
        return 4;
    T_Chapter *chapter = CPublicManager::instance()->getChapter(localBookId, 1);
    Widget_Creation_Content editor;
    editor.resize(800, 600);
    editor.show();
    editor.showChapter(book, chapter, false);
    Creation_TextEdit *edit = editor.getTextEdit();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, kTyped);
    // Once the idle save has kept the text, the author types on and never
    // pauses long enough for another save.
    QTimer typeOn;
    // The condition reads the chapter and not the editor, so no further key falls before the save.
    // A key every 50 ms is half a second on the fast clock, well short of ten idle seconds.
    QObject::connect(&typeOn, &QTimer::timeout, [chapter, edit] {
        if (chapter->content.endsWith(kTyped))
            QTest::keyClick(edit, Qt::Key_Z);
    });
    typeOn.start(50);
    return app.exec();
}

QString clientDatabase()
{
    QDirIterator files(TestEnvironment::instance().userDataRoot(), {QStringLiteral("wrt.db")}, QDir::Files,
                       QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

// Read through a connection of the test's own while the child writes.
QString storedChapterText()
{
    QString text;
    {
        // The inner scope destroys the query and the connection object before removeDatabase(),
        // which Qt requires for a connection no longer in use. A failed open or query leaves the
        // text empty, and the caller polls again.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("watch"));
        db.setDatabaseName(clientDatabase());
        if (db.open()) {
            QSqlQuery query(db);
            // Joining tb_job means text comes back only once its edit job is stored as well.
            if (query.exec(QStringLiteral("select c.content from tb_chapter c join tb_job j on "
                                          "j.localChapterId = c.localId where j.jobType = %1")
                               .arg(WriteJob_ChapterEdit))
                && query.next())
                text = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("watch"));
    return text;
}
}

class TestWritingTimerCrash : public QObject
{
    Q_OBJECT
private slots:
    void killedAfterTheIdleSave();
};

void TestWritingTimerCrash::killedAfterTheIdleSave()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::start(child, {QStringLiteral("type")});
    QVERIFY(child.waitForStarted(30000));
    // A child that has ended also passes this check once the wait is over, so the next check can
    // name the real cause.
    QVERIFY2(QTest::qWaitFor([&] { return !clientDatabase().isEmpty() && storedChapterText().endsWith(kTyped); },
                             120000)
                 || child.state() != QProcess::Running,
             "the idle save never came");
    QVERIFY2(child.state() == QProcess::Running, "the client ended before it could be killed");
    child.kill();
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    QVERIFY(COrvaneDb::instance()->init());
    CPublicManager::instance()->authorInfo.uid = bookjob::kAuthor;
    QVERIFY(CBookJobManager::instance()->loadBooks());
    QCOMPARE(CPublicManager::instance()->bookList.size(), 1);
    T_Book *book = CPublicManager::instance()->bookList.first();
    QVERIFY(CJobManager::instance()->chapterList(book));
    T_Chapter *chapter = CPublicManager::instance()->getChapter(book->localId, 1);
    QVERIFY(chapter && CJobManager::instance()->chapterContent(chapter));
    // No z may follow the typed text: those keys came after the save and were lost with the child.
    QCOMPARE(chapter->content, kInitial + kTyped);
    QCOMPARE(bookjob::jobRows().size(), 1);
    QCOMPARE(bookjob::jobRows().first().jobType, int(WriteJob_ChapterEdit));
}

QUILLORY_TEST_MAIN_WITH_CHILD(TestWritingTimerCrash, runChild, 1)
#include "tst_writingtimercrash.moc"
