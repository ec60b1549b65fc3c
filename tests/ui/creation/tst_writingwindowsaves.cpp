/*
 * Drives the real bookshelf, writing window, database and book managers against one local service,
 * and checks where a chapter's text ends up. A test types into the editor, leaves or changes the
 * chapter through the interface or a manager call, then compares the editor, the chapter record in
 * memory, the stored row, the recovery folder and, in some tests, the service's copy. The service,
 * the account and a book of two chapters are made once and shared, so text typed by one test is
 * still there for the next. For the quit case the executable starts itself again as a child, and
 * the parent checks what that process left on disk.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../../manager/syncauthorfixture.h"
#include "authorsession.h"
#include "childprocess.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cbookjobmanager.h"
#include "manager/cchapterrecovery.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"
#include "testmain.h"
#include "ui/bookshelf/bookshelf_book.h"
#include "ui/bookshelf/cbooklistmodel.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/common/ctabbutton.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_top.h"
#include "volume/cbookvolumecontroller.h"

using namespace scenario;
using namespace authorsession;

// The writing window over a real database and the stateful local service:
// the author's typing survives every way out of a chapter, the chapters the
// replay deletes and the ones the author creates, and one word count.

namespace {
const QString kPhone = QStringLiteral("13900003301");

// The values travel through the test table as int, and their number also ends up in the typed
// text.
enum WayOut { ChapterSwitch, TabClick, CloseButton, DesktopClose, SignOut, Quit };

// A reference into the shared manager: an assignment through it changes the live settings of the
// running editor.
T_CreationConf &conf() { return CPublicManager::instance()->userConf.creation; }

bool refuseWrites(bool refuse)
{
    return dbtest::exec(QStringLiteral("pragma query_only = %1").arg(refuse ? 1 : 0));
}

// Copies the chapter's ids into the request by value. The request therefore stays usable after the
// delete has freed the chapter, and one test reads its local id back afterwards.
TC_Chapter_Delete replayedDelete(const T_Chapter &chapter)
{
    TC_Chapter_Delete request;
    request.custom.localBookId = chapter.localBookId;
    request.custom.localChapterId = chapter.localId;
    request.custom.chapterId = chapter.chapterId;
    request.custom.jobType = WriteJob_ChapterDelete;
    request.custom.synFlag = 1;
    request.updateTime = int(serverNow());
    return request;
}

// The program as the author quits it: signed in, the chapter typed into
// while the database refuses writes, then the tray's quit. Arguments: the
// author, the book, the chapter and the text typed at its end.
int runChild(int argc, char *argv[])
{
    // argv[2] to argv[5] hold the author, book, chapter and text, in the order quitInChild()
    // passes them. Each failed step of the setup returns its own code from 2 to 7, so the exit
    // code the parent compares with 0 names the step that broke.
    QApplication app(argc, argv);
    const auto number = [argv](int i) { return QString::fromLocal8Bit(argv[i]).toInt(); };
    if (!COrvaneDb::instance()->init())
        return 2;
    CPublicManager *store = CPublicManager::instance();
    store->authorInfo.uid = number(2);
    store->userConf.uid = number(2);
    // The child has its own settings, which the parent's init() doesn't reach. Spaces and indent
    // are off here too, because the parent expects exactly the stored text followed by the suffix.
    store->userConf.creation.isSpaces = 0;
    store->userConf.creation.isIndent = 0;
    if (!CBookJobManager::instance()->loadBooks())
        return 3;
    T_Book *book = store->getBook(number(3));
    T_Chapter *chapter = store->getChapter(number(3), number(4));
    if (!book || !chapter)
        return 4;
    CUiManager *ui = CUiManager::instance();
    ui->setSignInState(CUiManager::kSignInRestored);
    if (!ui->showBookshelf())
        return 5;
    ui->openCreation(book);
    CBookVolumeController::instance()->setCurrentChapter(chapter);
    Widget_Creation *window = writingWindow();
    if (!window || window->getContentWidget()->getChapter() != chapter)
        return 6;
    Creation_TextEdit *edit = window->getContentWidget()->getTextEdit();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QString::fromLocal8Bit(argv[5]));
    // Refused only once the text is in the editor, so that the save made on quitting is the one
    // that fails.
    if (!refuseWrites(true))
        return 7;
    // Queued with a zero delay so that the quit runs inside app.exec(); called directly, it would
    // come before there is an event loop to leave.
    QTimer::singleShot(0, ui, &CUiManager::quitApp);
    return app.exec();
}

// A file that can't be opened gives an empty string, the same as an empty file. Comparing the
// result with typed text therefore also proves that the file exists.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}

// The tests hold on to local ids, not to records, because signing in again and loadBooks() read
// the books anew. book() and chapter() look the record up at each call. shown() is the chapter the
// editor holds, which is checked separately from the directory's current chapter.
class TestWritingWindowSaves : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void wayOutKeepsTypedText_data();
    void wayOutKeepsTypedText();
    void replayDeleteLeavesNoTabBehind();
    void replayDeleteOfShownChapterKeepsTyping();
    void newChapterIsShown_data();
    void newChapterIsShown();
    void shelfAndStatusBarCountAlike();

private:
    void openBook();
    void showInTabs();
    void typeInto(const QString &text);
    void quitInChild(const QString &suffix);
    T_Book *book() const { return CPublicManager::instance()->getBook(m_localBookId); }
    T_Chapter *chapter(int localId) const { return CPublicManager::instance()->getChapter(m_localBookId, localId); }
    T_Chapter *shown() const { return writingWindow()->getContentWidget()->getChapter(); }
    Widget_Creation_Top *top() const { return writingWindow()->getTopWidget(); }
    Creation_TextEdit *edit() const { return writingWindow()->getContentWidget()->getTextEdit(); }
    bool signedIn() const { return CPublicManager::instance()->authorInfo.uid > 0; }

    // Declared before the service, so it is destroyed after it: the service's state.db lies in
    // this directory.
    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    int m_localBookId = 0;
    int m_first = 0;
    int m_second = 0;
};

void TestWritingWindowSaves::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_service = startLocalService(m_dir.filePath(QStringLiteral("state.db")));
    QVERIFY(m_service);
    TwoChapterBook made;
    QVERIFY(signInWithTwoChapters(*m_service, kPhone, QStringLiteral("saved book"), &made));
    m_localBookId = made.book->localId;
    m_first = made.first->localId;
    m_second = made.second->localId;
}

void TestWritingWindowSaves::init()
{
    // Typed text is compared character by character, so the settings that could add to it or split
    // the chapter are off. newChapterIsShown() turns autoChapter on, and this resets it for the
    // test after.
    conf().isSpaces = 0;
    conf().isIndent = 0;
    conf().autoChapter = 0;
    conf().isFocusing = 0;
    conf().autoChapterEnd = 0;
    // wayOutKeepsTypedText() expects exactly one recovery file, while the test of a deleted shown
    // chapter leaves one behind.
    QDir(CChapterRecovery::folder()).removeRecursively();
    // A test that stopped after its sign-out leaves no author, and the book can't be opened
    // without one.
    if (!signedIn())
        QVERIFY(signIn(kPhone));
    openBook();
}

void TestWritingWindowSaves::cleanup()
{
    // Runs after a failed test as well. A check that fails between the two refuseWrites() calls
    // would otherwise leave the database refusing the writes of the tests that follow.
    refuseWrites(false);
}

// The bookshelf shown, and the book opened as the shelf opens it.
void TestWritingWindowSaves::openBook()
{
    CPublicManager::instance()->userConf.system.pwdLockType = 0;
    CUiManager::instance()->showBookshelf();
    CUiManager::instance()->openCreation(book());
    Widget_Creation *window = writingWindow();
    QVERIFY(window);
    window->show();
    // A check that fails in a helper returns from the helper only; the failure is recorded, but
    // the calling test runs on.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

// The second chapter in a tab of its own and the first shown in the first.
void TestWritingWindowSaves::showInTabs()
{
    // The order fixes the tab positions: the first chapter takes tab 0, the second gets tab 1, and
    // the click on tab 0 brings the first back. The tab click case relies on this when it clicks
    // tab 1 to reach the second chapter.
    CBookVolumeController::instance()->setCurrentChapter(chapter(m_first));
    CUiManager::instance()->openCreationTab(book(), chapter(m_second));
    CBookVolumeController::instance()->setCurrentChapter(chapter(m_second));
    QTRY_COMPARE(shown(), chapter(m_second));
    QTest::mouseClick(top()->tabs().at(0), Qt::LeftButton);
    QTRY_COMPARE(shown(), chapter(m_first));
    QCOMPARE(top()->visibleTabCount(), 2);
}

void TestWritingWindowSaves::typeInto(const QString &text)
{
    edit()->setFocus();
    // Typing at the end makes the new text a suffix of what the chapter held before.
    edit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit(), text);
}

void TestWritingWindowSaves::wayOutKeepsTypedText_data()
{
    QTest::addColumn<int>("wayOut");
    QTest::newRow("chapter switch") << int(ChapterSwitch);
    QTest::newRow("tab click") << int(TabClick);
    QTest::newRow("close button") << int(CloseButton);
    QTest::newRow("desktop close") << int(DesktopClose);
    QTest::newRow("sign-out") << int(SignOut);
    QTest::newRow("quit") << int(Quit);
}

// The chapter is typed into and the program quit in a process of its own.
void TestWritingWindowSaves::quitInChild(const QString &suffix)
{
    // The parent's window is closed first, so the two processes don't have the same chapter open
    // for writing at once.
    QTest::mouseClick(top()->findChild<QPushButton *>(QStringLiteral("btn_creation_close")), Qt::LeftButton);
    QProcess child;
    // The child's error output appears in that of the test, next to the exit code that names the
    // failed step.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ChildProcess::start(child, {QString::number(CPublicManager::instance()->authorInfo.uid),
                                QString::number(m_localBookId), QString::number(m_first), suffix});
    // Up to two minutes, as the child starts the whole program, loads the books and types before
    // it quits.
    QVERIFY(child.waitForFinished(120000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

// The database refuses the way out's write; once it takes writes again the
// next save point (or, after a sign-out, the next sign-in) writes the text.
void TestWritingWindowSaves::wayOutKeepsTypedText()
{
    QFETCH(int, wayOut);
    // The number makes each row's text its own: the close button, value 2, types " typed before
    // leaving 2". Text left by an earlier row can't pass for this one.
    const QString suffix = QStringLiteral(" typed before leaving %1").arg(wayOut);
    // For the quit case the editor lives in the child, so the expected text is worked out from the
    // stored row, before the child starts. The other cases replace it with what the editor really
    // shows.
    QString typed = storedText(m_first) + suffix;
    if (wayOut == Quit) {
        quitInChild(suffix);
    } else {
        showInTabs();
        typeInto(suffix);
        typed = edit()->toPlainText();
        QVERIFY(refuseWrites(true));
    }
    switch (WayOut(wayOut)) {
    case ChapterSwitch:
        CBookVolumeController::instance()->setCurrentChapter(chapter(m_second));
        QTRY_COMPARE(shown(), chapter(m_second));
        break;
    case TabClick:
        QTest::mouseClick(top()->tabs().at(1), Qt::LeftButton);
        QTRY_COMPARE(shown(), chapter(m_second));
        break;
    case CloseButton:
        QTest::mouseClick(top()->findChild<QPushButton *>(QStringLiteral("btn_creation_close")), Qt::LeftButton);
        QTRY_VERIFY(!writingWindow()->isVisible());
        break;
    case DesktopClose:
        // Unlike the button's click, this goes straight to the window's close event, as a close
        // from the desktop does.
        writingWindow()->close();
        QTRY_VERIFY(!writingWindow()->isVisible());
        break;
    case SignOut:
        CJobManager::instance()->logout();
        CUiManager::instance()->showLoginWindow();
        break;
    // The child has already quit by now; the parent only checks what it left.
    case Quit:
        break;
    }
    // Proves that the write was refused. Had the text been stored already, the checks below would
    // say nothing about keeping it.
    QVERIFY(storedText(m_first) != typed);
    // Sign-out and quit end the session that holds the records, so the text has to be in a
    // recovery file. After the other four the record is still in memory and carries the text,
    // marked as unsaved.
    const bool keptInFile = wayOut == SignOut || wayOut == Quit;
    if (keptInFile) {
        const QStringList files = QDir(CChapterRecovery::folder()).entryList(QDir::Files);
        // One file, since init() emptied the folder and only the first chapter was typed into.
        QCOMPARE(files.size(), 1);
        QCOMPARE(fileText(QDir(CChapterRecovery::folder()).filePath(files.first())), typed);
    } else {
        QCOMPARE(chapter(m_first)->content, typed);
        QVERIFY(chapter(m_first)->textUnsaved);
    }

    QVERIFY(refuseWrites(false));
    if (keptInFile) {
        // The next start: no window of the session before, the books read anew.
        CUiManager::instance()->showLoginWindow();
        // Objects given to deleteLater() are destroyed here and now; otherwise they would live
        // until the event loop next ran, past the new sign-in.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(signIn(kPhone));
        // Set up after the sign-in and before the shelf is shown, so it counts only the message
        // that showing the shelf brings.
        QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
        CUiManager::instance()->showBookshelf();
        // The file has to be gone once its text is back in the chapter, or the following start
        // would restore it again.
        QVERIFY(QDir(CChapterRecovery::folder()).entryList(QDir::Files).isEmpty());
        QCOMPARE(tips.size(), 1);
        QCOMPARE(tips.first().first().toString(),
                 QStringLiteral("Text that could not be saved was put back into \"chapter one\""));
    } else {
        // An ordinary save point has to pick up the unsaved chapter, although the editor may show
        // another one or be closed.
        CUiManager::instance()->saveChapter();
    }
    QCOMPARE(storedText(m_first), typed);
    QVERIFY(!chapter(m_first)->textUnsaved);
    QVERIFY(drainQueue());
    // Read only now, because the sign-in above may have brought another token than the one the
    // test began with.
    const QString token = CPublicManager::instance()->authorInfo.token;
    QCOMPARE(serviceText(*m_service, token, book()->bookId, chapter(m_first)->chapterId), typed);
    openBook();
    CBookVolumeController::instance()->setCurrentChapter(chapter(m_first));
    QTRY_COMPARE(shown(), chapter(m_first));
    QCOMPARE(edit()->toPlainText(), typed);
}

// A chapter the replay deletes for good from a tab in the background
// leaves its tab, and the directory, before its record goes.
void TestWritingWindowSaves::replayDeleteLeavesNoTabBehind()
{
    T_Chapter *extra = createChapter(book(), QStringLiteral("going"), 3);
    QVERIFY(extra);
    openBook();
    CBookVolumeController::instance()->setCurrentChapter(chapter(m_first));
    CUiManager::instance()->openCreationTab(book(), extra);
    CBookVolumeController::instance()->setCurrentChapter(extra);
    QTRY_COMPARE(shown(), extra);
    QTest::mouseClick(top()->tabs().at(0), Qt::LeftButton);
    QTRY_COMPARE(shown(), chapter(m_first));
    // Kept for its address alone: after the delete it is compared with the tabs' chapters and must
    // not be dereferenced.
    const T_Chapter *freed = extra;

    TC_Chapter_Delete request = replayedDelete(*extra);
    QVERIFY(CJobManager::instance()->chapter_delete_hard(request));
    QVERIFY(!book()->getChapter(request.custom.localChapterId));
    QCOMPARE(top()->visibleTabCount(), 1);
    for (const CTabButton *tab : top()->tabs())
        QVERIFY(tab->chapter() != freed);
    QCOMPARE(CBookVolumeController::instance()->currentChapter(), chapter(m_first));
    QCOMPARE(shown(), chapter(m_first));
}

// The editor lets go of the chapter before it is freed: its timer ticks on
// without it, and what the author typed into it is kept in a file.
void TestWritingWindowSaves::replayDeleteOfShownChapterKeepsTyping()
{
    T_Chapter *extra = createChapter(book(), QStringLiteral("going too"), 4);
    QVERIFY(extra);
    openBook();
    CBookVolumeController::instance()->setCurrentChapter(extra);
    QTRY_COMPARE(shown(), extra);
    typeInto(QStringLiteral("typed into a chapter deleted elsewhere"));
    const QString typed = edit()->toPlainText();
    // Worked out before the delete, since it needs the record that the delete frees.
    const QString kept = CChapterRecovery::filePath(CPublicManager::instance()->authorInfo.uid, *extra);

    TC_Chapter_Delete request = replayedDelete(*extra);
    QVERIFY(CJobManager::instance()->chapter_delete_hard(request));
    // No other chapter moves into the editor: it is empty and disabled, and no tab is left.
    QCOMPARE(shown(), nullptr);
    QVERIFY(!edit()->isEnabled());
    QCOMPARE(CBookVolumeController::instance()->currentChapter(), nullptr);
    QCOMPARE(top()->visibleTabCount(), 0);
    QCOMPARE(fileText(kept), typed);
    // A tick of the writing timer and a save point find no chapter.
    writingWindow()->getContentWidget()->onCreationTimer();
    CUiManager::instance()->saveChapter();
    QCOMPARE(shown(), nullptr);
}

void TestWritingWindowSaves::newChapterIsShown_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("toolbar") << QStringLiteral("toolbar");
    QTest::newRow("menu") << QStringLiteral("menu");
    // "split" is the value that reaches the last branch of the test, where the Return key makes
    // the new chapter.
    QTest::newRow("automatic split") << QStringLiteral("split");
}

// The new chapter is the one the author types into; deleting it moves the
// editor off it.
void TestWritingWindowSaves::newChapterIsShown()
{
    QFETCH(QString, path);
    CBookVolumeController *directory = CBookVolumeController::instance();
    directory->setCurrentChapter(chapter(m_first));
    QTRY_COMPARE(shown(), chapter(m_first));
    typeInto(QStringLiteral(" before the new chapter"));
    if (path == QLatin1String("toolbar")) {
        directory->createNewChapter();
    } else if (path == QLatin1String("menu")) {
        for (QAction *entry : directory->chapterMenu()->actions()) {
            // The entry is found by its exact caption. If none matches, nothing is triggered and
            // the wait for a new current chapter fails.
            if (entry->text() == QStringLiteral("Creater Chapter"))
                entry->trigger();
        }
    } else {
        // Turned on after the typing, so the Return key is the first key pressed with the
        // automatic split in force.
        conf().autoChapter = 1;
        conf().autoChapterNum = 5;
        QTest::keyClick(edit(), Qt::Key_Return);
    }
    QTRY_VERIFY(directory->currentChapter() && directory->currentChapter() != chapter(m_first));
    T_Chapter *made = directory->currentChapter();
    QTRY_COMPARE(shown(), made);
    // Making the new chapter has to store the old one's text; no save was asked for up to here.
    QVERIFY(storedText(m_first).contains(QStringLiteral(" before the new chapter")));
    typeInto(QStringLiteral("into the new one"));
    CUiManager::instance()->saveChapter();
    // Equality, not just containment: neither text of the old chapter nor the Return that split it
    // may end up in the new one.
    QCOMPARE(storedText(made->localId), QStringLiteral("into the new one"));

    directory->recycleChapter(made->localVolumeId, made->localId);
    QVERIFY(shown() != made);
    // Whichever chapter the directory moves to, the editor has to follow; both may also be without
    // one.
    QCOMPARE(shown(), directory->currentChapter());
}

// The shelf's tile, the status bar and a new reading of the books give the
// chapter's count by the one rule, whatever figure the service reports.
void TestWritingWindowSaves::shelfAndStatusBarCountAlike()
{
    CBookVolumeController::instance()->setCurrentChapter(chapter(m_first));
    QTRY_COMPARE(shown(), chapter(m_first));
    typeInto(QStringLiteral(" wind  and rain"));
    // The expected total is the editor's text of the first chapter plus the locally stored text of
    // the second. The status bar below shows the first chapter alone.
    const int words = T_Chapter::countWords(edit()->toPlainText()) + T_Chapter::countWords(storedText(m_second));
    const QLabel *status = writingWindow()->findChild<QLabel *>(QStringLiteral("lb_wordCount"));
    QTRY_COMPARE(status->text(), QString::number(T_Chapter::countWords(edit()->toPlainText())));
    // Another device's text of the second chapter, not fetched yet.
    m_service->withState([this](ServiceState &state) {
        // Changes the service's state only. The local row of the second chapter keeps its text, so
        // the longer one must not enter the count.
        state.edit(CPublicManager::instance()->authorInfo.uid, QStringLiteral("chapter"), chapter(m_second)->chapterId,
                   QJsonObject{{"content", QStringLiteral("a much longer text of another device")}});
    });
    QTest::mouseClick(top()->findChild<QPushButton *>(QStringLiteral("btn_creation_close")), Qt::LeftButton);
    // The reply gives the book the service's introduction, which is empty.
    book()->intro = QStringLiteral("not asked yet");
    TC_Books_Query query;
    query.custom.localBookId = m_localBookId;
    query.custom.bookId = book()->bookId;
    query.custom.jobType = WriteJob_BookInfo;
    query.bookId = book()->bookId;
    // The call returns before the reply is there. The placeholder introduction turning empty shows
    // that the reply has been applied, and only then are the counts worth comparing.
    QVERIFY(CBookJobManager::instance()->books_info(query));
    QTRY_VERIFY(book()->intro.isEmpty());

    Widget_Bookshelf *shelf = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Widget_Bookshelf *>(widget))
            shelf = found;
    }
    QVERIFY(shelf);
    // The tiles are built again after the reply, so a count taken over from the service would show
    // up here.
    shelf->reloadBookList();
    CBookListModel *tiles = shelf->getShelfContent()->bookList()->model();
    // Stays at -1 if the book has no tile, which fails the comparison, whereas 0 could be a real
    // count.
    int tileWords = -1;
    for (int row = 0; row < tiles->rowCount(); ++row) {
        const BookShelf_Book tile = tiles->data(tiles->index(row)).value<BookShelf_Book>();
        if (tile.localBookId == m_localBookId)
            tileWords = tile.wordCount;
    }
    QCOMPARE(tileWords, words);
    // Reads the books from the database again; book() then looks the new record up by its id.
    QVERIFY(CBookJobManager::instance()->loadBooks());
    QCOMPARE(book()->wordNum, words);
}

// The 4 matches the values quitInChild() passes: author, book, chapter and text. Another argument
// has to be added there, here and in runChild() together.
QUILLORY_TEST_MAIN_WITH_CHILD(TestWritingWindowSaves, runChild, 4)
#include "tst_writingwindowsaves.moc"
