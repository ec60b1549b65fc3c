/*
 * Checks the editor's running word total against a full recount of the same text. One test plays
 * named edits from a table and recounts after each step; the other makes seeded random edits,
 * ticks the timer by hand, saves, and counts the text read back from the database row. Both work
 * on an editor that init() builds afresh with kStart in it and with its own timer stopped, so
 * ticks happen just where a test asks for them.
 */
#include <QInputMethodEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/bookrecords.h"
#include "common/helpers.h"
#include "dbtestutil.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "testmain.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"

using namespace bookjob;

// The word count kept per paragraph must equal a full recount of the text
// after every kind of change the editor sees.

namespace {
// Five paragraphs, the third of them empty, mixing ideographic indents, a tab, Chinese and Latin
// words. Fixed positions in the edits below refer to this text: in the first paragraph 0 and 1 are
// the indent, 2 to 4 the Chinese characters, 5 a space, and "one" starts at 6.
const QString kStart = QStringLiteral("\u3000\u3000第一段 one\n\u3000\u3000第二段\ttwo\n\nthird line\n\u3000\u3000末段 end");

using Edit = std::function<void(Widget_Creation_Content *, Creation_TextEdit *)>;

QTextCursor cursorAt(Creation_TextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    // characterCount() includes the separator closing the last paragraph, so the last cursor
    // position is one less: an empty document counts 1 and allows only position 0.
    cursor.setPosition(qBound(0, position, edit->document()->characterCount() - 1));
    return cursor;
}

// Only the start is clamped; the end must already lie inside the document. The two may come in
// either order, since a cursor's anchor can stand behind its position, and equal positions remove
// nothing.
void selectAndRemove(Creation_TextEdit *edit, int from, int to)
{
    QTextCursor cursor = cursorAt(edit, from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void replaceAll(Creation_TextEdit *edit, const QString &what, const QString &with)
{
    QTextCursor block(edit->document());
    // The edit block joins all replacements into one undo step, so a single "undo" in the step
    // lists takes back the whole replacement.
    block.beginEditBlock();
    QTextCursor found = edit->document()->find(what);
    while (!found.isNull()) {
        found.insertText(with);
        // The search goes on behind the inserted text. Replacing 段 by a string that itself
        // contains 段 would never end if each search began at the top.
        found = edit->document()->find(what, found);
    }
    block.endEditBlock();
}

// The text reaches the editor as an input method's finished input, without key events, so a count
// that relied on key presses would miss it.
void commit(Creation_TextEdit *edit, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(edit, &event);
}

const QMap<QString, Edit> &edits()
{
    static const QMap<QString, Edit> table = {
        {"type", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             edit->moveCursor(QTextCursor::End);
             QTest::keyClicks(edit, QStringLiteral("abc d"));
         }},
        {"enter", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             edit->setTextCursor(cursorAt(edit, 6));
             QTest::keyClick(edit, Qt::Key_Return);
         }},
        {"backspace over a paragraph end", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             // The cursor stands right behind the separator that ends paragraph 0, so Backspace
             // has a paragraph end to remove and joins the two paragraphs.
             edit->setTextCursor(cursorAt(edit, edit->document()->findBlockByNumber(1).position()));
             QTest::keyClick(edit, Qt::Key_Backspace);
         }},
        {"paste across paragraphs", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             cursorAt(edit, 4).insertText(QStringLiteral("粘贴 x\n\n新段\u3000y\n尾"));
         }},
        {"delete over several paragraphs", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             // On kStart this leaves the first three characters and the final "end", since
             // characterCount() - 4 is three positions before the document's end.
             selectAndRemove(edit, 3, edit->document()->characterCount() - 4);
         }},
        {"delete all", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             selectAndRemove(edit, 0, edit->document()->characterCount() - 1);
         }},
        {"undo", [](Widget_Creation_Content *, Creation_TextEdit *edit) { edit->undo(); }},
        {"redo", [](Widget_Creation_Content *, Creation_TextEdit *edit) { edit->redo(); }},
        {"replace all", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             replaceAll(edit, QStringLiteral("段"), QStringLiteral("\u3000段落 "));
         }},
        {"replace all with nothing", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             replaceAll(edit, QStringLiteral("\u3000"), QString());
         }},
        {"set chapter text", [](Widget_Creation_Content *editor, Creation_TextEdit *) {
             editor->setChapterText(QStringLiteral("新的\n正文\t两段"), true);
         }},
        {"input method commit", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             edit->moveCursor(QTextCursor::End);
             commit(edit, QStringLiteral("输入法 提交"));
         }},
        {"ideographic spaces and tabs", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             cursorAt(edit, 2).insertText(QStringLiteral("\u3000\t\u3000 \t"));
         }},
    };
    return table;
}

// Pieces whose shown and stored forms differ, or that count as no word.
const QStringList kPieces = {
    QStringLiteral("夜色"), QStringLiteral("\U0001F600"), QStringLiteral("\u00A0"), QStringLiteral("\u2028"),
    QStringLiteral("\r\n"), QStringLiteral("\u3000"), QStringLiteral("ab c"), QStringLiteral("\u00A0x\u2028y\r\n字"),
};

// Never inside a surrogate pair, where no cursor of the author's stands.
int randomPosition(QRandomGenerator &random, Creation_TextEdit *edit)
{
    // The bound is size + 1 so that the end of the text can be drawn too. With an emoji at 3 and
    // 4, a draw of 4 would split its pair and becomes 3.
    const QString text = edit->toPlainText();
    const int at = int(random.bounded(text.size() + 1));
    return at < text.size() && text.at(at).isLowSurrogate() ? at - 1 : at;
}

// One edit of the author's kinds at a random place; its name, for the log.
QString randomEdit(QRandomGenerator &random, Creation_TextEdit *edit)
{
    // Piece and position are drawn before the kind of edit, even for kinds that use no piece. Undo
    // and redo may find nothing to do here; the test compares counts and does not ask for a
    // change.
    const QString piece = kPieces.at(int(random.bounded(kPieces.size())));
    edit->setTextCursor(cursorAt(edit, randomPosition(random, edit)));
    switch (random.bounded(8)) {
    case 0:
        edit->textCursor().insertText(piece);
        return QStringLiteral("paste");
    case 1:
        commit(edit, piece);
        return QStringLiteral("input method");
    case 2:
        QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
        return QStringLiteral("shift+enter");
    case 3:
        QTest::keyClick(edit, Qt::Key_Return);
        return QStringLiteral("enter");
    case 4:
        QTest::keyClick(edit, Qt::Key_Backspace);
        return QStringLiteral("backspace");
    case 5:
        selectAndRemove(edit, edit->textCursor().position(), randomPosition(random, edit));
        return QStringLiteral("delete a selection");
    case 6:
        edit->undo();
        return QStringLiteral("undo");
    default:
        edit->redo();
        return QStringLiteral("redo");
    }
}

QString storedContent(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(localChapterId))
        .toString();
}
}

class TestWritingTimerWords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void totalFollowsEveryEdit_data();
    void totalFollowsEveryEdit();
    void countIsTheStoredCount_data();
    void countIsTheStoredCount();

private:
    // init() makes a new editor for each data row and cleanup() drops it, so no undo history or
    // count passes from one row to the next.
    std::unique_ptr<Widget_Creation_Content> m_editor;
};

void TestWritingTimerWords::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
}

void TestWritingTimerWords::init()
{
    QVERIFY(resetBooks());
    // The settings live in a singleton and countIsTheStoredCount() alters them, so each row starts
    // from the defaults.
    CPublicManager::instance()->userConf.creation = T_CreationConf();
    const int book = insertBook(0);
    QVERIFY(insertChapter(book, insertVolume(book, 0, 1), 0, 1) > 0);
    T_Book *loaded = loadBook(book);
    QVERIFY(loaded && CJobManager::instance()->chapterList(loaded));
    T_Chapter *chapter = CPublicManager::instance()->getChapter(book, 1);
    QVERIFY(chapter);
    // Only the chapter in memory gets kStart; its database row still holds the fixture's text. A
    // test that compares with the row has to write it there first.
    chapter->content = kStart;
    chapter->contentLoaded = true;
    m_editor.reset(new Widget_Creation_Content);
    m_editor->resize(900, 600);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_editor->showChapter(loaded, chapter, true);
    // From here a tick comes only from a direct onCreationTimer() call, so no tick can slip in
    // between an edit and its check.
    m_editor->stopCreationTimer();
}

void TestWritingTimerWords::cleanup()
{
    m_editor.reset();
}

void TestWritingTimerWords::totalFollowsEveryEdit_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("typing") << QStringList{"type", "enter", "type"};
    QTest::newRow("paragraph ends") << QStringList{"enter", "backspace over a paragraph end", "undo", "redo"};
    QTest::newRow("paste, undo, redo") << QStringList{"paste across paragraphs", "undo", "redo", "undo"};
    QTest::newRow("deleting selections") << QStringList{"delete over several paragraphs", "undo", "delete all",
                                                        "type", "undo", "undo"};
    // The last "redo" has nothing to bring back, because the new replacement discarded what the
    // "undo" had left to redo. Steps of this kind are why the test lets "redo" alone leave the
    // text as it was.
    QTest::newRow("replace all") << QStringList{"replace all", "undo", "replace all with nothing", "redo"};
    QTest::newRow("new chapter text") << QStringList{"type", "set chapter text", "type", "delete all"};
    QTest::newRow("input method") << QStringList{"input method commit", "enter", "input method commit"};
    QTest::newRow("blank characters") << QStringList{"ideographic spaces and tabs", "replace all with nothing"};
}

void TestWritingTimerWords::totalFollowsEveryEdit()
{
    QFETCH(QStringList, steps);
    Creation_TextEdit *edit = m_editor->getTextEdit();
    QCOMPARE(m_editor->wordCount(), CUiManager::getWordCount(kStart));
    for (const QString &step : steps) {
        QVERIFY2(edits().contains(step), qPrintable(step));
        // A step that changed nothing would pass the count check without testing anything, so the
        // text before it is kept for comparison.
        const QString before = edit->toPlainText();
        edits().value(step)(m_editor.get(), edit);
        QVERIFY2(edit->toPlainText() != before || step == QLatin1String("redo"), qPrintable(step + " changed nothing"));
        QCOMPARE(m_editor->wordCount(), CUiManager::getWordCount(edit->toPlainText()));
    }
}

void TestWritingTimerWords::countIsTheStoredCount_data()
{
    QTest::addColumn<quint32>("seed");
    // Each seed is a row of its own, so the name of a failing row is enough to replay its edits.
    for (quint32 seed = 1; seed <= 8; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// The count kept while typing is the count the save stores, whatever the
// editor shows in place of the stored characters; otherwise every tick
// after a save counts the difference as new words.
void TestWritingTimerWords::countIsTheStoredCount()
{
    QFETCH(quint32, seed);
    T_CreationConf &conf = CPublicManager::instance()->userConf.creation;
    // With both settings at 0 the saved text must match the shown text character for character,
    // which the loop checks before it compares counts.
    conf.isSpaces = 0;
    conf.isIndent = 0;
    T_Chapter *chapter = m_editor->getChapter();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    // The row holds what the editor was given, as after a first save.
    QVERIFY(dbtest::exec(sqlFill(QStringLiteral("update tb_chapter set content = '%1' where localId = %2"), kStart,
                                 chapter->localId)));
    QRandomGenerator random(seed);
    QStringList done;
    for (int step = 0; step < 40; ++step) {
        // The whole list goes into the failure message, because a wrong total may stem from an
        // edit several steps back.
        done << randomEdit(random, edit);
        // The tick runs between the edit and the save, as it does while an author types, so the
        // total being checked has already passed through the timer's own accounting.
        m_editor->onCreationTimer();
        m_editor->saveChapter(true);
        const QString stored = storedContent(chapter->localId);
        QCOMPARE(stored, edit->toPlainText());
        QVERIFY2(m_editor->wordCount() == T_Chapter::countWords(stored),
                 qPrintable(QStringLiteral("%1 against %2 after %3")
                                .arg(m_editor->wordCount())
                                .arg(T_Chapter::countWords(stored))
                                .arg(done.join(QStringLiteral(", ")))));
    }
    // One tick settles what the last save left open. The two that follow have no edit between
    // them, so the day's total must stand still.
    m_editor->onCreationTimer();
    const int counted = CPublicManager::instance()->todayStatistics.wordCountAll;
    m_editor->onCreationTimer();
    m_editor->onCreationTimer();
    QCOMPARE(CPublicManager::instance()->todayStatistics.wordCountAll, counted);
}

QUILLORY_TEST_MAIN(TestWritingTimerWords)
#include "tst_writingtimerwords.moc"
