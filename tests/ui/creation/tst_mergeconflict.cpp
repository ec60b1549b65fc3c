/*
 * Creates a real conflict between a local chapter and the copy held by a loopback service, then
 * checks how the merge dialog compares the two texts and what a choice changes. The dialog tests
 * feed the cloud text by emitting sig_ChapterConflictContent themselves; the last two go through
 * the writing window, the database and the job queue. One service lives for the whole class, while
 * init() clears the tables and signs in a new author before each test. Answers to a modal dialog
 * have to be set up before the step that opens it.
 */
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

#include "../../manager/syncauthorfixture.h"
#include "authorsession.h"
#include "manager/csyndatamanager.h"
#include "modalanswer.h"
#include "testmain.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/creation/mergeconflictdlg.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"

using namespace scenario;
using namespace authorsession;

// The merge of a chapter the service answered with a conflict: the
// comparison as the author reads it, and the choice stored through the real
// writing window, job queue and local service.

namespace {
// The marks expected in the local pane: blue for text only the local version has, red for text
// only the cloud version has.
const QColor kBlue(0x1E, 0x90, 0xFF);
const QColor kRed(0xFF, 0x00, 0x00);

QTextEdit *pane(MergeConflictDlg *dialog, const char *name)
{
    return dialog->findChild<QTextEdit *>(QLatin1String(name));
}

QPushButton *button(MergeConflictDlg *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// The text of the pane drawn in that colour, in order.
QString textIn(QTextEdit *edit, const QColor &colour)
{
    // Fragments are joined without anything between them, so a paragraph boundary leaves no trace
    // in the result. A line separator within a paragraph is part of its fragment and is kept.
    QString text;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The colour must match exactly; a neighbouring shade counts as unmarked.
            if (fragment.charFormat().foreground().color() == colour)
                text += fragment.text();
        }
    }
    return text;
}

bool hasColour(QTextEdit *edit)
{
    return !textIn(edit, kBlue).isEmpty() || !textIn(edit, kRed).isEmpty();
}

// Answers the next merge dialog from inside its modal loop, once the cloud
// text has come over loopback.
void answerMerge(const std::function<void(MergeConflictDlg *)> &answer)
{
    // The answer is copied into the handler because it runs after this function has returned. What
    // the caller's lambda holds by reference must therefore live until the dialog has been
    // answered.
    answerModal<MergeConflictDlg>([answer](MergeConflictDlg *dialog) {
        // The button is disabled until the cloud text is in, so its being enabled is the sign to
        // go on.
        QTest::qWaitFor([dialog] { return button(dialog, "btnUseServer")->isEnabled(); }, 30000);
        answer(dialog);
    });
}
}

class TestMergeConflict : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void comparison_data();
    void comparison();
    void markupReadsBackAsWritten();
    void onlyItsOwnChapterBuildsTheComparison();
    void noChoiceBeforeTheCloudText();
    void choiceAnswersTheChosenText_data();
    void choiceAnswersTheChosenText();
    void authorTakesTheCloudVersion();
    void refusedWriteKeepsTheConflictAndAsksAgain();

private:
    // The service holds another machine's text, the author's older edit
    // comes back as a conflict.
    void makeConflict(const QString &theirs, const QString &mine);
    void openWindowOn(T_Chapter *chapter);
    // Read at each call, since every init() signs in another author.
    QString token() const { return CPublicManager::instance()->authorInfo.token; }
    // Reads the row in the database and not the chapter in memory, so that the tests can check the
    // two separately.
    QString storedConflict() const
    {
        return dbtest::scalar(QStringLiteral("select conflict from tb_chapter where localId = %1").arg(m_chapter->localId))
            .toString();
    }

    // Declared before the service so that it is destroyed after it: the service's state file lies
    // in this directory.
    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    // Counts the sign-ins, to give each test and each data row an author of its own at the shared
    // service.
    int m_authors = 0;
    qint64 m_uid = 0;
    // Both pointers are set anew by init() from the book made at sign-in; this class does not
    // delete them.
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
};

void TestMergeConflict::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(TestEnvironment::loadTranslation());
    m_service = startLocalService(m_dir.filePath(QStringLiteral("state.db")));
    QVERIFY(m_service);
}

// The author signs out as the window manager does it: the writing window
// goes before the next author's books are read.
void TestMergeConflict::cleanup()
{
    CUiManager::instance()->showLoginWindow();
    // Carries out pending deleteLater() calls at once. Without it the closed window's objects
    // could live on until the event loop of a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMergeConflict::init()
{
    // Requests of the test before must have ended first, or their answers could arrive while the
    // author is signed out and the tables are cleared.
    QVERIFY(QTest::qWaitFor([] { return bookjob::startedRequests() == 0; }, 30000));
    CJobManager::instance()->logout();
    QVERIFY(dbtest::clearBookTables());
    QVERIFY(dbtest::clearTables({QStringLiteral("tb_job")}));
    // The counter is raised first and padded to four digits: the first number ends in 0001, the
    // second in 0002.
    const QString phone = QStringLiteral("1390004%1").arg(++m_authors, 4, 10, QLatin1Char('0'));
    TwoChapterBook made;
    QVERIFY(signInWithTwoChapters(*m_service, phone, QStringLiteral("merge book"), &made));
    m_uid = CPublicManager::instance()->authorInfo.uid;
    m_book = made.book;
    m_chapter = made.first;
}

void TestMergeConflict::makeConflict(const QString &theirs, const QString &mine)
{
    // The service's text changes first. The local edit sent afterwards then meets a text it was
    // not based on, which is what makes the conflict.
    m_service->withState([&](ServiceState &state) {
        QCOMPARE(state.edit(m_uid, QStringLiteral("chapter"), m_chapter->chapterId, {{"content", theirs}}).code, 200);
    });
    QVERIFY(editText(m_chapter, mine, 1700000600, true));
    QVERIFY(drainQueue());
    // An empty queue is not enough: the replay has to be over before the flag is read.
    QVERIFY(QTest::qWaitFor([] { return !CSynDataManager::getInstance()->isReplaying(); }, 30000));
    // The starting point the callers rely on: the chapter is flagged in memory before a window
    // opens on it.
    QCOMPARE(m_chapter->conflict, 1);
}

void TestMergeConflict::openWindowOn(T_Chapter *chapter)
{
    // Set before openCreation(), so the book already names this chapter as its last edited one
    // when the window opens.
    m_book->lastEditChapterId = chapter->localId;
    CUiManager::instance()->openCreation(m_book);
    QVERIFY(writingWindow());
    CUiManager::instance()->showCreationChapter(m_book, chapter);
}

// The blue and red columns hold what the local pane must show in each colour; an empty one means
// that no text may have it.
void TestMergeConflict::comparison_data()
{
    QTest::addColumn<QString>("cloud");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("blue");
    QTest::addColumn<QString>("red");
    QTest::newRow("equal texts") << "雨下了一夜。" << "雨下了一夜。" << "" << "";
    QTest::newRow("sentence only local") << "雨下了一夜。" << "雨下了一夜。风也停了。" << "风也停了。" << "";
    QTest::newRow("sentence only cloud") << "雨下了一夜。天亮了。" << "雨下了一夜。" << "" << "天亮了。";
}

void TestMergeConflict::comparison()
{
    QFETCH(QString, cloud);
    QFETCH(QString, local);
    QFETCH(QString, blue);
    QFETCH(QString, red);
    m_chapter->content = local;
    MergeConflictDlg dialog;
    QVERIFY(dialog.setMergeChapter(m_book, m_chapter));
    // Emitted by hand in place of an answer from the service. The checks follow without a wait, so
    // the panes must be filled by the time the signal returns.
    emit CUiManager::instance()->sig_ChapterConflictContent(m_chapter, cloud);
    QCOMPARE(textIn(pane(&dialog, "textEditLocal"), kBlue), blue);
    QCOMPARE(textIn(pane(&dialog, "textEditLocal"), kRed), red);
    // Missing sentences are shown in red in the local pane; the cloud pane stays plain text
    // without either mark.
    QVERIFY(!hasColour(pane(&dialog, "textEditServer")));
    QCOMPARE(pane(&dialog, "textEditServer")->toPlainText(), cloud);
    // Holds for the row of equal texts alone: the whole text comes back in one span without a
    // colour.
    if (blue.isEmpty() && red.isEmpty())
        QCOMPARE(CUiManager::diffMarkup(cloud, local), "<span>" + cloud + "</span>");
}

// Markup characters of the author's text are text; a line break inside the
// comparison is a break and four spaces within one paragraph.
void TestMergeConflict::markupReadsBackAsWritten()
{
    m_chapter->content = QStringLiteral("<b>粗体</b>\n&amp;");
    MergeConflictDlg dialog;
    dialog.setMergeChapter(m_book, m_chapter);
    emit CUiManager::instance()->sig_ChapterConflictContent(m_chapter, QStringLiteral("<b>粗体</b>&amp;"));
    QTextEdit *local = pane(&dialog, "textEditLocal");
    // The break must not open a second paragraph.
    QCOMPARE(local->document()->blockCount(), 1);
    const QString nbsp(4, QChar(0x00A0));
    // toRawText() keeps the line separator and the no-break spaces, where toPlainText() would turn
    // them into a newline and ordinary spaces and hide the difference.
    QCOMPARE(local->document()->toRawText(), QStringLiteral("<b>粗体</b>") + QChar(QChar::LineSeparator) + nbsp
                                                 + QStringLiteral("&amp;"));
    // The two texts differ in the break alone, so blue holds five characters: the separator and
    // its four spaces.
    QCOMPARE(textIn(local, kBlue), QChar(QChar::LineSeparator) + nbsp);
    // The entity stays the five characters the author typed and is not read as a single ampersand.
    QCOMPARE(pane(&dialog, "textEditServer")->toPlainText(), QStringLiteral("<b>粗体</b>&amp;"));
}

void TestMergeConflict::onlyItsOwnChapterBuildsTheComparison()
{
    m_chapter->content = QStringLiteral("本章");
    MergeConflictDlg dialog;
    dialog.setMergeChapter(m_book, m_chapter);
    // Whatever the pane says while it waits is remembered, so the test does not depend on the
    // wording.
    const QString waiting = pane(&dialog, "textEditServer")->toPlainText();
    // The second of the two chapters made at sign-in, expected under the next local id; the check
    // below stops the test if it is not there.
    T_Chapter *other = m_book->getChapter(m_chapter->localId + 1);
    QVERIFY(other);
    emit CUiManager::instance()->sig_ChapterConflictContent(other, QStringLiteral("别的章节的云端正文"));
    // A signal without a chapter must be ignored just like one for another chapter.
    emit CUiManager::instance()->sig_ChapterConflictContent(nullptr, QStringLiteral("无主正文"));
    QCOMPARE(pane(&dialog, "textEditServer")->toPlainText(), waiting);
    QVERIFY(!button(&dialog, "btnUseServer")->isEnabled());
    QVERIFY(!button(&dialog, "btnUseLocal")->isEnabled());
}

void TestMergeConflict::noChoiceBeforeTheCloudText()
{
    MergeConflictDlg dialog;
    dialog.setMergeChapter(m_book, m_chapter);
    dialog.show();
    QTest::mouseClick(button(&dialog, "btnUseServer"), Qt::LeftButton);
    QTest::mouseClick(button(&dialog, "btnUseLocal"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // A new QDialog already has the result Rejected, so this shows only that nothing accepted it;
    // that it was not closed is what the visibility check above proves.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.mergedText().isEmpty());

    // Without a signed-in author setMergeChapter() must answer false and the pane must say why.
    // The next init() signs in again.
    CJobManager::instance()->logout();
    MergeConflictDlg signedOut;
    QVERIFY(!signedOut.setMergeChapter(m_book, m_chapter));
    QCOMPARE(pane(&signedOut, "textEditServer")->toPlainText(), MergeConflictDlg::tr("The cloud version of this chapter cannot be fetched."));
}

void TestMergeConflict::choiceAnswersTheChosenText_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("cloud") << "btnUseServer" << "云端";
    QTest::newRow("local") << "btnUseLocal" << "本地";
}

void TestMergeConflict::choiceAnswersTheChosenText()
{
    QFETCH(QString, buttonName);
    QFETCH(QString, chosen);
    m_chapter->content = QStringLiteral("本地");
    MergeConflictDlg dialog;
    dialog.setMergeChapter(m_book, m_chapter);
    emit CUiManager::instance()->sig_ChapterConflictContent(m_chapter, QStringLiteral("云端"));
    dialog.show();
    // The temporary byte array lives to the end of the full expression, so the name stays valid
    // during the lookup.
    QTest::mouseClick(button(&dialog, buttonName.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The dialog is only hidden once accepted, not destroyed, so the chosen text can still be read
    // from it.
    QCOMPARE(dialog.mergedText(), chosen);
}

// As the author meets it: the chapter shown, the dialog with the cloud text
// fetched over loopback, the cloud version taken.
void TestMergeConflict::authorTakesTheCloudVersion()
{
    const QString theirs = QStringLiteral("另一台电脑写的版本");
    makeConflict(theirs, QStringLiteral("我这台电脑的旧版本"));
    // Filled inside the dialog's modal loop and compared afterwards, when the dialog may already
    // be gone.
    QString shownCloud;
    // Set up before the window opens, because the dialog then runs its own loop and the test could
    // not reach it any more.
    answerMerge([&](MergeConflictDlg *dialog) {
        shownCloud = pane(dialog, "textEditServer")->toPlainText();
        QTest::mouseClick(button(dialog, "btnUseServer"), Qt::LeftButton);
    });
    openWindowOn(m_chapter);

    // The cleared flag is the sign that the choice has been taken over; the checks below then
    // follow the text through the pane, the database, the editor and the service.
    QTRY_COMPARE_WITH_TIMEOUT(m_chapter->conflict, 0, 30000);
    QCOMPARE(shownCloud, theirs);
    QCOMPARE(storedText(m_chapter->localId), theirs);
    QCOMPARE(storedConflict(), QStringLiteral("0"));
    QCOMPARE(writingWindow()->getChapterText(), theirs);
    // The service learns of the choice through the job queue, so the queue is emptied before its
    // text is compared.
    QVERIFY(drainQueue());
    QCOMPARE(serviceText(*m_service, token(), m_book->bookId, m_chapter->chapterId), theirs);
}

// The database refuses the choice: the toast, the flag and the author's
// text stay, and the dialog comes again; closing it by its title bar keeps
// everything.
void TestMergeConflict::refusedWriteKeepsTheConflictAndAsksAgain()
{
    const QString mine = QStringLiteral("作者自己的版本");
    makeConflict(QStringLiteral("云端的版本"), mine);
    QStringList errors;
    QMetaObject::Connection told = connect(CUiManager::instance(), &CUiManager::sig_tipsShown, this,
                                           [&](const QString &text, int kind, int) {
                                               // Only tips of kind 0 are collected; others would
                                               // disturb the exact comparison below.
                                               if (kind == 0)
                                                   errors << text;
                                           });
    bool askedAgain = false;
    answerMerge([&](MergeConflictDlg *dialog) {
        // SQLite then refuses changes but still answers reads. It is switched on only now, with
        // the cloud text already there, so that nothing but the storing of the choice is refused.
        dbtest::exec(QStringLiteral("pragma query_only = 1"));
        QTest::mouseClick(button(dialog, "btnUseServer"), Qt::LeftButton);
        // The answer for the second dialog is set up from within the first, so that it is waiting
        // when the question comes again.
        answerMerge([&](MergeConflictDlg *again) {
            // Writing is allowed again before anything is checked, as the next init() has to clear
            // the tables.
            dbtest::exec(QStringLiteral("pragma query_only = 0"));
            askedAgain = true;
            emit again->findChild<CBaseTitleBar *>()->sig_close();
        });
    });
    openWindowOn(m_chapter);

    QTRY_VERIFY_WITH_TIMEOUT(askedAgain, 30000);
    // askedAgain is set before the title bar closes the second dialog, so its end is waited for
    // separately.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    disconnect(told);
    // Exactly one message: the refused choice reports itself once and closing the second dialog
    // adds nothing.
    QCOMPARE(errors, QStringList{Widget_Creation::tr("The chosen version could not be saved; the conflict stays")});
    QCOMPARE(m_chapter->conflict, 1);
    QCOMPARE(m_chapter->content, mine);
    QCOMPARE(storedText(m_chapter->localId), mine);
    QCOMPARE(storedConflict(), QStringLiteral("1"));
    QCOMPARE(writingWindow()->getChapterText(), mine);
    // A choice that could not be stored must not leave a job that would send it to the service.
    QVERIFY(bookjob::jobRows().isEmpty());
}

QUILLORY_TEST_MAIN(TestMergeConflict)
#include "tst_mergeconflict.moc"
