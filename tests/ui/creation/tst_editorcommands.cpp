/*
 * Drives a shown Widget_Creation_Content through its inputs: numbered messages on
 * CMessageDispatcher, and command items and key events emitted as signals of CUiManager. For each
 * test, init stores a fresh book, volume, chapter and settings row and opens an editor on a
 * two-line text. The tests then compare places that have to agree: the stored row or chapter, the
 * formats in the document and the cursor's selection. Where a command would open a tool,
 * recordTools puts a recorder in its place, so m_opened tells what was asked for.
 */
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/clcustomevent.h"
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
#include "messagerecorder.h"
#include "testmain.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation_content.h"

// The editor's answers to the writing window's numbered messages, command
// items and function keys, over a real database: the text's formats, the
// stored creation settings and the selection afterwards.

using namespace bookjob;
using Tool = Widget_Creation_Content::Tool;

// Lets the test tables carry Tool values; with it Qt can also hold a QList<Tool> in a QVariant, as
// hotKeys_data needs.
Q_DECLARE_METATYPE(Tool)

namespace {
// Two blocks on purpose: the tests select in the first, and messages() reads the format of the
// last, so a format laid on the selection alone is noticed.
const QString kText = QStringLiteral("first line\nsecond line");
const int kSelectionEnd = 5;
qint64 testClock = 1000000;
qint64 steppedClock() { return testClock; }

// The live settings, by reference. A change made here stays in memory until setCreationConf writes
// it, a difference that hotKeys() relies on.
T_CreationConf &conf() { return CPublicManager::instance()->userConf.creation; }

// Asks the database and not conf(), so a setting that was changed but never saved does not pass.
QVariant storedSetting(const QString &column)
{
    return dbtest::scalar(QStringLiteral("select %1 from tb_creation_conf where uid = %2").arg(column).arg(kAuthor));
}

QString storedText(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select content from tb_chapter where localId = %1").arg(localChapterId))
        .toString();
}

// The setting as the text's own format shows it, for the formatting settings.
// The face the text is drawn in: its own format over the document's default.
QVariant formatValue(const QString &column, const QTextCharFormat &format, const QFont &defaultFont)
{
    // resolve fills in from the document's default font whatever the format leaves unset; a
    // fragment without a size of its own would otherwise not show the size it is drawn in.
    const QFont face = format.font().resolve(defaultFont);
    if (column == QLatin1String("isBlod"))
        return int(face.weight() == QFont::Bold);
    if (column == QLatin1String("isItalics"))
        return int(face.italic());
    if (column == QLatin1String("fontSize"))
        return face.pointSize();
    if (column == QLatin1String("fontFamily"))
        return face.family();
    // An invalid value says that the column has no format to compare here, as with isCenter, and
    // messages() then checks the stored row alone.
    return QVariant();
}

// What must be selected afterwards: the same first five characters as before, the whole text, or
// nothing.
enum Selection { Kept, Whole, None };
}

class TestEditorCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void messages_data();
    void messages();
    void unregisteredAndToolbarIdsPassOn();
    void editorPostsItsStates();

    void commands_data();
    void commands();
    void typesettingFormatsAndSaves();
    void darkLightGoesThroughStoredTheme();
    void lockedWritingLockOnlyTells();
    void bookSearchStoresTypedTextFirst();

    void hotKeys_data();
    void hotKeys();

private:
    void selectStart();
    void recordTools();

    std::unique_ptr<Widget_Creation_Content> m_editor;
    // init sets both pointers anew for each test, so neither may be kept from one test to the
    // next.
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
    // In the order of opening, so a tool opened twice or a wrong one shows up in the comparison.
    QList<Tool> m_opened;
};

void TestEditorCommands::initTestCase()
{
    qRegisterMetaType<Tool>();
    setServerClock(&steppedClock);
    QVERIFY(COrvaneDb::instance()->init());
    CQssManager *qss = CQssManager::instance();
    qss->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    qss->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
}

// The order matters: the settings row is written before the editor is made, the book, volume and
// chapter are stored before they are loaded, and the chapter is shown before its text is replaced.
void TestEditorCommands::init()
{
    QVERIFY(resetBooks());
    conf() = T_CreationConf();
    // Focus starts switched off; the rows of commands() that need it turn it on themselves.
    conf().isFocusing = 0;
    conf().autoChapterEnd = 0;
    // The settings object outlives each test, so the lock set in lockedWritingLockOnlyTells has to
    // be taken off again here.
    CPublicManager::instance()->userConf.lock.lockType = 0;
    // Deleting first leaves only the defaults written next. The tables count on them, for example
    // on a font size of 14 where a command must store nothing.
    QVERIFY(dbtest::exec(QStringLiteral("delete from tb_creation_conf")));
    QVERIFY(CJobManager::instance()->setCreationConf(&conf(), kAuthor));
    const int book = insertBook(0);
    const int volume = insertVolume(book, 0, 1);
    QVERIFY(insertChapter(book, volume, 0, 1) > 0);
    m_book = loadBook(book);
    QVERIFY(m_book);
    QVERIFY(CJobManager::instance()->chapterList(m_book));
    m_chapter = CPublicManager::instance()->getChapter(book, 1);
    QVERIFY(m_chapter);
    m_editor.reset(new Widget_Creation_Content);
    m_editor->resize(900, 600);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    m_editor->showChapter(m_book, m_chapter, false);
    m_editor->setChapterText(kText, false);
    m_opened.clear();
}

void TestEditorCommands::cleanup()
{
    // The editor listens to process-wide senders, so it has to be gone before init resets the
    // books, including the chapter it shows.
    m_editor.reset();
}

void TestEditorCommands::selectStart()
{
    // textCursor() gives a copy, so the changed cursor has to be set back. The first setPosition
    // places the anchor at 0, and KeepAnchor then stretches the selection to 5.
    QTextCursor cursor = m_editor->getTextEdit()->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(kSelectionEnd, QTextCursor::KeepAnchor);
    m_editor->getTextEdit()->setTextCursor(cursor);
}

void TestEditorCommands::recordTools()
{
    for (Tool tool : {Tool::Export, Tool::Import, Tool::Outline, Tool::RandomNames, Tool::FindBar,
                      Tool::SensitiveWords, Tool::WritingLock, Tool::MemoList, Tool::BookSearch, Tool::Correction,
                      Tool::FontColour, Tool::ThemePicker, Tool::WritingSettings, Tool::ReadAloud}) {
        // The tool is captured by value, because the loop variable is gone by the time a command
        // calls the opener.
        m_editor->setToolOpener(tool, [this, tool](const QVariant &) {
            m_opened.append(tool);
            return 0;
        });
    }
}

// Some payloads are not taken at their word: 1001 with false turns bold on, and 1004 with "8"
// stores 10. The rows for 1014 and 1011 name a setting just to show that it keeps its default.
void TestEditorCommands::messages_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("selection");
    QTest::newRow("1001 false still toggles") << 1001 << QVariant(false) << "isBlod" << QVariant(1) << int(Kept);
    QTest::newRow("1002 italic") << 1002 << QVariant(true) << "isItalics" << QVariant(1) << int(Kept);
    QTest::newRow("1004 raises 8 to 10") << 1004 << QVariant(QStringLiteral("8")) << "fontSize" << QVariant(10)
                                          << int(Kept);
    QTest::newRow("1004 18") << 1004 << QVariant(QStringLiteral("18")) << "fontSize" << QVariant(18) << int(Kept);
    QTest::newRow("1006 family") << 1006 << QVariant(QStringLiteral("Serif")) << "fontFamily"
                                 << QVariant(QStringLiteral("Serif")) << int(Kept);
    QTest::newRow("1014 keeps the select-all") << 1014 << QVariant() << "fontSize" << QVariant(14) << int(Whole);
    QTest::newRow("1017 centring is not stored") << 1017 << QVariant() << "isCenter" << QVariant(1) << int(Kept);
    QTest::newRow("1011 copy") << 1011 << QVariant() << "isBlod" << QVariant(0) << int(Kept);
}

// Queued as the toolbar sends them; the settings row and the text's own
// format must agree afterwards, and the author's selection come back.
void TestEditorCommands::messages()
{
    QFETCH(int, id);
    QFETCH(QVariant, payload);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(int, selection);
    selectStart();
    QVERIFY(CMessageDispatcher::Instance()->PostRzMessageAsync(quint16(id), payload));
    // The message was only queued; this delivers it, and without it the checks below would see the
    // old state.
    QApplication::processEvents();
    // Compared as text, because the database may return another number type than the int in the
    // table.
    QCOMPARE(storedSetting(column).toString(), stored.toString());
    Creation_TextEdit *edit = m_editor->getTextEdit();
    const QTextBlock last = edit->document()->lastBlock();
    // This block lay outside the selection, so its first fragment shows whether the format reached
    // the whole text.
    const QTextCharFormat format = last.begin().fragment().charFormat();
    const QVariant shown = formatValue(column, format, edit->document()->defaultFont());
    if (shown.isValid())
        QCOMPARE(shown.toString(), stored.toString());
    const QTextCursor cursor = edit->textCursor();
    // characterCount also counts the end of the last block, which cannot be selected. The text has
    // 10 + 1 + 11 = 22 characters and the count is 23.
    if (selection == Whole)
        QCOMPARE(cursor.selectedText().size(), edit->document()->characterCount() - 1);
    else
        QCOMPARE(cursor.selectedText(), kText.left(kSelectionEnd));
    // A toolbar message must leave the author able to go on typing.
    QVERIFY(edit->hasFocus());
}

void TestEditorCommands::unregisteredAndToolbarIdsPassOn()
{
    CMessageDispatcher *bus = CMessageDispatcher::Instance();
    // With the editor open, the bus must report false for 1008 and for MsgFontsImported, and true
    // for MsgEditorReserved.
    QVERIFY(!bus->PostRzMessage(1008));
    QVERIFY(bus->PostRzMessage(MsgEditorReserved));
    QVERIFY(!bus->PostRzMessage(MsgFontsImported));
    selectStart();
    const QString family = conf().fontFamily;
    // Sent straight to the widget, past the bus: even when this id does reach the editor, the font
    // family and the selection must stay as they are.
    CLCustomEvent fontsImported(MsgFontsImported, QVariant());
    QApplication::sendEvent(m_editor.get(), &fontsImported);
    QCOMPARE(conf().fontFamily, family);
    QCOMPARE(m_editor->getTextEdit()->textCursor().selectedText(), kText.left(kSelectionEnd));
}

void TestEditorCommands::editorPostsItsStates()
{
    Creation_TextEdit *edit = m_editor->getTextEdit();
    // Filling the editor may have left undo steps. Without them the undo and redo messages below
    // can come only from the typed letter.
    edit->document()->clearUndoRedoStacks();
    // Made after the editor is set up, so it does not hear the messages of the opening.
    MessageRecorder toolbar({MsgCopyCutEnabled, MsgPasteEnabled, MsgUndoAvailable, MsgRedoAvailable, MsgFontColorChanged});
    selectStart();
    QCOMPARE(toolbar.last(MsgCopyCutEnabled), QVariant(true));
    // Moving without an anchor drops the selection, so copy and cut must be reported as off.
    edit->moveCursor(QTextCursor::End);
    QCOMPARE(toolbar.last(MsgCopyCutEnabled), QVariant(false));
    QTest::keyClicks(edit, QStringLiteral("x"));
    QCOMPARE(toolbar.last(MsgUndoAvailable), QVariant(true));
    edit->undo();
    QCOMPARE(toolbar.last(MsgRedoAvailable), QVariant(true));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QCOMPARE(toolbar.last(MsgPasteEnabled), QVariant(true));
    conf().fontColor = QStringLiteral("#123456");
    m_editor->applyWritingSettings();
    // The other messages are expected at once; this one is given time to arrive.
    QVERIFY(QTest::qWaitFor([&] { return toolbar.last(MsgFontColorChanged).isValid(); }));
    QCOMPARE(toolbar.last(MsgFontColorChanged).toString(), QStringLiteral("#123456"));
}

// The size for command 37 travels in the shortcut field. commands() starts each row with
// isFocusLine at 1, so 35 has to leave it there and 36 has to bring it to 0, while 34 clears
// isFocusing. Rows 25, 7 and 19 name fontSize only to show that 14 stays.
void TestEditorCommands::commands_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<int>("focusing");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("selection");
    QTest::newRow("37 raises 8 to 10") << 37 << "8" << 0 << "fontSize" << QVariant(10) << int(Kept);
    QTest::newRow("37 20") << 37 << "20" << 0 << "fontSize" << QVariant(20) << int(Kept);
    QTest::newRow("30 bold") << 30 << "" << 0 << "isBlod" << QVariant(1) << int(Kept);
    QTest::newRow("35 with line focus on") << 35 << "" << 1 << "isFocusLine" << QVariant(1) << int(Kept);
    QTest::newRow("36 paragraph focus") << 36 << "" << 1 << "isFocusLine" << QVariant(0) << int(Kept);
    QTest::newRow("34 no focus") << 34 << "" << 1 << "isFocusing" << QVariant(0) << int(Kept);
    QTest::newRow("25 keeps the select-all") << 25 << "" << 0 << "fontSize" << QVariant(14) << int(Whole);
    QTest::newRow("7 drops the selection") << 7 << "" << 0 << "fontSize" << QVariant(14) << int(None);
    QTest::newRow("19 copy") << 19 << "" << 0 << "fontSize" << QVariant(14) << int(Kept);
}

void TestEditorCommands::commands()
{
    QFETCH(int, id);
    QFETCH(QString, shortcut);
    QFETCH(int, focusing);
    QFETCH(QString, column);
    QFETCH(QVariant, stored);
    QFETCH(int, selection);
    conf().isFocusing = focusing;
    conf().isFocusLine = 1;
    // Saved as well as set, so the stored row starts from the same state and the 0 expected for 34
    // and 36 can come only from the command.
    QVERIFY(CJobManager::instance()->setCreationConf(&conf(), kAuthor));
    recordTools();
    selectStart();
    T_ItemData item(id, 0, 0, QString(), QString(), shortcut, QString(), QString());
    // The checks follow at once, so the command has to be finished when emit returns. The item is
    // a local whose address is passed, and it lives until the end of the test.
    emit CUiManager::instance()->sig_Creation_Btn_Press(&item);
    QCOMPARE(storedSetting(column).toString(), stored.toString());
    const QTextCursor cursor = m_editor->getTextEdit()->textCursor();
    if (selection == Whole)
        QCOMPARE(cursor.selectedText().size(), m_editor->getTextEdit()->document()->characterCount() - 1);
    else if (selection == None)
        QVERIFY(!cursor.hasSelection());
    else
        QCOMPARE(cursor.selectedText(), kText.left(kSelectionEnd));
    // The search alone opens a tool; for the other ids the list must stay empty, which also
    // catches an id that leads to the wrong command.
    QCOMPARE(m_opened, id == Item_Search ? QList<Tool>{Tool::FindBar} : QList<Tool>());
}

void TestEditorCommands::typesettingFormatsAndSaves()
{
    m_editor->setChapterText(QStringLiteral("  one  \n\n\ntwo"), false);
    T_ItemData item(Item_Typesetting, 0, 0, {}, {}, {}, {}, {});
    emit CUiManager::instance()->sig_Creation_Btn_Press(&item);
    // Taken from the same function the command should use, so the test holds for whatever
    // paragraph rules are in force.
    QString expected;
    CUiManager::instance()->normalizeParagraphs(QStringLiteral("  one  \n\n\ntwo"), expected);
    // If the function gave back its input, the checks below would pass without any formatting.
    QVERIFY(expected != QStringLiteral("  one  \n\n\ntwo"));
    QCOMPARE(m_editor->getTextEdit()->toPlainText(), expected);
    QCOMPARE(storedText(m_chapter->localId), expected);
    // One undo must restore the text completely, so the formatting has to go in as a single edit
    // step.
    m_editor->getTextEdit()->undo();
    QCOMPARE(m_editor->getTextEdit()->toPlainText(), QStringLiteral("  one  \n\n\ntwo"));
}

// The style is a set of bits. The first press adds STYLE_DARK to STYLE_LIGHT, the second takes it
// away again, and each time the author's stored style, the applied style and the text colour have
// to follow together.
void TestEditorCommands::darkLightGoesThroughStoredTheme()
{
    CPublicManager::instance()->authorInfo.style = STYLE_LIGHT;
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    T_ItemData item(Item_DarkLight, 0, 0, {}, {}, {}, {}, {});
    emit CUiManager::instance()->sig_Creation_Btn_Press(&item);
    QCOMPARE(CPublicManager::instance()->authorInfo.style, int(STYLE_LIGHT | STYLE_DARK));
    QCOMPARE(CQssManager::instance()->currentStyle(), int(STYLE_LIGHT | STYLE_DARK));
    QCOMPARE(m_editor->textColor(), QColor("#BCBBBB"));
    emit CUiManager::instance()->sig_Creation_Btn_Press(&item);
    QCOMPARE(CPublicManager::instance()->authorInfo.style, int(STYLE_LIGHT));
    QCOMPARE(CQssManager::instance()->currentStyle(), int(STYLE_LIGHT));
    QCOMPARE(m_editor->textColor(), QColor("#424242"));
}

// F9 opens the writing lock in the table of hotKeys_data, where no lock is set. With lockType at 1
// the same key must give one tip and open nothing.
void TestEditorCommands::lockedWritingLockOnlyTells()
{
    recordTools();
    CPublicManager::instance()->userConf.lock.lockType = 1;
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    emit CUiManager::instance()->sig_Creation_HotKey_Press(&f9);
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.at(0).at(0).toString(), QStringLiteral("Currently locked"));
    QCOMPARE(tips.at(0).at(1).toInt(), 1);
    QVERIFY(m_opened.isEmpty());
}

// The dialog replaces text in the stored chapter and the editor shows the
// stored chapter again afterwards: what was typed must be stored by then.
void TestEditorCommands::bookSearchStoresTypedTextFirst()
{
    Creation_TextEdit *edit = m_editor->getTextEdit();
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral(" typed"));
    const QString typed = edit->toPlainText();
    QString storedWhenOpened;
    // Plays the dialog's part: it notes what is stored at the moment of opening, then changes the
    // chapter and returns 1. Capturing by reference works because the opener runs during the emit
    // below, while these locals still exist.
    m_editor->setToolOpener(Tool::BookSearch, [&](const QVariant &) {
        storedWhenOpened = storedText(m_chapter->localId);
        m_chapter->content = storedWhenOpened + QStringLiteral(" replaced");
        return 1;
    });
    T_ItemData item(Item_BookSearch, 0, 0, {}, {}, {}, {}, {});
    emit CUiManager::instance()->sig_Creation_Btn_Press(&item);
    // The text in the database at opening must already include the typed letters, or the changed
    // chapter would bring back the old text without them.
    QCOMPARE(storedWhenOpened, typed);
    QCOMPARE(edit->toPlainText(), typed + QStringLiteral(" replaced"));
}

// Modifiers count as part of the key: F6 and F10 open a tool alone but nothing with Ctrl, while F
// needs Ctrl to open the find bar.
void TestEditorCommands::hotKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QList<Tool>>("opened");
    const QList<QPair<int, Tool>> keys = {
        {Qt::Key_F1, Tool::Export},      {Qt::Key_F2, Tool::Import},          {Qt::Key_F3, Tool::Outline},
        {Qt::Key_F4, Tool::RandomNames}, {Qt::Key_F6, Tool::FindBar},         {Qt::Key_F7, Tool::SensitiveWords},
        {Qt::Key_F9, Tool::WritingLock}, {Qt::Key_F10, Tool::MemoList},       {Qt::Key_F11, Tool::BookSearch},
        {Qt::Key_F12, Tool::Correction},
    };
    // Qt numbers the function keys without gaps, so the name follows from the distance to F1: for
    // F12 it is 11 + 1.
    for (const auto &key : keys)
        QTest::addRow("F%d", key.first - Qt::Key_F1 + 1) << key.first << int(Qt::NoModifier) << QList<Tool>{key.second};
    QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << QList<Tool>{Tool::FindBar};
    QTest::newRow("Ctrl+F10") << int(Qt::Key_F10) << int(Qt::ControlModifier) << QList<Tool>();
    QTest::newRow("Ctrl+F6") << int(Qt::Key_F6) << int(Qt::ControlModifier) << QList<Tool>();
    QTest::newRow("plain F") << int(Qt::Key_F) << int(Qt::NoModifier) << QList<Tool>();
}

// Hot keys run the command alone: the selection stays and nothing is stored.
void TestEditorCommands::hotKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QList<Tool>, opened);
    recordTools();
    selectStart();
    // Changed in memory and deliberately not saved. A hot key that stored the settings on its way
    // would write 22 over the 14 expected at the end.
    conf().fontSize = 22;
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // Emitted as CUiManager's signal, so the result does not depend on which widget has the focus.
    emit CUiManager::instance()->sig_Creation_HotKey_Press(&press);
    QCOMPARE(m_opened, opened);
    QCOMPARE(m_editor->getTextEdit()->textCursor().selectedText(), kText.left(kSelectionEnd));
    QCOMPARE(storedSetting(QStringLiteral("fontSize")).toInt(), 14);
}

QUILLORY_TEST_MAIN(TestEditorCommands)

#include "tst_editorcommands.moc"
