#include <QApplication>
#include <QClipboard>
#include <QGraphicsOpacityEffect>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>
#include <QTranslator>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

#include "../../manager/bookjobfixture.h"
#include "common/cmessagedispatcher.h"
#include "common/helpers.h"
#include "common/itemdata.h"
#include "common/messageid.h"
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

// The keys whose presses get past the text widget's own filter.
class KeyProbe : public QObject
{
public:
    QList<int> seen;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            seen << static_cast<QKeyEvent *>(event)->key();
        return false;
    }
};

QAction *menuEntry(const Creation_TextEdit *edit, const QStringList &labels)
{
    for (QAction *entry : edit->contextMenu()->actions()) {
        if (labels.contains(entry->text()))
            return entry;
    }
    return nullptr;
}

bool checked(const QAction *entry)
{
    return entry && !entry->icon().isNull();
}

// What a layout or formatting change leaves on the page.
struct PageState
{
    QMargins sides;
    double top = 0;
    double bottom = 0;
    QFont face;
    bool operator==(const PageState &other) const
    {
        return sides == other.sides && top == other.top && bottom == other.bottom && face == other.face;
    }
};

PageState pageState(const Widget_Creation_Content &editor)
{
    const Creation_TextEdit *edit = editor.getTextEdit();
    return {edit->sideMargins(), editor.topMargin(), editor.bottomMargin(), edit->document()->defaultFont()};
}

// Some character of the text is drawn in another face than the default.
bool carriesOtherFace(const QTextDocument *document)
{
    const QFont face = document->defaultFont();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            if (piece.fragment().charFormat().font().resolve(face).toString() != face.toString())
                return true;
        }
    }
    return false;
}

// The first word in the size and family of the moment, as a replacement
// puts its text in; not part of the author's history.
void giveOwnFace(QTextDocument *document)
{
    QTextCharFormat own;
    own.setFontPointSize(conf().fontSize);
    own.setFontFamily(conf().fontFamily);
    QTextCursor word(document);
    word.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    word.mergeCharFormat(own);
    document->clearUndoRedoStacks();
}

enum class Trigger { Resize, Centring, FocusOn, FocusOff, Bold, BottomMargin };

void pressItem(Widget_Creation_Content &editor, int id)
{
    T_ItemData item(id, 0, 0, {}, {}, {}, {}, {});
    editor.creation_btnPress(&item);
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
    void ctrlKeysConsumed_data();
    void ctrlKeysConsumed();
    void autoSplitAtWordCount_data();
    void autoSplitAtWordCount();
    void renameKeepsTheFocus_data();
    void renameKeepsTheFocus();

    void smallFontSizeIsRaised();
    void centredMarginsFollowWidth_data();
    void centredMarginsFollowWidth();
    void layoutKeepsUndoHistory_data();
    void layoutKeepsUndoHistory();
    void spacingChangeIsNeverUndone();
    void sidesActOnTheText();
    void sizeReachesWordsOfTheirOwnFace();
    void focusModeCentresFirstLine();
    void focusColoursPerTheme_data();
    void focusColoursPerTheme();
    void contextMenuFollowsSettings_data();
    void contextMenuFollowsSettings();
    void contextMenuEditEntries();
    void sizeChoiceIssuesCommand();

    void openThenSaveQueuesNothing();
    void typedTextIsSavedOnce();
    void refusedWriteStaysChangedAndIsShown();
    void failedLoadSavesChapterOnScreen();
    void shiftInsertPastesPlainText();
    void releaseSavesAndLetsGo();
    void pastedHalfPairIsSaved_data();
    void pastedHalfPairIsSaved();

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
    CQssManager *styles = CQssManager::instance();
    styles->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    styles->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    styles->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    styles->setQssStyle(STYLE_KRAFT, QStringLiteral(":/res/qss/kraft.qss"));
    styles->applyStyle(STYLE_LIGHT);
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
    CUiManager::instance()->chapterNameEditing = false;
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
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
    // The input method's marks are the shipped translation's.
    QTest::newRow("left quote commit") << QStringLiteral("doubleLeft") << 1 << QStringLiteral("x\u201C\u201D")
                                       << QStringLiteral("x\u201Cz\u201D");
    QTest::newRow("right quote commit") << QStringLiteral("doubleRight") << 1 << QStringLiteral("x\u201C\u201D")
                                        << QStringLiteral("x\u201Cz\u201D");
    QTest::newRow("book title commit") << QStringLiteral("<") << 1 << QStringLiteral("x\u300A\u300B")
                                       << QStringLiteral("x\u300Az\u300B");
}

void TestChapterEditor::punctuationIsCompleted()
{
    QFETCH(QString, commit);
    QFETCH(int, automatic);
    QFETCH(QString, expected);
    QFETCH(QString, typedNext);
    QTranslator shipped;
    QVERIFY(shipped.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&shipped);
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&shipped); });
    commit = QCoreApplication::translate("Creation_TextEdit", commit.toUtf8().constData());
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

void TestChapterEditor::ctrlKeysConsumed_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("ctrl c") << int(Qt::Key_C) << int(Qt::ControlModifier) << true;
    QTest::newRow("ctrl v") << int(Qt::Key_V) << int(Qt::ControlModifier) << true;
    QTest::newRow("ctrl up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << true;
    QTest::newRow("ctrl down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << true;
    QTest::newRow("ctrl shift c") << int(Qt::Key_C) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
    QTest::newRow("ctrl b") << int(Qt::Key_B) << int(Qt::ControlModifier) << false;
}

void TestChapterEditor::ctrlKeysConsumed()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, consumed);
    showFirst();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    // The widget's own filter goes first again, so the probe sees only what
    // it lets through.
    KeyProbe probe;
    edit->installEventFilter(&probe);
    edit->removeEventFilter(edit);
    edit->installEventFilter(edit);
    edit->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(probe.seen.contains(key), !consumed);
    // Ctrl+C goes to the window manager (none here), never to the rich copy.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("text 1"));
}

void TestChapterEditor::autoSplitAtWordCount_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<int>("splits");
    QTest::newRow("2999") << 2999 << 0;
    QTest::newRow("3000") << 3000 << 1;
}

void TestChapterEditor::autoSplitAtWordCount()
{
    QFETCH(int, words);
    QFETCH(int, splits);
    conf().autoChapter = 1;
    conf().autoChapterNum = 3000;
    showFirst();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    // Spaces and ideographic spaces are not words.
    edit->setPlainText(QString(words, QLatin1Char('w')) + QStringLiteral(" \u3000"));
    edit->moveCursor(QTextCursor::End);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    QTest::keyClick(edit, Qt::Key_Return);
    int shown = 0;
    for (const QList<QVariant> &tip : tips)
        shown += tip.at(0).toString() == QStringLiteral("Reach the number of writing words, automatic chapter");
    QCOMPARE(shown, splits);
}

void TestChapterEditor::renameKeepsTheFocus_data()
{
    QTest::addColumn<bool>("renaming");
    QTest::newRow("renaming") << true;
    QTest::newRow("not renaming") << false;
}

void TestChapterEditor::renameKeepsTheFocus()
{
    QFETCH(bool, renaming);
    auto *name = new QLineEdit(m_editor.get());
    name->show();
    name->setFocus();
    QTRY_VERIFY(name->hasFocus());
    CUiManager::instance()->chapterNameEditing = renaming;
    showFirst();
    QCOMPARE(name->hasFocus(), renaming);
    QCOMPARE(m_editor->getTextEdit()->hasFocus(), !renaming);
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
    // Margins are laid out on a 96-dpi page and shown in device pixels.
    const Creation_TextEdit *edit = m_editor->getTextEdit();
    const double dots = edit->viewport()->logicalDpiY() / 96.0;
    const int expected = qRound((side > 0 ? side : (width - 820.0) * 0.5) * dots);
    const QMargins margins = edit->sideMargins();
    QCOMPARE(margins.left(), expected);
    QCOMPARE(margins.right(), expected);
}

void TestChapterEditor::layoutKeepsUndoHistory_data()
{
    QTest::addColumn<int>("trigger");
    QTest::addColumn<int>("focusing");
    QTest::addColumn<bool>("ownFace");
    QTest::newRow("resize") << int(Trigger::Resize) << 0 << false;
    QTest::newRow("resize, focus mode") << int(Trigger::Resize) << 1 << false;
    QTest::newRow("centring toggle") << int(Trigger::Centring) << 0 << false;
    QTest::newRow("focus mode on") << int(Trigger::FocusOn) << 0 << false;
    QTest::newRow("focus mode off") << int(Trigger::FocusOff) << 1 << false;
    QTest::newRow("bold, writing settings applied") << int(Trigger::Bold) << 0 << false;
    QTest::newRow("bold over a word in a face of its own") << int(Trigger::Bold) << 0 << true;
    QTest::newRow("bottom margin edited") << int(Trigger::BottomMargin) << 0 << false;
}

void TestChapterEditor::layoutKeepsUndoHistory()
{
    QFETCH(int, trigger);
    QFETCH(int, focusing);
    QFETCH(bool, ownFace);
    conf().isIndent = 0;
    conf().isCenter = 1;
    conf().isFocusing = focusing;
    showFirst();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    if (ownFace)
        giveOwnFace(edit->document());
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("ab"));
    edit->moveCursor(QTextCursor::Start);
    QTest::keyClicks(edit, QStringLiteral("cd"));
    const QString typed = QStringLiteral("cdtext 1ab");
    QCOMPARE(edit->toPlainText(), typed);
    const PageState before = pageState(*m_editor);

    CMessageDispatcher *bus = CMessageDispatcher::Instance();
    switch (Trigger(trigger)) {
    case Trigger::Resize:
        m_editor->resize(1300, 700);
        QTRY_COMPARE(edit->width(), 1300);
        break;
    case Trigger::Centring:
        QVERIFY(bus->PostRzMessage(MsgToggleCentring));
        break;
    case Trigger::FocusOn:
        pressItem(*m_editor, Item_LineFocus);
        break;
    case Trigger::FocusOff:
        pressItem(*m_editor, Item_NoFocus);
        break;
    case Trigger::Bold:
        QVERIFY(bus->PostRzMessage(MsgToggleBold));
        break;
    case Trigger::BottomMargin:
        conf().bottomMargin = 80;
        QVERIFY(bus->PostRzMessage(MsgBottomMarginChanged));
        break;
    }
    const PageState after = pageState(*m_editor);
    QVERIFY(!(after == before));
    QCOMPARE(after.face.bold(), isFlagSet(conf().isBlod));
    QVERIFY(!carriesOtherFace(edit->document()));

    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("text 1ab"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("text 1"));
    QVERIFY(!edit->document()->isUndoAvailable());
    QVERIFY(pageState(*m_editor) == after);
    QTest::keySequence(edit, QKeySequence::Redo);
    QTest::keySequence(edit, QKeySequence::Redo);
    QCOMPARE(edit->toPlainText(), typed);
    QVERIFY(pageState(*m_editor) == after);
}

// Spacing lives in block formats: a change of it may cost the history, but
// Ctrl+Z never takes it back.
void TestChapterEditor::spacingChangeIsNeverUndone()
{
    conf().isIndent = 0;
    showFirst();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    const double loaded = edit->document()->firstBlock().blockFormat().lineHeight();
    QVERIFY(loaded > 0);
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("ab"));
    conf().lineSpacing = 1.5;
    QVERIFY(CMessageDispatcher::Instance()->PostRzMessage(MsgLineSpacing, 1.5));
    const double changed = edit->document()->firstBlock().blockFormat().lineHeight();
    QCOMPARE(changed, loaded * 2);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->document()->firstBlock().blockFormat().lineHeight(), changed);
}

void TestChapterEditor::sizeReachesWordsOfTheirOwnFace()
{
    showFirst();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    giveOwnFace(edit->document());
    QVERIFY(CMessageDispatcher::Instance()->PostRzMessage(MsgFontSize, QStringLiteral("20")));
    QCOMPARE(edit->document()->defaultFont().pointSize(), 20);
    QVERIFY(!carriesOtherFace(edit->document()));
    QTest::keyClicks(edit, QStringLiteral("x"));
    QVERIFY(!carriesOtherFace(edit->document()));
}

// The sides lie outside the viewport but are still the page: a click there
// puts the cursor on the line beside it, a wheel turn scrolls the text.
void TestChapterEditor::sidesActOnTheText()
{
    conf().isCenter = 1;
    showFirst();
    QStringList lines;
    for (int i = 0; i < 60; ++i)
        lines << QStringLiteral("line %1").arg(i);
    m_editor->setChapterText(lines.join(QLatin1Char('\n')), false);
    Creation_TextEdit *edit = m_editor->getTextEdit();
    QVERIFY(edit->sideMargins().left() >= 100);
    const QTextBlock third = edit->document()->findBlockByNumber(3);
    const int row = edit->cursorRect(QTextCursor(third)).center().y();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, row));
    QCOMPARE(edit->textCursor().position(), third.position());

    QScrollBar *bar = edit->verticalScrollBar();
    const int before = bar->value();
    QWheelEvent turn(QPointF(5, row), edit->mapToGlobal(QPoint(5, row)), {}, QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(edit, &turn);
    QVERIFY(bar->value() > before);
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

void TestChapterEditor::focusColoursPerTheme_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("fontColor");
    QTest::addColumn<QString>("currentLine");
    QTest::addColumn<QString>("dimmed");
    QTest::newRow("light") << int(STYLE_LIGHT) << QString() << "#424242" << "#ffc3c4c7";
    QTest::newRow("dark") << int(STYLE_DARK) << QString() << "#bcbbbb" << "#ff5a5a5a";
    QTest::newRow("green") << int(STYLE_GREEN) << QString() << "#255d3c" << "#ff6e9a80";
    QTest::newRow("kraft") << int(STYLE_KRAFT) << QString() << "#424242" << "#ff666666";
    QTest::newRow("own colour") << int(STYLE_DARK) << "#123456" << "#123456" << "#99123456";
}

void TestChapterEditor::focusColoursPerTheme()
{
    QFETCH(int, style);
    QFETCH(QString, fontColor);
    QFETCH(QString, currentLine);
    QFETCH(QString, dimmed);
    CQssManager::instance()->applyStyle(style);
    QCOMPARE(CQssManager::instance()->currentStyle(), style);
    conf().isFocusing = 1;
    conf().fontColor = fontColor;
    showFirst();
    const QList<QTextEdit::ExtraSelection> marks = m_editor->getTextEdit()->extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().format.foreground().color().name(), currentLine);
    QCOMPARE(m_editor->textColor().name(QColor::HexArgb), dimmed);
    QVERIFY(m_editor->getTextEdit()->styleSheet().contains(QStringLiteral("color:") + dimmed + QLatin1Char(';')));
}

void TestChapterEditor::contextMenuFollowsSettings_data()
{
    QTest::addColumn<int>("focusing");
    QTest::addColumn<int>("centred");
    QTest::addColumn<int>("bold");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("centreEnabled");
    QTest::addColumn<QString>("centreLabel");
    QTest::newRow("plain") << 0 << 0 << 0 << 14 << true << "Center";
    QTest::newRow("centred, bold") << 0 << 1 << 1 << 20 << true << "Bespread";
    QTest::newRow("focus mode") << 1 << 0 << 0 << 8 << false << "Center";
}

void TestChapterEditor::contextMenuFollowsSettings()
{
    QFETCH(int, focusing);
    QFETCH(int, centred);
    QFETCH(int, bold);
    QFETCH(int, size);
    QFETCH(bool, centreEnabled);
    QFETCH(QString, centreLabel);
    conf().isFocusing = focusing;
    conf().isCenter = centred;
    conf().isBlod = bold;
    conf().fontSize = size;
    showFirst();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    edit->refreshMenu();
    const QAction *centre = menuEntry(edit, {QStringLiteral("Center"), QStringLiteral("Bespread")});
    QVERIFY(centre);
    QCOMPARE(centre->isEnabled(), centreEnabled);
    QCOMPARE(centre->text(), centreLabel);
    QCOMPARE(checked(menuEntry(edit, {QStringLiteral("Bold")})), bool(bold));
    QVERIFY(!checked(menuEntry(edit, {QStringLiteral("Italics")})));
    // The size shown and ticked is the one applied, raised to 10.
    const int applied = qMax(size, 10);
    const QString label = QStringLiteral("%1px").arg(applied);
    const QAction *sizeEntry = menuEntry(edit, {label});
    QVERIFY(sizeEntry && sizeEntry->menu());
    QStringList ticked;
    for (const QAction *entry : sizeEntry->menu()->actions()) {
        if (checked(entry))
            ticked << entry->text();
    }
    QCOMPARE(ticked, QStringList{label});
}

// The edit entries are set when the menu opens; undo follows the author's
// edits only, never the formatting of an opened chapter.
void TestChapterEditor::contextMenuEditEntries()
{
    conf().isIndent = 0;
    showFirst();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    QAction *undo = menuEntry(edit, {QStringLiteral("Undo")});
    QAction *redo = menuEntry(edit, {QStringLiteral("Redo")});
    QVERIFY(undo && redo);
    QVERIFY(!edit->document()->isUndoAvailable());
    QVERIFY(!undo->isEnabled());
    QApplication::clipboard()->clear();

    const auto openMenu = [&] {
        QMap<QString, bool> states;
        QTimer::singleShot(0, edit, [&] {
            for (const char *label : {"Cut", "Copy", "Paste", "Undo", "Redo"})
                states[QLatin1String(label)] = menuEntry(edit, {QLatin1String(label)})->isEnabled();
            edit->contextMenu()->hide();
        });
        QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, QPoint(40, 20));
        return states;
    };
    QMap<QString, bool> states = openMenu();
    QCOMPARE(states.value("Cut"), false);
    QCOMPARE(states.value("Copy"), false);
    QCOMPARE(states.value("Paste"), false);
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    QCOMPARE(openMenu().value("Paste"), true);

    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("xy"));
    edit->selectAll();
    states = openMenu();
    QCOMPARE(states.value("Cut"), true);
    QCOMPARE(states.value("Copy"), true);
    QCOMPARE(states.value("Undo"), true);
    QCOMPARE(states.value("Redo"), false);

    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("text 1"));
    QVERIFY(redo->isEnabled());
    // Formatting again after the undo keeps nothing to take back.
    conf().lineSpacing = 2.0;
    m_editor->applyWritingSettings();
    QVERIFY(!edit->document()->isUndoAvailable());
    QCOMPARE(edit->toPlainText(), QStringLiteral("text 1"));
}

void TestChapterEditor::sizeChoiceIssuesCommand()
{
    showFirst();
    Creation_TextEdit *edit = m_editor->getTextEdit();
    QAction *sizeEntry = menuEntry(edit, {QStringLiteral("%1px").arg(conf().fontSize)});
    QVERIFY(sizeEntry && sizeEntry->menu());
    QAction *eighteen = nullptr;
    for (QAction *entry : sizeEntry->menu()->actions()) {
        if (entry->data().toInt() == 18)
            eighteen = entry;
    }
    QVERIFY(eighteen);
    // The item lives only for the emission: read it there, and apply the
    // size as the command dispatcher would.
    T_ItemData seen;
    const QMetaObject::Connection taken = connect(CUiManager::instance(), &CUiManager::sig_Creation_Btn_Press, this,
                                                  [&](T_ItemData *item) {
                                                      seen = *item;
                                                      conf().fontSize = item->shortcut.toInt();
                                                  });
    eighteen->trigger();
    disconnect(taken);
    QCOMPARE(seen.id, int(Item_FontSize));
    QCOMPARE(seen.text, eighteen->text());
    QCOMPARE(seen.shortcut, QStringLiteral("18"));
    QCOMPARE(sizeEntry->text(), QStringLiteral("18px"));
    for (const QAction *entry : sizeEntry->menu()->actions())
        QCOMPARE(checked(entry), entry == eighteen);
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

void TestChapterEditor::pastedHalfPairIsSaved_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const QChar replaced(QChar::ReplacementCharacter);
    QTest::newRow("high half at the end") << QString(" x") + high << QString(" x") + replaced;
    QTest::newRow("low half before a quote") << QString(low) + "'s" << QString(replaced) + "'s";
    QTest::newRow("whole pair beside a half") << QString(high) + low + high << QString(high) + low + replaced;
}

// A paste can carry half a surrogate pair; the chapter is saved all the same.
void TestChapterEditor::pastedHalfPairIsSaved()
{
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    conf().isIndent = 0;
    showFirst();
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    m_editor->getTextEdit()->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(pasted);
    m_editor->pastePlain();
    QCOMPARE(tips.count(), 0);
    QCOMPARE(storedText(m_first->localId), QStringLiteral("text 1") + stored);
    QCOMPARE(editJobs(), 1);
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
