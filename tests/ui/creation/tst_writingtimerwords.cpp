#include <QInputMethodEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/helpers.h"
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
const QString kStart = QStringLiteral("\u3000\u3000第一段 one\n\u3000\u3000第二段\ttwo\n\nthird line\n\u3000\u3000末段 end");

using Edit = std::function<void(Widget_Creation_Content *, Creation_TextEdit *)>;

QTextCursor cursorAt(Creation_TextEdit *edit, int position)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(qBound(0, position, edit->document()->characterCount() - 1));
    return cursor;
}

void selectAndRemove(Creation_TextEdit *edit, int from, int to)
{
    QTextCursor cursor = cursorAt(edit, from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void replaceAll(Creation_TextEdit *edit, const QString &what, const QString &with)
{
    QTextCursor block(edit->document());
    block.beginEditBlock();
    QTextCursor found = edit->document()->find(what);
    while (!found.isNull()) {
        found.insertText(with);
        found = edit->document()->find(what, found);
    }
    block.endEditBlock();
}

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
             edit->setTextCursor(cursorAt(edit, edit->document()->findBlockByNumber(1).position()));
             QTest::keyClick(edit, Qt::Key_Backspace);
         }},
        {"paste across paragraphs", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
             cursorAt(edit, 4).insertText(QStringLiteral("粘贴 x\n\n新段\u3000y\n尾"));
         }},
        {"delete over several paragraphs", [](Widget_Creation_Content *, Creation_TextEdit *edit) {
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

private:
    std::unique_ptr<Widget_Creation_Content> m_editor;
};

void TestWritingTimerWords::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
}

void TestWritingTimerWords::init()
{
    QVERIFY(resetBooks());
    CPublicManager::instance()->userConf.creation = T_CreationConf();
    const int book = insertBook(0);
    QVERIFY(insertChapter(book, insertVolume(book, 0, 1), 0, 1) > 0);
    T_Book *loaded = loadBook(book);
    QVERIFY(loaded && CJobManager::instance()->chapterList(loaded));
    T_Chapter *chapter = CPublicManager::instance()->getChapter(book, 1);
    QVERIFY(chapter);
    chapter->content = kStart;
    chapter->contentLoaded = true;
    m_editor.reset(new Widget_Creation_Content);
    m_editor->resize(900, 600);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_editor->showChapter(loaded, chapter, true);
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
        const QString before = edit->toPlainText();
        edits().value(step)(m_editor.get(), edit);
        QVERIFY2(edit->toPlainText() != before || step == QLatin1String("redo"), qPrintable(step + " changed nothing"));
        QCOMPARE(m_editor->wordCount(), CUiManager::getWordCount(edit->toPlainText()));
    }
}

QUILLORY_TEST_MAIN(TestWritingTimerWords)
#include "tst_writingtimerwords.moc"
