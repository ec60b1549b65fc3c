/*
 * Drives the search dialog through its own widgets and checks the outcome in the view, in the
 * loaded records and in the database. Before each test a fresh book is written to SQLite and
 * loaded; a test then opens the dialog for a chosen open chapter, sets scope and text, clicks, and
 * compares. Data-driven tests take their inputs and expected results from the slot of the same
 * name ending in _data. The dialog must be opened before its form is touched, and it is destroyed
 * after each test, before the next book replaces the old one. The last test runs the dialog from a
 * real editor with a hand-stepped clock.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/helpers.h"
#include "manager/cjobmanager.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "testenvironment.h"
#include "testmain.h"
#include "ui/creation/booksearch/booksearchdlg.h"
#include "ui/creation/booksearch/booksearchform.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/sub/chapterlistitem.h"
#include "ui/creation/widget_creation_content.h"

using namespace bookjob;

// Find and replace over a real SQLite book of two volumes: the first holds
// chapters 1 to 3 and is the open chapter's volume, the second chapter 4.
// After each step the chapter and job rows are read back.

namespace {

// Global because the clock is handed over as a plain function pointer, which can carry no state.
// It moves only where a test increments it.
qint64 testClock = 1000000;
qint64 steppedClock() { return testClock; }

// Entry i becomes chapter i + 1, and the tests use 1 to 4 as local ids too. Expected match ends
// are offsets into these strings, so changing a text means recounting them: "ab" in "abab ab"
// starts at 0, 2 and 5 and so ends at 2, 4 and 7.
const char *const kTexts[] = {"abab ab", "aaaa", "abc Abc abc", "xyz abab"};
const QString kSeparator = QStringLiteral("ㆍ");
const QColor kCurrent(QStringLiteral("#FCA315"));
const QColor kOther(QStringLiteral("#FFDEAA"));

// Reads the row itself, not the loaded T_Chapter, so a change that was made in memory but not
// saved shows up as a difference.
QString storedText(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(localChapterId))
        .toString();
}

int storedWords(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select wordCount from tb_chapter where localId = %1").arg(localChapterId))
        .toInt();
}

// Gives one entry for each job row of the type, so two jobs for the same chapter appear as a
// repeated id instead of being hidden.
QList<int> edits(int jobType = WriteJob_ChapterEdit)
{
    QList<int> chapters;
    for (const T_JobData &row : jobRows()) {
        if (row.jobType == jobType)
            chapters << row.localChapterId;
    }
    return chapters;
}

// The background of the character just before end.
QColor backgroundAt(QTextEdit *view, int end)
{
    // With nothing selected, charFormat() describes the character before the cursor. That lets the
    // tests pass a match's end offset directly, without subtracting one.
    QTextCursor cursor(view->document());
    cursor.setPosition(end);
    return cursor.charFormat().background().color();
}

// No highlight, or the cleared one, at the character just before end.
bool unmarked(QTextEdit *view, int end)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(end);
    const QBrush background = cursor.charFormat().background();
    return background.style() == Qt::NoBrush || background.color().alpha() == 0;
}

}

// Holds the loaded book and the dialog under test. Qt Test runs init() and cleanup() around each
// test and each data row, so rows can change chapters without affecting one another.
class TestBookSearch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsAndHighlights_data();
    void listsAndHighlights();
    void pickingARowShowsItsChapter();
    void steps_data();
    void steps();
    void replaces_data();
    void replaces();
    void searchFieldKeys_data();
    void searchFieldKeys();
    void enterClicksNothing();
    void replaceAllWithoutSearchText();
    void bookWithoutOpenChapter();
    void savesMergeOnePerChapter();
    void conflictedChapterStaysLocal();
    void refusedSaveRestoresStoredText();
    void renameEditsChapterNameAlone_data();
    void renameEditsChapterNameAlone();
    void refusedRenameKeepsName();
    void replacementSurvivesEditorIdleSave();

private:
    // Looks the record up on each call, so the checks see the instance the manager currently
    // holds.
    T_Chapter *chapter(int localId) const { return CPublicManager::instance()->getChapter(m_book->localId, localId); }
    // Dereferences the dialog, so openDialog() or an explicit reset with a new dialog has to come
    // first.
    BookSearchForm &ui() const { return *m_dialog->form(); }
    void openDialog(T_Chapter *open);
    void search(const QString &text, bool wholeBook);
    QStringList titles() const;

    T_Book *m_book = nullptr;
    // Owned here so that cleanup() can destroy it even when a test returned early on a failed
    // check.
    std::unique_ptr<BookSearchDlg> m_dialog;
};

void TestBookSearch::initTestCase()
{
    setServerClock(&steppedClock);
    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(TestEnvironment::loadTranslation());
}

void TestBookSearch::init()
{
    // A failed check in init() makes Qt Test skip the test function, so no test runs on a
    // half-built book.
    QVERIFY(resetBooks());
    const int book = insertBook(0);
    const int first = insertVolume(book, 0, 1);
    const int second = insertVolume(book, 0, 2);
    for (int i = 0; i < 4; ++i) {
        // Insertion order fixes the numbering: i = 0, 1, 2 go to the first volume as chapters 1 to
        // 3, i = 3 to the second as chapter 4.
        const int localId = insertChapter(book, i < 3 ? first : second, 0, i + 1);
        QVERIFY(localId > 0);
        const QString text = QLatin1String(kTexts[i]);
        // The text goes into the statement as a literal, and the later arg() calls scan the result
        // again. Texts in kTexts must therefore contain no apostrophe and no percent marker.
        QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set content = '%1', wordCount = %2 where localId = %3")
                                 .arg(text)
                                 .arg(T_Chapter::countWords(text))
                                 .arg(localId)));
    }
    // The book is loaded after the updates, so what is read from here on comes from the finished
    // rows.
    m_book = loadBook(book);
    QVERIFY(m_book);
    QVERIFY(CJobManager::instance()->chapterList(m_book));
    QCOMPARE(m_book->chapters.size(), 4);
    // These are statics of the editor class and outlive a single editor. Resetting them keeps the
    // idle-save test independent of what ran before it.
    Widget_Creation_Content::s_activeSeconds = 0;
    Widget_Creation_Content::s_idleSaved = false;
}

void TestBookSearch::cleanup()
{
    m_dialog.reset();
    // A failed check returns from the test at once, which may leave the database refusing writes.
    // Lifting that here lets the next init() insert its rows; refusedRenameKeepsName() relies on
    // it even when it passes.
    QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = 0")));
}

void TestBookSearch::openDialog(T_Chapter *open)
{
    m_dialog.reset(new BookSearchDlg);
    m_dialog->setBook(m_book, open);
    m_dialog->show();
    // Later mouse clicks aim at row rectangles, which need a window that is laid out and on
    // screen. A failure here returns only from this helper, not from the calling test.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

void TestBookSearch::search(const QString &text, bool wholeBook)
{
    (wholeBook ? ui().btnBook : ui().btnVolumn)->click();
    // Set after the scope button, so the new text is searched in the final scope. setText() with
    // the text already in the field emits no change; a second call with the same text depends on
    // the scope click alone to refresh the list.
    ui().lineEditSearch->setText(text);
}

QStringList TestBookSearch::titles() const
{
    QStringList found;
    // Collects the row texts in model order, so comparisons cover the order of the hits as well as
    // their names.
    QAbstractItemModel *model = ui().listView->model();
    for (int row = 0; row < model->rowCount(); ++row)
        found << model->index(row, 0).data().value<T_ChapterListItem>().text;
    return found;
}

void TestBookSearch::listsAndHighlights_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wholeBook");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QList<int>>("ends");
    // Searching the whole book puts the volume name and separator before each chapter name;
    // searching one volume shows the chapter name alone.
    const QString v1 = QStringLiteral("volume 1") + kSeparator;
    const QString v2 = QStringLiteral("volume 2") + kSeparator;
    QTest::newRow("ab, volume") << "ab" << false << QStringList{"chapter 1", "chapter 3"} << "chapter 1"
                                << QList<int>{2, 4, 7};
    QTest::newRow("ab, book") << "ab" << true
                              << QStringList{v1 + "chapter 1", v1 + "chapter 3", v2 + "chapter 4"}
                              << v1 + "chapter 1" << QList<int>{2, 4, 7};
    // Matching resumes after the previous hit: "aaaa" gives ends 2 and 4, where overlapping hits
    // would give 2, 3 and 4.
    QTest::newRow("aa never overlaps") << "aa" << false << QStringList{"chapter 2"} << "chapter 2"
                                       << QList<int>{2, 4};
    // "abc Abc abc" holds three hits if case is ignored, but only the middle one, from 4 to 7,
    // counts.
    QTest::newRow("case matters") << "Abc" << false << QStringList{"chapter 3"} << "chapter 3" << QList<int>{7};
    // Only chapter 4 contains "xyz", and it lies outside the open chapter's volume, so the same
    // text is found in one scope and not in the other.
    QTest::newRow("other volume, volume") << "xyz" << false << QStringList() << QString() << QList<int>();
    QTest::newRow("other volume, book") << "xyz" << true << QStringList{v2 + "chapter 4"} << v2 + "chapter 4"
                                        << QList<int>{3};
}

void TestBookSearch::listsAndHighlights()
{
    QFETCH(QString, text);
    QFETCH(bool, wholeBook);
    QFETCH(QStringList, titles);
    QFETCH(QString, heading);
    QFETCH(QList<int>, ends);
    // Chapter 1 being open is what makes the first volume the one searched in volume scope.
    openDialog(chapter(1));
    search(text, wholeBook);
    QCOMPARE(this->titles(), titles);
    if (titles.isEmpty()) {
        QCOMPARE(ui().stackedWidget->currentWidget(), ui().pageDefault);
        return;
    }
    QCOMPARE(ui().stackedWidget->currentWidget(), ui().pageSearch);
    // The first hit is selected and shown without a click.
    QCOMPARE(ui().listView->currentIndex().row(), 0);
    QCOMPARE(ui().labelChapterName->text(), heading);
    // A label left on automatic format could take a chapter name containing markup for rich text.
    QCOMPARE(ui().labelChapterName->textFormat(), Qt::PlainText);
    QCOMPARE(m_dialog->matches(), ends);
    QCOMPARE(ui().labelCur->text(), QStringLiteral("1"));
    QCOMPARE(ui().labelAll->text(), QStringLiteral("/%1").arg(ends.size()));
    QTextEdit *view = ui().textEdit;
    for (int i = 0; i < ends.size(); ++i)
        QCOMPARE(backgroundAt(view, ends.at(i)), i == 0 ? kCurrent : kOther);
    // Undo takes no mark away.
    QVERIFY(!view->document()->isUndoAvailable());
    // Format changes made through a text cursor normally land on the undo stack, so the marks have
    // to be applied without being recorded there.
    view->undo();
    QCOMPARE(backgroundAt(view, ends.first()), kCurrent);
}

void TestBookSearch::pickingARowShowsItsChapter()
{
    openDialog(chapter(1));
    search(QStringLiteral("ab"), true);
    QListView *list = ui().listView;
    // The whole-book hits for "ab" are chapters 1, 3 and 4, so row 2 is chapter 4. visualRect() is
    // in viewport coordinates, which is why the click goes to the viewport.
    const QRect row = list->visualRect(list->model()->index(2, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QCOMPARE(m_dialog->shownChapter(), chapter(4));
    QCOMPARE(ui().textEdit->toPlainText(), QStringLiteral("xyz abab"));
    QCOMPARE(ui().labelChapterName->text(), QStringLiteral("volume 2") + kSeparator + QStringLiteral("chapter 4"));
    // In "xyz abab" the hits start at 4 and 6 and so end at 6 and 8.
    QCOMPARE(m_dialog->matches(), (QList<int>{6, 8}));
    QCOMPARE(backgroundAt(ui().textEdit, 6), kCurrent);
}

void TestBookSearch::steps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("index");
    // Chapter 1 has three hits, so the index runs 0, 1, 2 and back to 0.
    QTest::newRow("next on the last wraps to the first") << "ab" << "down down down" << 0;
    QTest::newRow("previous on the first wraps to the last") << "ab" << "up" << 2;
    QTest::newRow("there and back") << "ab" << "down down up" << 1;
    // The trailing space matters: "ab " occurs just once in "abab ab", from 2 to 5, so stepping
    // either way has to land on the same hit.
    QTest::newRow("one match stays current, next") << "ab " << "down" << 0;
    QTest::newRow("one match stays current, previous") << "ab " << "up up" << 0;
}

void TestBookSearch::steps()
{
    QFETCH(QString, text);
    QFETCH(QString, buttons);
    QFETCH(int, index);
    openDialog(chapter(1));
    search(text, false);
    for (const QString &button : buttons.split(QLatin1Char(' ')))
        (button == QLatin1String("up") ? ui().btnPageUp : ui().btnPageDown)->click();
    QCOMPARE(m_dialog->matchIndex(), index);
    QCOMPARE(ui().labelCur->text(), QString::number(index + 1));
    const QList<int> ends = m_dialog->matches();
    for (int i = 0; i < ends.size(); ++i)
        QCOMPARE(backgroundAt(ui().textEdit, ends.at(i)), i == index ? kCurrent : kOther);
    // The cursor has to follow the current match and sit at its end, not its start.
    QCOMPARE(ui().textEdit->textCursor().position(), ends.at(index));
}

void TestBookSearch::replaces_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QList<int>>("ends");
    QTest::addColumn<QString>("current");
    // Replacing the first hit makes the text one character longer, so the remaining ends 4 and 7
    // become 5 and 8. The replaced hit leaves the list and the next one becomes current, shown as
    // 1.
    QTest::newRow("a longer text moves later ends") << 1 << "ab" << "xyz" << "cur" << "xyzab ab" << QList<int>{5, 8}
                                                    << "1";
    // Deleting two characters moves the remaining ends the other way, from 4 and 7 to 2 and 5.
    QTest::newRow("an empty text deletes") << 1 << "ab" << "" << "cur" << "ab ab" << QList<int>{2, 5} << "1";
    // With no hit left the counter shows 0 of 0 and both replace buttons are disabled.
    QTest::newRow("the last match") << 1 << "ab " << "x" << "cur" << "abxab" << QList<int>() << "0";
    QTest::newRow("all") << 1 << "ab" << "x" << "all" << "xx x" << QList<int>() << "0";
    QTest::newRow("all, case matters") << 3 << "Abc" << "x" << "all" << "abc x abc" << QList<int>() << "0";
}

void TestBookSearch::replaces()
{
    QFETCH(int, shown);
    QFETCH(QString, text);
    QFETCH(QString, replacement);
    QFETCH(QString, button);
    QFETCH(QString, result);
    QFETCH(QList<int>, ends);
    QFETCH(QString, current);
    // Chapter 2 is open but has no hit in these rows, so the replaced chapter is never the open
    // one. The last check depends on that: openChapterChanged has to stay false.
    openDialog(chapter(2));
    search(text, true);
    QCOMPARE(m_dialog->shownChapter(), chapter(shown));
    ui().lineEditReplace->setText(replacement);
    (button == QLatin1String("all") ? ui().btnReplaceAll : ui().btnReplaceCur)->click();
    QCOMPARE(ui().textEdit->toPlainText(), result);
    QCOMPARE(m_dialog->matches(), ends);
    QCOMPARE(ui().labelCur->text(), current);
    QCOMPARE(ui().labelAll->text(), QStringLiteral("/%1").arg(ends.size()));
    QCOMPARE(ui().btnReplaceCur->isEnabled(), !ends.isEmpty());
    QCOMPARE(ui().btnReplaceAll->isEnabled(), !ends.isEmpty());
    if (!ends.isEmpty())
        QCOMPARE(backgroundAt(ui().textEdit, ends.first()), kCurrent);
    else
        QVERIFY(unmarked(ui().textEdit, 1));
    // The row, the loaded record, the word count and the content carried by the single edit job
    // all have to agree with the view after one click.
    QCOMPARE(storedText(shown), result);
    QCOMPARE(chapter(shown)->content, result);
    QCOMPARE(storedWords(shown), T_Chapter::countWords(result));
    QCOMPARE(edits(), QList<int>{shown});
    QCOMPARE(jsonObject(jobRows().first().content).value(QStringLiteral("content")).toString(), result);
    QVERIFY(!m_dialog->openChapterChanged);
}

void TestBookSearch::searchFieldKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << false;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false;
    // Cutting empties the field like the other two keys, but the result list and the shown chapter
    // stay.
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << true;
}

void TestBookSearch::searchFieldKeys()
{
    QFETCH(int, key);
    QFETCH(bool, kept);
    openDialog(chapter(1));
    QLineEdit *field = ui().lineEditSearch;
    QTest::keyClicks(field, QStringLiteral("ab"));
    QCOMPARE(titles().size(), 2);
    // Selecting the whole text first lets a single key press empty the field.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key(key), key == Qt::Key_X ? Qt::ControlModifier : Qt::NoModifier);
    QCOMPARE(field->text(), QString());
    QCOMPARE(titles().size(), kept ? 2 : 0);
    QCOMPARE(ui().stackedWidget->currentWidget(), kept ? ui().pageSearch : ui().pageDefault);
    if (kept)
        QCOMPARE(m_dialog->shownChapter(), chapter(1));
    // Typing on searches again in every case.
    QTest::keyClicks(field, QStringLiteral("aa"));
    // The first "a" alone would match chapters 1, 2 and 3; the second narrows the list to chapter
    // 2, so leftovers of an earlier search would show here.
    QCOMPARE(titles(), QStringList{QStringLiteral("chapter 2")});
}

// No button of the dialog is its default one: Enter in either field neither
// switches the scope nor steps nor replaces.
void TestBookSearch::enterClicksNothing()
{
    openDialog(chapter(1));
    search(QStringLiteral("ab"), true);
    QTest::keyClick(ui().lineEditSearch, Qt::Key_Return);
    QVERIFY(ui().btnBook->isChecked());
    // Three hits confirm the scope is still the whole book, since the volume alone gives two.
    QCOMPARE(titles().size(), 3);
    ui().lineEditReplace->setText(QStringLiteral("x"));
    QTest::keyClick(ui().lineEditReplace, Qt::Key_Return);
    QCOMPARE(m_dialog->matchIndex(), 0);
    QCOMPARE(ui().textEdit->toPlainText(), QStringLiteral("abab ab"));
    QVERIFY(m_dialog->isVisible());
    QVERIFY(jobRows().isEmpty());
}

// Picked while the field is empty, a chapter is shown without a search
// text: replacing all then changes and saves nothing.
void TestBookSearch::replaceAllWithoutSearchText()
{
    openDialog(chapter(1));
    QLineEdit *field = ui().lineEditSearch;
    QTest::keyClicks(field, QStringLiteral("ab"));
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    QListView *list = ui().listView;
    // Row 1 is chapter 3 in either scope. The click works because cutting the text left the old
    // hits in the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(1, 0)).center());
    QCOMPARE(m_dialog->shownChapter(), chapter(3));
    QVERIFY(m_dialog->matches().isEmpty());
    ui().lineEditReplace->setText(QStringLiteral("x"));
    // Without matches the button is disabled, and click() does nothing on a disabled button.
    // Enabling it by hand makes the click reach the replace code.
    ui().btnReplaceAll->setEnabled(true);
    ui().btnReplaceAll->click();
    QCOMPARE(ui().textEdit->toPlainText(), QStringLiteral("abc Abc abc"));
    QCOMPARE(storedText(3), QStringLiteral("abc Abc abc"));
    QVERIFY(jobRows().isEmpty());
}

void TestBookSearch::bookWithoutOpenChapter()
{
    // Without an open chapter there is no volume to search, so volume scope finds nothing while
    // whole-book scope still works and can replace.
    openDialog(nullptr);
    search(QStringLiteral("ab"), false);
    QVERIFY(titles().isEmpty());
    QCOMPARE(ui().stackedWidget->currentWidget(), ui().pageDefault);
    search(QStringLiteral("ab"), true);
    QCOMPARE(titles().size(), 3);
    ui().lineEditReplace->setText(QStringLiteral("x"));
    ui().btnReplaceCur->click();
    QCOMPARE(storedText(1), QStringLiteral("xab ab"));

    // A book without chapters at all.
    T_Book empty;
    empty.localId = 99;
    m_dialog.reset(new BookSearchDlg);
    m_dialog->setBook(&empty, nullptr);
    search(QStringLiteral("ab"), true);
    QVERIFY(titles().isEmpty());
}

void TestBookSearch::savesMergeOnePerChapter()
{
    openDialog(chapter(1));
    search(QStringLiteral("ab"), true);
    ui().lineEditReplace->setText(QStringLiteral("Z"));
    // The two clicks take "abab ab" to "Zab ab" and then to "ZZ ab": two saves of the same
    // chapter.
    ui().btnReplaceCur->click();
    ui().btnReplaceCur->click();
    QListView *list = ui().listView;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(2, 0)).center());
    ui().btnReplaceAll->click();
    QCOMPARE(storedText(1), QStringLiteral("ZZ ab"));
    QCOMPARE(storedText(4), QStringLiteral("xyz ZZ"));
    // Chapter 3 was also among the hits. Replacing all covers only the chapter shown, so its text
    // stays.
    QCOMPARE(storedText(3), QStringLiteral("abc Abc abc"));
    QList<int> chapters = edits();
    // Which chapters have a job matters here, not the order of the rows.
    std::sort(chapters.begin(), chapters.end());
    // Three saves leave two jobs, because the second save of chapter 1 does not add another.
    QCOMPARE(chapters, (QList<int>{1, 4}));
    int words = 0;
    for (const T_Chapter *each : m_book->chapters) {
        QCOMPARE(storedWords(each->localId), each->wordCount);
        words += each->wordCount;
    }
    // The book's total has to follow each save, so it is compared with the sum over the chapter
    // records.
    QCOMPARE(m_book->wordNum, words);
    QCOMPARE(m_book->lastEditChapterId, 4);
    QCOMPARE(dbtest::scalar(QStringLiteral("select lastEditChapterId from tb_book where localId = %1")
                                .arg(m_book->localId))
                 .toInt(),
             4);
    // Chapter 1 is the open chapter and was replaced in, the opposite case to replaces().
    QVERIFY(m_dialog->openChapterChanged);
}

void TestBookSearch::conflictedChapterStaysLocal()
{
    // Marks the record before the dialog sees it. The replacement is still stored with its new
    // word count, but no job is queued for the chapter.
    chapter(1)->conflict = 1;
    openDialog(chapter(2));
    search(QStringLiteral("ab"), false);
    ui().lineEditReplace->setText(QStringLiteral("-"));
    ui().btnReplaceAll->click();
    QCOMPARE(storedText(1), QStringLiteral("-- -"));
    QCOMPARE(storedWords(1), 3);
    QVERIFY(jobRows().isEmpty());
}

void TestBookSearch::refusedSaveRestoresStoredText()
{
    openDialog(chapter(1));
    search(QStringLiteral("ab"), false);
    const int words = chapter(1)->wordCount;
    // Created after the search, so only tips raised by the two replace clicks are counted.
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    // With query_only on, SQLite refuses writes on this connection while reads go on working, so a
    // failing save can be produced on demand.
    QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = 1")));
    ui().lineEditReplace->setText(QStringLiteral("xyz"));
    ui().btnReplaceCur->click();
    ui().btnReplaceAll->click();
    QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = 0")));
    // One tip per refused click. The second click finds matches to replace only because the first
    // failure put the text and the hits back.
    QCOMPARE(tips.size(), 2);
    QCOMPARE(tips.first().at(1).toInt(), 0);
    QVERIFY(tips.first().at(0).toString().contains(QStringLiteral("chapter 1")));
    QCOMPARE(chapter(1)->content, QStringLiteral("abab ab"));
    QCOMPARE(chapter(1)->wordCount, words);
    QCOMPARE(ui().textEdit->toPlainText(), QStringLiteral("abab ab"));
    QCOMPARE(m_dialog->matches(), (QList<int>{2, 4, 7}));
    QCOMPARE(storedText(1), QStringLiteral("abab ab"));
    QVERIFY(jobRows().isEmpty());
    QVERIFY(!m_dialog->openChapterChanged);
}

void TestBookSearch::renameEditsChapterNameAlone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("a new name") << "renamed" << int(Qt::Key_Return) << "renamed";
    QTest::newRow("an empty name changes nothing") << "" << int(Qt::Key_Return) << "chapter 1";
    // Thirty characters are typed and the first 25 remain.
    QTest::newRow("at most 25 characters") << QString(30, QLatin1Char('n')) << int(Qt::Key_Return)
                                           << QString(25, QLatin1Char('n'));
    // A cancelled rename must not keep the editor from taking the keyboard.
    QTest::newRow("Escape cancels") << "renamed" << int(Qt::Key_Escape) << "chapter 1";
}

void TestBookSearch::renameEditsChapterNameAlone()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, name);
    openDialog(chapter(1));
    search(QStringLiteral("ab"), true);
    QListView *list = ui().listView;
    list->edit(list->model()->index(0, 0));
    // The view creates its inline editor as a child of the viewport, so it can be looked up as
    // soon as edit() returns.
    auto *editor = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // The row shows the volume name as well, but only the chapter name is offered for editing;
    // otherwise the prefix would be saved into the name.
    QCOMPARE(editor->text(), QStringLiteral("chapter 1"));
    QVERIFY(CUiManager::instance()->chapterNameEditing);
    editor->clear();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key(key));
    // The flag may drop only after pending events are handled, so it is polled instead of read
    // once.
    QTRY_VERIFY(!CUiManager::instance()->chapterNameEditing);
    // Return and Escape would normally act on a dialog too; here they must end with the inline
    // editor.
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(chapter(1)->name, name);
    QCOMPARE(dbtest::scalar(QStringLiteral("select name from tb_chapter where localId = 1")).toString(), name);
    QCOMPARE(titles().first(), QStringLiteral("volume 1") + kSeparator + name);
    // Keeping the old name, through empty input or Escape, queues no job; a real change queues
    // exactly one.
    QCOMPARE(edits().size(), name == QLatin1String("chapter 1") ? 0 : 1);
}

// A rename the database refuses leaves the row, the record and the tab
// with the old name, and says so.
void TestBookSearch::refusedRenameKeepsName()
{
    openDialog(chapter(1));
    search(QStringLiteral("ab"), true);
    QListView *list = ui().listView;
    list->edit(list->model()->index(0, 0));
    auto *editor = list->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    // Switched on once the inline editor is open, so only the write that commits the name is
    // refused.
    QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = 1")));
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    editor->setText(QStringLiteral("renamed"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!CUiManager::instance()->chapterNameEditing);
    QCOMPARE(chapter(1)->name, QStringLiteral("chapter 1"));
    QCOMPARE(titles().first(), QStringLiteral("volume 1") + kSeparator + QStringLiteral("chapter 1"));
    // The row carries the bare name apart from its displayed text, and both have to fall back to
    // the old one.
    const T_ChapterListItem row = list->model()->index(0, 0).data().value<T_ChapterListItem>();
    QCOMPARE(row.chapterName, QStringLiteral("chapter 1"));
    QCOMPARE(tips.size(), 1);
    QCOMPARE(tips.first().at(1).toInt(), 0);
    QVERIFY(edits().isEmpty());
}

// The editor's timer runs on under the dialog; its idle save must not
// write the editor's older text over a replacement in the open chapter.
// The replacement keeps the word count, so the timer sees no writing and
// the stretch turns idle.
void TestBookSearch::replacementSurvivesEditorIdleSave()
{
    Widget_Creation_Content editor;
    editor.resize(900, 600);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.showChapter(m_book, chapter(1), false);
    // From here ticks come only from direct calls, each paired with a clock step, so the test does
    // not depend on real time.
    editor.stopCreationTimer();
    Creation_TextEdit *edit = editor.getTextEdit();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" nab"));
    ++testClock;
    editor.onCreationTimer();
    const QString typed = edit->toPlainText();
    QVERIFY(typed.endsWith(QStringLiteral("nab")));
    // The expected text is derived from what the editor really holds: "abab ab nab" would become
    // "QRQR QR nQR". Both strings are two letters long, which keeps the length the same.
    const QString replaced = QString(typed).replace(QStringLiteral("ab"), QStringLiteral("QR"));
    bool answered = false;
    // Registered before the key press, because the dialog is modal and the call that opens it does
    // not return until it is closed. The captured locals are still alive while the callback runs.
    answerModal<BookSearchDlg>([&](BookSearchDlg *dialog) {
        answered = true;
        BookSearchForm *form = dialog->form();
        QTest::keyClicks(form->lineEditSearch, QStringLiteral("ab"));
        form->lineEditReplace->setText(QStringLiteral("QR"));
        form->btnReplaceAll->click();
        // Ticks the editor while the dialog is still open and the replacement already saved, the
        // moment when an idle save could write the older text.
        for (int tick = 0; tick < 15; ++tick) {
            ++testClock;
            editor.onCreationTimer();
        }
        dialog->reject();
    });
    QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
    editor.creation_hotKeyPress(&f11);
    // Without this check a dialog that never opened would leave the callback, and the replacement
    // in it, silently unrun.
    QVERIFY(answered);
    QCOMPARE(storedText(1), replaced);
    // Once the dialog is closed, the editor itself has to show the replaced text, or its next save
    // would bring the old one back.
    QCOMPARE(edit->toPlainText(), replaced);
    // One more tick after closing checks that the editor's ordinary timer work leaves the
    // replacement in place as well.
    ++testClock;
    editor.onCreationTimer();
    QCOMPARE(storedText(1), replaced);
    editor.onClose();
}

QUILLORY_TEST_MAIN(TestBookSearch)

#include "tst_booksearch.moc"
