#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>

#include "../../manager/bookjobfixture.h"
#include "common/helpers.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "testmain.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/createtion_textedit_vscroll.h"
#include "ui/creation/widget_creation_content.h"

using namespace bookjob;

namespace {
const QString kIndent = QStringLiteral("\u3000\u3000");
qint64 testClock = 1000000;
qint64 steppedClock() { return testClock; }

T_CreationConf &conf() { return CPublicManager::instance()->userConf.creation; }

// The chapter's pending edit, whatever job type the queue gives it.
int editJobs()
{
    return dbtest::countRows(QStringLiteral("select count(*) from tb_job"));
}

QString storedText(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(localChapterId))
        .toString();
}
}

class TestChapterEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void enterFollowsParagraphRules_data();
    void enterFollowsParagraphRules();
    void firstCharacterGetsIndent_data();
    void firstCharacterGetsIndent();
    void punctuationIsCompleted_data();
    void punctuationIsCompleted();
    void ctrlPasteGoesThroughWindowManager();

    void smallFontSizeIsRaised();
    void centredMarginsFollowWidth_data();
    void centredMarginsFollowWidth();
    void focusModeCentresFirstLine();

    void openThenSaveQueuesNothing();
    void typedTextIsSavedOnce();
    void refusedWriteStaysChangedAndIsShown();
    void failedLoadSavesChapterOnScreen();
    void shiftInsertPastesPlainText();
    void releaseSavesAndLetsGo();

    void scrollBarFadesOnTheClock();
    void themeSwitchHidesAndRecolours();
    void ruledLinesAtComputedRows();

private:
    void showFirst();

    std::unique_ptr<Widget_Creation_Content> m_editor;
    T_Book *m_book = nullptr;
    T_Chapter *m_first = nullptr;
    T_Chapter *m_second = nullptr;
};

void TestChapterEditor::initTestCase()
{
    setServerClock(&steppedClock);
    QVERIFY(COrvaneDb::instance()->init());
}

void TestChapterEditor::init()
{
    QVERIFY(resetBooks());
    conf() = T_CreationConf();
    conf().isFocusing = 0;
    conf().autoChapterEnd = 0;
    const int book = insertBook(0);
    const int volume = insertVolume(book, 0, 1);
    QVERIFY(insertChapter(book, volume, 0, 1) > 0);
    QVERIFY(insertChapter(book, volume, 0, 2) > 0);
    m_book = loadBook(book);
    QVERIFY(m_book);
    QVERIFY(CJobManager::instance()->chapterList(m_book));
    m_first = CPublicManager::instance()->getChapter(book, 1);
    m_second = CPublicManager::instance()->getChapter(book, 2);
    QVERIFY(m_first && m_second);
    m_editor.reset(new Widget_Creation_Content);
    m_editor->resize(900, 600);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

void TestChapterEditor::cleanup()
{
    m_editor.reset();
    dbtest::exec(QStringLiteral("pragma query_only = 0"));
}

void TestChapterEditor::showFirst()
{
    m_editor->showChapter(m_book, m_first, false);
    QCOMPARE(m_editor->getChapter(), m_first);
}

void TestChapterEditor::enterFollowsParagraphRules_data()
{
    QTest::addColumn<int>("spaces");
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    const QList<QPair<const char *, int>> modifiers = {
        {"plain", Qt::NoModifier}, {"shift", Qt::ShiftModifier}, {"ctrl", Qt::ControlModifier}};
    for (const auto &modifier : modifiers) {
        QTest::addRow("spaces, %s", modifier.first) << 1 << 0 << modifier.second << QStringLiteral("ab\n\n");
        QTest::addRow("indent, %s", modifier.first) << 0 << 1 << modifier.second << QStringLiteral("ab\n") + kIndent;
        QTest::addRow("both, %s", modifier.first) << 1 << 1 << modifier.second << QStringLiteral("ab\n\n") + kIndent;
    }
    QTest::newRow("neither, plain") << 0 << 0 << int(Qt::NoModifier) << QStringLiteral("ab\n");
}

void TestChapterEditor::enterFollowsParagraphRules()
{
    QFETCH(int, spaces);
    QFETCH(int, indent);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    showFirst();
    conf().isSpaces = spaces;
    conf().isIndent = indent;
    Creation_TextEdit *edit = m_editor->getTextEdit();
    edit->setPlainText(QStringLiteral("ab"));
    edit->moveCursor(QTextCursor::End);
    QSignalSpy returns(edit, &Creation_TextEdit::sig_returnKey);
    QTest::keyClick(edit, Qt::Key_Return, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(returns.count(), 1);
    QCOMPARE(edit->toPlainText(), expected);
}

void TestChapterEditor::firstCharacterGetsIndent_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("letter") << QStringLiteral("a") << kIndent + QStringLiteral("a");
    QTest::newRow("space") << QStringLiteral(" ") << kIndent + QStringLiteral(" ");
    QTest::newRow("empty commit") << QStringLiteral("commit:") << kIndent;
    QTest::newRow("ctrl letter") << QStringLiteral("ctrl") << QString();
}

void TestChapterEditor::firstCharacterGetsIndent()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    showFirst();
    conf().isIndent = 1;
    Creation_TextEdit *edit = m_editor->getTextEdit();
    edit->clear();
    if (input == QLatin1String("commit:")) {
        QInputMethodEvent event(QStringLiteral("ni"), {});
        QApplication::sendEvent(edit, &event);
    } else if (input == QLatin1String("ctrl")) {
        QTest::keyClick(edit, Qt::Key_B, Qt::ControlModifier);
    } else {
        QTest::keyClicks(edit, input);
    }
    QCOMPARE(edit->toPlainText(), expected);
}

void TestChapterEditor::punctuationIsCompleted_data()
{
    QTest::addColumn<QString>("commit");
    QTest::addColumn<int>("automatic");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("typedNext");
    QTest::newRow("paren key") << QString() << 1 << QStringLiteral("x()") << QStringLiteral("x(z)");
    QTest::newRow("paren key, off") << QString() << 0 << QStringLiteral("x(") << QStringLiteral("x(z");
    QTest::newRow("brace commit") << QStringLiteral("{") << 1 << QStringLiteral("x{}") << QStringLiteral("x{z}");
}

void TestChapterEditor::punctuationIsCompleted()
{
    QFETCH(QString, commit);
    QFETCH(int, automatic);
    QFETCH(QString, expected);
    QFETCH(QString, typedNext);
    showFirst();
    conf().isIndent = 0;
    conf().isAutoPunctuation = automatic;
    Creation_TextEdit *edit = m_editor->getTextEdit();
    edit->setPlainText(QStringLiteral("x"));
    edit->moveCursor(QTextCursor::End);
    if (commit.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_ParenLeft, Qt::ShiftModifier);
    } else {
        QInputMethodEvent event;
        event.setCommitString(commit);
        QApplication::sendEvent(edit, &event);
    }
    QTRY_COMPARE(edit->toPlainText(), expected);
    QTest::qWait(100);
    QCOMPARE(edit->toPlainText(), expected);
    if (automatic)
        QCOMPARE(edit->textCursor().position(), expected.size() - 1);
    // A mark seen while completion was off is not completed later.
    conf().isAutoPunctuation = 1;
    QTest::keyClick(edit, Qt::Key_Z);
    QTest::qWait(100);
    QCOMPARE(edit->toPlainText(), typedNext);
}

void TestChapterEditor::ctrlPasteGoesThroughWindowManager()
{
    showFirst();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    QApplication::clipboard()->setText(QStringLiteral("zz"));
    const QString before = edit->toPlainText();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    // No writing window is current, so the consumed key changes nothing.
    QCOMPARE(edit->toPlainText(), before);
}

void TestChapterEditor::smallFontSizeIsRaised()
{
    conf().fontSize = 8;
    showFirst();
    QCOMPARE(conf().fontSize, 10);
    QCOMPARE(m_editor->getTextEdit()->font().pointSize(), 10);
}

void TestChapterEditor::centredMarginsFollowWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("side");
    QTest::newRow("narrow") << 700 << 108.0;
    QTest::newRow("wide") << 1400 << 0.0;
}

void TestChapterEditor::centredMarginsFollowWidth()
{
    QFETCH(int, width);
    QFETCH(double, side);
    conf().isCenter = 1;
    showFirst();
    m_editor->resize(width, 600);
    QTRY_COMPARE(m_editor->getTextEdit()->width(), width);
    const double expected = side > 0 ? side : (width - 820.0) * 0.5;
    const QTextFrameFormat frame = m_editor->getTextEdit()->document()->rootFrame()->frameFormat();
    QCOMPARE(frame.leftMargin(), expected);
    QCOMPARE(frame.rightMargin(), expected);
}

void TestChapterEditor::focusModeCentresFirstLine()
{
    conf().isFocusing = 1;
    showFirst();
    const Creation_TextEdit *edit = m_editor->getTextEdit();
    QFont font = QApplication::font();
    font.setFamily(conf().fontFamily);
    font.setPointSize(conf().fontSize);
    const QFontMetricsF metrics(font);
    const double line = metrics.height() * conf().lineSpacing + metrics.lineSpacing();
    QCOMPARE(m_editor->topMargin(), (edit->height() - line) * 0.5);
    QCOMPARE(m_editor->bottomMargin(), m_editor->topMargin());
    QCOMPARE(m_editor->textColor().alphaF(), 1.0);
}

void TestChapterEditor::openThenSaveQueuesNothing()
{
    showFirst();
    m_editor->saveChapter(true);
    QCOMPARE(editJobs(), 0);
}

void TestChapterEditor::typedTextIsSavedOnce()
{
    conf().isIndent = 0;
    showFirst();
    m_editor->getTextEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_editor->getTextEdit(), QStringLiteral(" more"));
    m_editor->saveChapter(true);
    m_editor->saveChapter(true);
    QCOMPARE(editJobs(), 1);
    QCOMPARE(storedText(m_first->localId), m_editor->getTextEdit()->toPlainText());
    // A switch saves the chapter on screen first.
    QTest::keyClicks(m_editor->getTextEdit(), QStringLiteral("!"));
    m_editor->showChapter(m_book, m_second, false);
    QCOMPARE(storedText(m_first->localId), QStringLiteral("text 1 more!"));
    QCOMPARE(m_editor->getTextEdit()->toPlainText(), QStringLiteral("text 2"));
}

void TestChapterEditor::refusedWriteStaysChangedAndIsShown()
{
    conf().isIndent = 0;
    showFirst();
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    m_editor->getTextEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_editor->getTextEdit(), QStringLiteral(" kept"));
    QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = 1")));
    m_editor->saveChapter(true);
    QCOMPARE(tips.count(), 1);
    QCOMPARE(storedText(m_first->localId), QStringLiteral("text 1"));
    QVERIFY(dbtest::exec(QStringLiteral("pragma query_only = 0")));
    m_editor->saveChapter(true);
    QCOMPARE(storedText(m_first->localId), QStringLiteral("text 1 kept"));
}

void TestChapterEditor::failedLoadSavesChapterOnScreen()
{
    conf().isIndent = 0;
    showFirst();
    m_editor->getTextEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_editor->getTextEdit(), QStringLiteral(" typed"));
    T_Chapter missing;
    missing.localId = 0;
    missing.localBookId = m_book->localId;
    m_editor->showChapter(m_book, &missing, false);
    QCOMPARE(m_editor->getChapter(), nullptr);
    QVERIFY(!m_editor->getTextEdit()->isEnabled());
    QCOMPARE(storedText(m_first->localId), QStringLiteral("text 1 typed"));
}

void TestChapterEditor::shiftInsertPastesPlainText()
{
    showFirst();
    auto *data = new QMimeData;
    data->setHtml(QStringLiteral("<p>a<img src=\"data:image/png;base64,iVBORw0KGgo=\">b</p>"));
    data->setText(QStringLiteral("ab"));
    QApplication::clipboard()->setMimeData(data);
    Creation_TextEdit *edit = m_editor->getTextEdit();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QVERIFY(edit->toPlainText().endsWith(QStringLiteral("ab")));
    QVERIFY(!edit->toPlainText().contains(QChar(0xFFFC)));
}

void TestChapterEditor::releaseSavesAndLetsGo()
{
    conf().isIndent = 0;
    showFirst();
    m_editor->getTextEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(m_editor->getTextEdit(), QStringLiteral("?"));
    m_editor->releaseChapter();
    QCOMPARE(m_editor->getChapter(), nullptr);
    QCOMPARE(storedText(m_first->localId), QStringLiteral("text 1?"));
}

void TestChapterEditor::scrollBarFadesOnTheClock()
{
    showFirst();
    Createtion_TextEdit_VScroll *bar = m_editor->getTextEdit()->scrollBar();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar, &enter);
    QVERIFY(bar->isShown());
    QTRY_COMPARE(bar->opacityEffect()->opacity(), 1.0);
    testClock += 5;
    emit CUiManager::instance()->sig_CreationScrollTimer();
    QVERIFY(bar->isShown());  // the pointer still rests on it
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    testClock += 1;
    emit CUiManager::instance()->sig_CreationScrollTimer();
    QVERIFY(bar->isShown());
    testClock += 1;
    emit CUiManager::instance()->sig_CreationScrollTimer();
    QVERIFY(!bar->isShown());
    QTRY_COMPARE(bar->opacityEffect()->opacity(), 0.0);
    Createtion_TextEdit_VScroll glider;
    glider.setRange(0, 1000);
    glider.scrollToValue(600);
    QTRY_COMPARE(glider.value(), 600);
}

void TestChapterEditor::themeSwitchHidesAndRecolours()
{
    showFirst();
    Createtion_TextEdit_VScroll *bar = m_editor->getTextEdit()->scrollBar();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bar, &enter);
    QVERIFY(bar->isShown());
    emit CUiManager::instance()->sig_CleanCreationScroll();
    QVERIFY(!bar->isShown());
    QCOMPARE(bar->opacityEffect()->opacity(), 0.0);
    QCOMPARE(Createtion_TextEdit_VScroll::handleColor(STYLE_DARK | STYLE_KRAFT), QStringLiteral("#525252"));
    QCOMPARE(Createtion_TextEdit_VScroll::handleColor(STYLE_GREEN), QStringLiteral("#255D3C"));
    QCOMPARE(Createtion_TextEdit_VScroll::handleColor(STYLE_LIGHT), QStringLiteral("#B9BFCC"));
}

void TestChapterEditor::ruledLinesAtComputedRows()
{
    conf().isGridding = 1;
    conf().isFocusing = 0;
    m_editor->showChapter(m_book, m_first, false);
    Creation_TextEdit *edit = m_editor->getTextEdit();
    const QList<double> rows = edit->ruledLineRows();
    QVERIFY(rows.size() > 2);
    const QImage image = edit->viewport()->grab().toImage();
    const int x = image.width() / 2;
    // A dashed line: look along a short stretch of the row for its pen.
    const int y = qRound(rows.at(1));
    bool found = false;
    for (int dx = 0; dx < 12 && !found; ++dx) {
        for (int dy = -1; dy <= 1 && !found; ++dy)
            found = image.pixelColor(x + dx, y + dy).red() < 0xd0;
    }
    QVERIFY(found);
}

QUILLORY_TEST_MAIN(TestChapterEditor)

#include "tst_chaptereditor.moc"
