/*
 * Exercises find and replace in the chapter editor, from the search calls down to the chapter row
 * and job table they write. A fresh editor comes from the fixture for each test row, gets its
 * chapter text, is driven through clickSearchBtn() or the dialog's own fields and buttons, and is
 * then compared by text, match list and stored row. Matches are held as end positions, so an
 * expected list holds the offsets just after the hits. Replace-all asks a question first, so the
 * object that answers it has to exist before the action starts.
 */
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

#include "findbar_editorfixture.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "testenvironment.h"
#include "testmain.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/rzmessagebox.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/dialog_search.h"
#include "ui/creation/widget_creation_content.h"

using namespace editorfixture;

Q_DECLARE_METATYPE(QList<int>)

namespace {
int jobCount() { return dbtest::countRows(QStringLiteral("select count(*) from tb_job")); }

// Looks the key up in the editor's own translation context, so captions and question words agree
// with what the editor shows in the loaded language.
QString editorTr(const char *key) { return Widget_Creation_Content::tr(key); }

// Answers the next question box with the caption and keeps its text.
class QuestionAnswerer : public QObject
{
public:
    explicit QuestionAnswerer(const QString &caption)
        : m_caption(caption)
    {
        // The replace-all call does not return until its box is answered, so the answer comes from
        // a timer that fires while the box is waiting.
        connect(&m_poll, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<RzMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Kept before the click, which may close the box. If no button carries the caption,
            // the poll goes on and the box stays open.
            m_text = box->textLabel()->text();
            for (QPushButton *button : box->findChildren<QPushButton *>()) {
                if (button->text() == m_caption) {
                    // Stopped before the click, so that a later box is not answered by this object
                    // too.
                    m_poll.stop();
                    button->click();
                    return;
                }
            }
        });
        m_poll.start(10);
    }
    // Stays empty when no box appeared, which is how actions() tells that no question was asked.
    QString text() const { return m_text; }

private:
    QString m_caption;
    QString m_text;
    QTimer m_poll;
};
}

class TestFindBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void actions_data();
    void actions();
    void dialogDrivesSearchAndReplace();
    void failedSaveKeepsReplaceAllPending();
    void dialogLeavesTheCurrentMatchInView_data();
    void dialogLeavesTheCurrentMatchInView();

private:
    void run(const QString &action, std::unique_ptr<QuestionAnswerer> &answerer);

    EditorOnChapter m_fixture;
    // Borrowed from m_fixture and set again by init(); after cleanup() the editor pointer is stale
    // until then.
    Widget_Creation_Content *m_editor = nullptr;
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
};

void TestFindBar::initTestCase()
{
    QVERIFY(EditorOnChapter::startUp());
}

void TestFindBar::init()
{
    QVERIFY(m_fixture.setUp());
    m_editor = m_fixture.editor.get();
    m_book = m_fixture.book;
    m_chapter = m_fixture.chapter;
}

void TestFindBar::cleanup()
{
    // Destroying the editor here keeps its matches, marks and dialog from reaching the next row.
    m_fixture.editor.reset();
}

// Actions: "search:T", "next", "prev", "type:T@P", "current:R", "all:CAPTION:R".
void TestFindBar::run(const QString &action, std::unique_ptr<QuestionAnswerer> &answerer)
{
    // Splits at the first colon, so "all:yes:Z" gives the verb "all" and the rest "yes:Z".
    // "search:" leaves an empty rest, which clears the search.
    const QString verb = action.section(QLatin1Char(':'), 0, 0);
    const QString rest = action.section(QLatin1Char(':'), 1);
    Creation_TextEdit *edit = m_editor->getTextEdit();
    if (verb == QLatin1String("search")) {
        m_editor->clickSearchBtn(Sreach_Search, rest);
    } else if (verb == QLatin1String("next")) {
        // The text passed is not the search term. The rows still expect the matches of the earlier
        // search, so a move must not start a new one.
        m_editor->clickSearchBtn(Sreach_Next, QStringLiteral("3"));
    } else if (verb == QLatin1String("prev")) {
        m_editor->clickSearchBtn(Sreach_Previous, QStringLiteral("2"));
    } else if (verb == QLatin1String("type")) {
        QTextCursor cursor = edit->textCursor();
        // "type:QQ@0" puts the cursor at 0 and types QQ there as key presses, changing the
        // document while the editor holds matches from the earlier search.
        cursor.setPosition(rest.section(QLatin1Char('@'), 1).toInt());
        edit->setTextCursor(cursor);
        QTest::keyClicks(edit, rest.section(QLatin1Char('@'), 0, 0));
    } else if (verb == QLatin1String("current")) {
        m_editor->clickSearchBtn(Sreach_ReplaceCurrent, rest);
    } else if (verb == QLatin1String("all")) {
        // Created before the click below, which blocks on the question. For "yes:Z" the caption is
        // the translation of "yes" and the replacement is "Z"; "yes:" replaces with nothing.
        answerer.reset(new QuestionAnswerer(editorTr(rest.section(QLatin1Char(':'), 0, 0).toLatin1().constData())));
        m_editor->clickSearchBtn(Sreach_ReplaceAll, rest.section(QLatin1Char(':'), 1));
    }
}

void TestFindBar::actions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("actions");
    // End offsets of the matches left after the last action.
    QTest::addColumn<QList<int>>("ends");
    // Index into ends; not compared when ends is empty, so the value in such a row does not
    // matter.
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("result");
    // Part of the replace-all question; empty when none may be asked.
    QTest::addColumn<QString>("question");

    // The search goes on after the end of a hit: 0-2, then 2-4. Overlapping hits would give 2, 3,
    // 4.
    QTest::newRow("matches do not overlap") << "aaaa" << QStringList{"search:aa"} << QList<int>{2, 4} << 0 << "aaaa"
                                            << QString();
    QTest::newRow("case-sensitive") << "aaa" << QStringList{"search:A"} << QList<int>{} << 0 << "aaa" << QString();
    // With three matches the index goes 0, 1, 2 and back to 0.
    QTest::newRow("next wraps to the first")
        << "ab ab ab" << QStringList{"search:ab", "next", "next", "next"} << QList<int>{2, 5, 8} << 0 << "ab ab ab"
        << QString();
    QTest::newRow("previous wraps to the last")
        << "ab ab ab" << QStringList{"search:ab", "prev"} << QList<int>{2, 5, 8} << 2 << "ab ab ab" << QString();
    // The replacement is two characters longer, so the remaining ends 7 and 11 become 9 and 13,
    // and the old second match is now index 0.
    QTest::newRow("longer replacement moves later ends")
        << "abc abc abc" << QStringList{"search:abc", "current:vwxyz"} << QList<int>{9, 13} << 0
        << "vwxyz abc abc" << QString();
    // Typing moves the match from 0-3 to 2-5. Replacing at the old offsets would damage the text;
    // after the right replacement the last abc ends at 11.
    QTest::newRow("typed before the match: it is found again")
        << "abc xyz abc" << QStringList{"search:abc", "type:QQ@0", "current:Z"} << QList<int>{11} << 0
        << "QQZ xyz abc" << QString();
    // The X breaks the first abc, so the replacement goes to the second one and no match is left.
    QTest::newRow("typed inside the match: only a real one replaced")
        << "abc abc" << QStringList{"search:abc", "type:X@1", "current:Z"} << QList<int>{} << -1 << "aXbc Z"
        << QString();
    QTest::newRow("cleared field: replace-all does nothing")
        << "abc abc" << QStringList{"search:abc", "search:", "all:yes:Z"} << QList<int>{} << 0 << "abc abc"
        << QString();
    // The match list keeps its old ends 2 and 5 although the text is now a single character. An
    // empty replacement is worded in the question by the translation of "null".
    QTest::newRow("replace-all yes, empty replacement")
        << "ab-ab" << QStringList{"search:ab", "all:yes:"} << QList<int>{2, 5} << 0 << "-" << editorTr("null");
    QTest::newRow("replace-all no") << "ab-ab" << QStringList{"search:ab", "all:no:Z"} << QList<int>{2, 5} << 0
                                    << "ab-ab" << QStringLiteral("Z");
}

void TestFindBar::actions()
{
    QFETCH(QString, text);
    QFETCH(QStringList, actions);
    QFETCH(QList<int>, ends);
    QFETCH(int, current);
    QFETCH(QString, result);
    QFETCH(QString, question);
    m_editor->setChapterText(text, true);
    // Read after the text is set, because setting it does not write the row; a search alone has to
    // leave this value in place.
    const QString before = storedText(m_chapter->localId);
    std::unique_ptr<QuestionAnswerer> answerer;
    for (const QString &action : qAsConst(actions))
        run(action, answerer);

    Creation_TextEdit *edit = m_editor->getTextEdit();
    QCOMPARE(edit->toPlainText(), result);
    QCOMPARE(m_editor->searchMatches(), ends);
    if (!ends.isEmpty())
        QCOMPARE(m_editor->currentMatch(), current);
    if (answerer) {
        // Compared as emptiness first, since contains() is true for an empty string and would let
        // an unexpected question pass.
        QCOMPARE(answerer->text().isEmpty(), question.isEmpty());
        QVERIFY(answerer->text().contains(question));
    }
    // A plain search saves nothing; every replacement saves the chapter.
    const bool saved = result != text;
    QCOMPARE(storedText(m_chapter->localId), saved ? result : before);
    QCOMPARE(jobCount(), saved ? 1 : 0);
    // Without marks there are no colours to compare. After a replace-all the ends may also lie
    // beyond the shortened text, so the loop must not run.
    if (!m_editor->isMarked())
        return;
    for (int i = 0; i < ends.size(); ++i) {
        // The current match has its own colour; ends.at(i) - 1 is the last character of the match.
        const QColor expected(i == current ? "#FCA315" : "#FFDEAA");
        QCOMPARE(backgroundAt(edit, ends.at(i) - 1), expected);
    }
}

// The author's path: the fields typed into, the buttons clicked.
void TestFindBar::dialogDrivesSearchAndReplace()
{
    m_editor->setChapterText(QStringLiteral("red fox, red hen"), true);
    m_editor->openSearch();
    Dialog_Search *dialog = m_editor->searchDialog();
    QVERIFY(dialog && dialog->isVisible());
    QTest::keyClicks(dialog->searchEdit(), QStringLiteral("red"));
    // Typing in the field searches without a button press. The second red starts at 9 and ends at
    // 12.
    QCOMPARE(m_editor->searchMatches(), (QList<int>{3, 12}));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnRight")), Qt::LeftButton);
    QCOMPARE(m_editor->currentMatch(), 1);
    QTest::keyClicks(dialog->replaceEdit(), QStringLiteral("blue"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnReplaceCur")), Qt::LeftButton);
    QCOMPARE(m_editor->getTextEdit()->toPlainText(), QStringLiteral("red fox, blue hen"));
    QCOMPARE(storedText(m_chapter->localId), QStringLiteral("red fox, blue hen"));

    // Must be alive before the click, which waits for the answer.
    QuestionAnswerer answerer(editorTr("yes"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btnReplaceAll")), Qt::LeftButton);
    QVERIFY(answerer.text().contains(QStringLiteral("red")));
    QCOMPARE(storedText(m_chapter->localId), QStringLiteral("blue fox, blue hen"));
    QVERIFY(!m_editor->isMarked());

    // Emptied first, or the x would be added to the red still in the field.
    dialog->searchEdit()->clear();
    QTest::keyClicks(dialog->searchEdit(), QStringLiteral("x"));
    QVERIFY(m_editor->isMarked());
    // Stands for the title bar's close button, which has to drop the marks and empty both fields.
    emit dialog->findChild<CBaseTitleBar *>()->sig_close();
    QVERIFY(!m_editor->isMarked());
    QVERIFY(!dialog->isVisible());
    QVERIFY(dialog->searchEdit()->text().isEmpty() && dialog->replaceEdit()->text().isEmpty());
    // Reopening shows the same dialog; the last search survives the close.
    m_editor->openSearch();
    QCOMPARE(m_editor->searchDialog(), dialog);
    // The x of "blue fox, blue hen" is at 7, so its end is 8 although the search field was
    // emptied.
    QCOMPARE(m_editor->searchMatches(), (QList<int>{8}));
}

// A replace-all whose write fails is still unsaved: the next save writes it.
void TestFindBar::failedSaveKeepsReplaceAllPending()
{
    m_editor->setChapterText(QStringLiteral("ab-ab"), true);
    m_editor->clickSearchBtn(Sreach_Search, QStringLiteral("ab"));
    // SQLite now refuses writes but still answers reads, so the save inside replace-all fails
    // while the editor's text changes.
    QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = 1")));
    {
        QuestionAnswerer answerer(editorTr("yes"));
        m_editor->clickSearchBtn(Sreach_ReplaceAll, QStringLiteral("Z"));
    }
    // Writing is allowed again before the comparisons, so a failed one does not leave the database
    // read-only for later tests.
    QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = 0")));
    QCOMPARE(m_editor->getTextEdit()->toPlainText(), QStringLiteral("Z-Z"));
    // The fixture's text is still in the row, which shows that the write did fail.
    QCOMPARE(storedText(m_chapter->localId), QStringLiteral("text 1"));
    // Writes because the editor still counts the chapter as changed; had the failed save cleared
    // that state, the replacement would be lost.
    m_editor->saveChapter(true);
    QCOMPARE(storedText(m_chapter->localId), QStringLiteral("Z-Z"));
}

void TestFindBar::dialogLeavesTheCurrentMatchInView_data()
{
    QTest::addColumn<bool>("atTheTop");
    QTest::newRow("mid-chapter") << false;
    // Here the scroll bar is at its minimum, so the text cannot be moved further down to uncover
    // the match.
    QTest::newRow("top of the chapter") << true;
}

// The dialog opens over the upper right of the text, and the match it would
// cover is brought out from under it.
void TestFindBar::dialogLeavesTheCurrentMatchInView()
{
    QFETCH(bool, atTheTop);
    // One character repeated without breaks, long enough that the text has to scroll.
    const QString filler(40000, QChar(0x7532));
    m_editor->setChapterText(filler, true);
    Creation_TextEdit *edit = m_editor->getTextEdit();
    QWidget *viewport = edit->viewport();
    QScrollBar *bar = edit->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(atTheTop ? bar->minimum() : (bar->minimum() + bar->maximum()) / 2);
    m_editor->openSearch();
    Dialog_Search *dialog = m_editor->searchDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The dialog's geometry is in screen coordinates, so the viewport is mapped there as well.
    const QRect text(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    QVERIFY(text.contains(dialog->geometry()));
    QVERIFY(dialog->geometry().right() > text.right() - 40);
    QVERIFY(dialog->geometry().top() < text.top() + 40);

    // The one occurrence goes where the dialog stands, in place of a
    // character of the same width.
    const auto matchArea = [&](int at) {
        QTextCursor start(edit->document());
        start.setPosition(at);
        QTextCursor end(edit->document());
        end.setPosition(at + 1);
        // Joins the cursor rectangles before and after the character to get its cell, in viewport
        // coordinates. It is worked out anew on each call, so it follows scrolling.
        const QRect area = edit->cursorRect(start).united(edit->cursorRect(end));
        return QRect(viewport->mapToGlobal(area.topLeft()), area.size());
    };
    const int firstShown = edit->cursorForPosition(QPoint(0, 0)).position();
    int hidden = firstShown;
    // Looks for the first character lying wholly under the dialog, starting from the first one
    // shown.
    while (hidden < filler.size() && !dialog->geometry().contains(matchArea(hidden)))
        ++hidden;
    QVERIFY(hidden < filler.size());
    QString withMatch = filler;
    withMatch[hidden] = QChar(0x4E59);
    const int scrolled = bar->value();
    // A separate cursor edits the document and leaves the editor's own cursor alone, so the view
    // should not scroll; the check on the bar confirms it.
    QTextCursor replace(edit->document());
    replace.setPosition(hidden);
    replace.setPosition(hidden + 1, QTextCursor::KeepAnchor);
    replace.insertText(QString(QChar(0x4E59)));
    QCOMPARE(edit->toPlainText(), withMatch);
    QCOMPARE(bar->value(), scrolled);

    // keyClicks() reduces its characters to Latin-1, so this one is committed the way an input
    // method does it.
    QInputMethodEvent typed;
    typed.setCommitString(QString(QChar(0x4E59)));
    QApplication::sendEvent(dialog->searchEdit(), &typed);
    QCOMPARE(m_editor->searchMatches(), QList<int>{hidden + 1});
    // Measured again after the search: scrolling the text and moving the dialog would both satisfy
    // these checks, as long as match and dialog stay inside the viewport.
    QVERIFY(text.contains(matchArea(hidden)));
    QVERIFY(!dialog->geometry().intersects(matchArea(hidden)));
    QVERIFY(text.contains(dialog->geometry()));
}

QUILLORY_TEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
