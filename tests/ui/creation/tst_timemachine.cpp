/*
 * Stores old versions of a chapter straight into the database, opens the time machine over them
 * and compares its panes, its list and the outcome of a restore with the stored rows, the chapter
 * object and the editor. Each test starts from a fresh book of two chapters in an open writing
 * window: shown() is the one in the editor, other() the one that is not. One test goes through the
 * chapter menu, while the others build the dialog directly. cleanup() drops the trigger that one
 * test adds, then closes the fixture.
 */
#include <QAction>
#include <QHoverEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "testmain.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/creation/sub/dialog_timemachine.h"
#include "ui/creation/sub/widget_comparehint.h"
#include "ui/creation/widget_creation.h"
#include "volume/cbookvolumecontroller.h"
#include "writingwindow_fixture.h"

// The time machine over a real database and the real writing window: the
// versions it lists, the diff it draws and the restore that loses no text.

namespace {
// The time of the newest version in each test that stores any. Older ones count back from it in
// steps of 60 seconds, so the expected order and labels do not depend on the clock.
constexpr int kNewest = 1700000000;

QString versionText(int n)
{
    return QStringLiteral("version %1").arg(n);
}

// The text goes into the statement as an SQL literal, so each single quote is doubled first. The
// count is taken from the text as given: "it's" is stored with 4, not with the 5 of its quoted
// form.
bool storeVersion(const T_Chapter *chapter, const QString &text, int createTime)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return bookjob::insertRow(QStringLiteral("insert into tb_contentblade(uid,localBookId,localChapterId,bookId,"
                                             "chapterId,content,wordCount,createTime) values(%1,%2,%3,0,0,'%4',%5,%6)")
                                  .arg(bookjob::kAuthor)
                                  .arg(chapter->localBookId)
                                  .arg(chapter->localId)
                                  .arg(quoted)
                                  .arg(text.size())
                                  .arg(createTime))
        > 0;
}

// Version n was stored n minutes before the newest, so 0 is the newest.
bool storeVersions(const T_Chapter *chapter, int count)
{
    // Version 2, for example, gets kNewest - 120. The first insert that fails ends the loop, and
    // the caller's QVERIFY reports it.
    for (int n = 0; n < count; ++n) {
        if (!storeVersion(chapter, versionText(n), kNewest - 60 * n))
            return false;
    }
    return true;
}

// Ordered by rowid and not by createTime, so last() is the row added last. The restore test uses
// that to find the version the dialog itself has stored.
QStringList storedVersions(int localChapterId)
{
    QStringList texts;
    QSqlQuery query;
    query.exec(QStringLiteral("select content from tb_contentblade where localChapterId = %1 order by rowid")
                   .arg(localChapterId));
    while (query.next())
        texts.append(query.value(0).toString());
    return texts;
}

// Reads the table and not the chapter object, so a test can tell a stored text from one changed
// only in memory.
QString storedText(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(localChapterId))
        .toString();
}

template <typename T>
T *child(const QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

// visualRect() is in the viewport's coordinates, so the click goes to the viewport and not to the
// list. The row has to be in view for its centre to be hit.
void clickRow(Dialog_TimeMachine &dialog, int row)
{
    auto *list = child<QListView>(&dialog, "listView");
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

// Sends the event straight to the widget, so the result does not depend on where the real pointer
// stands.
void hover(QWidget *widget, QEvent::Type type)
{
    QHoverEvent event(type, QPointF(2, 2), QPointF(-1, -1));
    QApplication::sendEvent(widget, &event);
}

// Looks through the labels of all top-level windows, so the caller need not know which window
// carries the message. A label with the right text that is hidden does not count.
bool toastShows(const QString &text)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (const QLabel *label : window->findChildren<QLabel *>()) {
            if (label->text() == text && label->isVisible())
                return true;
        }
    }
    return false;
}
}

class TestTimeMachine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listsNewestFirst_data();
    void listsNewestFirst();
    void noVersionsShowsEmptyPage();
    void diffMarksChanges_data();
    void diffMarksChanges();
    void markupReadsBackExactly();
    void restorePutsVersionBack_data();
    void restorePutsVersionBack();
    void refusedRestoreKeepsText();
    void hintShowsWhileHovered();

private:
    // Null until the window has taken up a chapter; init() waits for that, so the tests can use it
    // without checking.
    T_Chapter *shown() const { return f.creation()->getContentWidget()->getChapter(); }
    Creation_TextEdit *edit() const { return f.creation()->getContentWidget()->getTextEdit(); }
    // A chapter of the book that the editor does not show.
    T_Chapter *other() const { return f.chapter(shown() == f.chapter(1) ? 2 : 1); }

    WritingWindowFixture f;
};

void TestTimeMachine::initTestCase()
{
    QVERIFY(f.start());
}

// Two chapters are the least that give both a chapter in the editor and one outside it.
void TestTimeMachine::init()
{
    QVERIFY(f.reset(2));
    QVERIFY(f.open(f.book));
    QTRY_VERIFY(shown());
}

void TestTimeMachine::cleanup()
{
    // Goes first, while the database is still open. "if exists" is needed because only
    // refusedRestoreKeepsText() creates the trigger.
    dbtest::exec(QStringLiteral("drop trigger if exists refuseChapterText"));
    f.finish();
}

void TestTimeMachine::listsNewestFirst_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("count");
    // One version more than the list takes: 31 are stored and 30 listed. A clicked value of -1
    // means no click, and the label then counts from the first row.
    QTest::newRow("31 stored, opened") << 31 << -1 << 30 << QStringLiteral("Version List(1/30)");
    // Rows count from 0 and the label from 1, so row 2 of 12 reads 3/12.
    QTest::newRow("third of 12 clicked") << 12 << 2 << 12 << QStringLiteral("Version List(3/12)");
}

// Through the chapter menu, as the author opens it.
void TestTimeMachine::listsNewestFirst()
{
    QFETCH(int, stored);
    QFETCH(int, clicked);
    QFETCH(int, listed);
    QFETCH(QString, count);
    T_Chapter *chapter = shown();
    QVERIFY(storeVersions(chapter, stored));
    CBookVolumeController *directory = CBookVolumeController::instance();
    // Tells the directory which chapter the menu is for; this has to be set before an entry is
    // triggered.
    directory->setMenuContext(chapter->localVolumeId, chapter->localId, 0, 0);
    QStringList rows;
    QString label;
    QString versionPane;
    // Arranged before the entry is triggered. The lambda reads the open dialog, leaves what it
    // found in the locals above and closes the dialog through its title bar, so the comparisons
    // run after it has gone.
    answerModal<Dialog_TimeMachine>([&](Dialog_TimeMachine *dialog) {
        if (clicked >= 0)
            clickRow(*dialog, clicked);
        rows = qobject_cast<QStringListModel *>(child<QListView>(dialog, "listView")->model())->stringList();
        label = child<QLabel>(dialog, "labelCount")->text();
        versionPane = child<QTextBrowser>(dialog, "text_blade_content")->toPlainText();
        emit dialog->findChild<CBaseTitleBar *>()->sig_close();
    });
    for (QAction *entry : directory->chapterMenu()->actions()) {
        if (entry->text() == QStringLiteral("Time Machine"))
            entry->trigger();
    }
    QCOMPARE(rows.size(), listed);
    QCOMPARE(rows.first(), timeToString(kNewest));
    QCOMPARE(rows.at(1), timeToString(kNewest - 60));
    QCOMPARE(label, count);
    // Without a click, clicked is -1 and qMax() turns it into 0: the dialog opens on the newest
    // version.
    QCOMPARE(versionPane, versionText(qMax(clicked, 0)));
}

// init() stores no versions, so the dialog opens on its other page with the explanation.
void TestTimeMachine::noVersionsShowsEmptyPage()
{
    Dialog_TimeMachine dialog(other(), f.creation());
    dialog.show();
    auto *pages = child<QStackedWidget>(&dialog, "stackedWidget");
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("page_2"));
    QVERIFY(child<QLabel>(&dialog, "labelExplain")->isVisible());
}

// Red marks what the version had and the present text lacks, blue what has come since. Each row
// changes whole lines in one direction only, so at most one colour is expected.
void TestTimeMachine::diffMarksChanges_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("present");
    QTest::addColumn<bool>("red");
    QTest::addColumn<bool>("blue");
    const QString text = QStringLiteral("雨下了一整夜。\n天亮了。");
    QTest::newRow("equal") << text << text << false << false;
    QTest::newRow("added since") << text << text + QStringLiteral("\n他回来了。") << false << true;
    QTest::newRow("deleted since") << text << QStringLiteral("天亮了。") << true << false;
}

void TestTimeMachine::diffMarksChanges()
{
    QFETCH(QString, version);
    QFETCH(QString, present);
    QFETCH(bool, red);
    QFETCH(bool, blue);
    T_Chapter *chapter = other();
    QVERIFY(CJobManager::instance()->chapterContent(chapter));
    // Changed in the chapter object only, not in the database: the dialog has to compare the
    // version with the text in memory.
    chapter->content = present;
    QVERIFY(storeVersion(chapter, version, kNewest));
    Dialog_TimeMachine dialog(chapter, f.creation());
    dialog.show();
    // Lower case on both sides, so the spelling of the colours in the HTML does not matter.
    const QString diff = child<QTextBrowser>(&dialog, "text_blade_current_content")->toHtml().toLower();
    QCOMPARE(diff.contains(QStringLiteral("#ff0000")), red);
    QCOMPARE(diff.contains(QStringLiteral("#1e90ff")), blue);
    // Every line after the first begins with the indent that stands for its break.
    const QTextDocument *document = child<QTextBrowser>(&dialog, "text_blade_current_content")->document();
    // One block in all: line breaks are drawn as line separators followed by four no-break spaces,
    // not as new paragraphs. This holds for "deleted since" as well, where the present text is a
    // single line, because the deleted line is still drawn.
    QCOMPARE(document->blockCount(), 1);
    QVERIFY(document->toRawText().contains(QChar(QChar::LineSeparator) + QString(4, QChar(0x00A0))));
}

// The author's text is text, never markup: in both panes and the diff.
void TestTimeMachine::markupReadsBackExactly()
{
    // Holds a tag, an entity and bare angle brackets; the closing span added to the present text
    // could end the diff's own markup if it were not escaped. As text was only added, the diff's
    // plain text must equal the present text.
    const QString text = QStringLiteral("<b>&amp; 1 < 2 > 0");
    T_Chapter *chapter = other();
    QVERIFY(CJobManager::instance()->chapterContent(chapter));
    chapter->content = text + QStringLiteral("</span>");
    QVERIFY(storeVersion(chapter, text, kNewest));
    Dialog_TimeMachine dialog(chapter, f.creation());
    dialog.show();
    QCOMPARE(child<QTextBrowser>(&dialog, "text_blade_content")->toPlainText(), text);
    QCOMPARE(child<QTextBrowser>(&dialog, "text_blade_current_content")->toPlainText(),
             text + QStringLiteral("</span>"));
}

void TestTimeMachine::restorePutsVersionBack_data()
{
    QTest::addColumn<bool>("openInEditor");
    QTest::newRow("chapter in the editor") << true;
    QTest::newRow("another chapter") << false;
}

// The restored text is stored, counted and shown; the text it replaced is
// kept as the newest version; the book moves first on the shelf.
void TestTimeMachine::restorePutsVersionBack()
{
    QFETCH(bool, openInEditor);
    T_Chapter *chapter = openInEditor ? shown() : other();
    QVERIFY(CJobManager::instance()->chapterContent(chapter));
    const QString older = QStringLiteral("the older text\nof two lines");
    QVERIFY(storeVersion(chapter, older, kNewest - 60));
    QVERIFY(storeVersion(chapter, QStringLiteral("the newest text"), kNewest));
    // For the chapter in the editor this is replaced below by the text with the typed words, which
    // has to be what the restore keeps as a version.
    QString replaced = chapter->content;
    if (openInEditor) {
        edit()->moveCursor(QTextCursor::End);
        QTest::keyClicks(edit(), QStringLiteral(" typed on screen"));
        replaced = edit()->toPlainText();
    }
    const QString editorBefore = edit()->toPlainText();
    // Taken before the restore, so that the book's total can be checked as the restored chapter's
    // words plus the untouched chapter's.
    const int otherWords = (openInEditor ? other() : shown())->wordCount;
    T_Book *second = new T_Book;
    second->localId = 999999;
    // Put in front of the test's book, which would otherwise be first already and prove nothing
    // about moving up.
    f.store()->bookList.prepend(second);

    Dialog_TimeMachine dialog(chapter, f.creation());
    dialog.show();
    // Row 1 is the older text: the list goes by time, although that version was stored first.
    clickRow(dialog, 1);
    child<QPushButton>(&dialog, "btnRestore")->click();

    QCOMPARE(chapter->content, older);
    // The object and the table are checked one after the other, as either could have changed
    // without the other.
    QCOMPARE(storedText(chapter->localId), older);
    QCOMPARE(storedVersions(chapter->localId).last(), replaced);
    QCOMPARE(f.book->wordNum, chapter->wordCount + otherWords);
    QCOMPARE(f.store()->bookList.first(), f.book);
    // Present text and chosen version are now the same, so the diff must have no colour left.
    QVERIFY(!child<QTextBrowser>(&dialog, "text_blade_current_content")->toHtml().contains(QStringLiteral("color:")));
    // The editor may take the text up a little later, hence the retry. With the other chapter
    // restored, the editor must still show what it had before.
    if (openInEditor)
        QTRY_COMPARE(edit()->toPlainText(), older);
    else
        QCOMPARE(edit()->toPlainText(), editorBefore);
    // The list holds a plain pointer, so the book is taken out before it is deleted.
    f.store()->bookList.removeOne(second);
    delete second;
}

void TestTimeMachine::refusedRestoreKeepsText()
{
    T_Chapter *chapter = other();
    QVERIFY(CJobManager::instance()->chapterContent(chapter));
    const QString present = chapter->content;
    QVERIFY(storeVersion(chapter, QStringLiteral("an old text"), kNewest));
    // Makes the database refuse each update of a chapter's content while other columns can still
    // be written, so the restore fails at the text itself.
    QVERIFY(dbtest::exec(QStringLiteral("create trigger refuseChapterText before update of content on tb_chapter "
                                        "begin select raise(abort, 'disk full'); end")));
    Dialog_TimeMachine dialog(chapter, f.creation());
    dialog.show();
    // No row is clicked first: the dialog starts on the newest version, here the only one.
    child<QPushButton>(&dialog, "btnRestore")->click();
    // Both copies have to keep the old text; a chapter changed only in memory would no longer
    // match its row.
    QCOMPARE(chapter->content, present);
    QCOMPARE(storedText(chapter->localId), present);
    QVERIFY(toastShows(QStringLiteral("The version could not be restored.")));
}

void TestTimeMachine::hintShowsWhileHovered()
{
    QVERIFY(storeVersions(other(), 1));
    Dialog_TimeMachine dialog(other(), f.creation());
    dialog.show();
    auto *tips = child<QPushButton>(&dialog, "btnTips");
    auto *hint = dialog.findChild<Widget_CompareHint *>();
    // The hint exists from the start and is only shown and hidden.
    QVERIFY(!hint->isVisible());
    hover(tips, QEvent::HoverEnter);
    QVERIFY(hint->isVisible());
    // Compared in screen coordinates. The right edge of a rect is its last pixel, so a button 20
    // wide at x 100 ends at 119 and the hint begins at 125.
    QCOMPARE(hint->geometry().bottomLeft().x(), tips->mapToGlobal(tips->rect().topRight()).x() + 6);
    hover(tips, QEvent::HoverLeave);
    QVERIFY(!hint->isVisible());
}

QUILLORY_TEST_MAIN(TestTimeMachine)
#include "tst_timemachine.moc"
