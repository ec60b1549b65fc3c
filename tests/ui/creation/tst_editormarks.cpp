/*
 * Checks the coloured marks that search, sensitive-word and correction actions lay over the
 * editor's text, and the places of the floating outline and its ball. A test sets a chapter text,
 * runs an editor action and turns the backgrounds into a string through paint(), so a mark's
 * place, length and colour are compared in one go. Text, undo history, cursor and saved row are
 * checked beside it where the action may touch them. init() gives each test a new editor from the
 * fixture. The sensitive-word filter, the user configuration and the window manager are shared
 * singletons, so the tests that change them set them back at their end.
 */
#include <QApplication>
#include <QPushButton>
#include <QQuickWidget>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

#include "findbar_editorfixture.h"
#include "common/csensitivewordfilter.h"
#include "common/helpers.h"
#include "common/textcorrection.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "outline/coutlinecontroller.h"
#include "testenvironment.h"
#include "testmain.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"

using namespace editorfixture;

namespace {
// One colour per character, "." for none or transparent.
QString paint(const QTextEdit *edit, const QMap<QRgb, QChar> &legend)
{
    QString out;
    // characterCount() also counts the final block separator, which even an empty document has;
    // without the -1 the string would be one longer than the text. Separators between lines do
    // count, so "one two\none" gives 11 characters.
    for (int i = 0; i < edit->document()->characterCount() - 1; ++i) {
        const QColor colour = backgroundAt(edit, i);
        // The lookup takes the full rgba value, so a right colour with a wrong alpha is not found.
        // An unlisted colour comes out as "?" and fails the comparison instead of passing for
        // unmarked text.
        out.append(colour.alpha() == 0 ? QLatin1Char('.') : legend.value(colour.rgba(), QLatin1Char('?')));
    }
    return out;
}

// The position counts UTF-16 units from the start of the document. In the tests below types 0 and
// 1 are expected in kBasicLight and type 2 in kPunctuationLight.
TextCorrection correction(int type, int pos, const QString &errorText, const QString &suggestion)
{
    TextCorrection item;
    item.type = type;
    item.pos = pos;
    item.errorText = errorText;
    item.suggestion = suggestion;
    return item;
}

// Every resize of the editor places its floating widgets a moment later:
// true once the resizes queued so far have arrived and those placements ran.
bool floatingWidgetsSettled(const Widget_Creation_Content *editor)
{
    // The queued resizes must be delivered before the flag is read, as one still waiting has not
    // yet asked for its placement. A single call may come too early, so the caller repeats it with
    // QTRY_VERIFY.
    QCoreApplication::processEvents();
    return !editor->isPlacementDue();
}

// These must equal the editor's colours exactly, alpha included, since paint() matches by rgba.
const QColor kBasicLight(211, 211, 253);
const QColor kPunctuationLight(255, 208, 219);
const QColor kPunctuationLocated(255, 138, 166);
const QColor kSensitive(255, 0, 0, 128);
}

class TestEditorMarks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void marksClearedByAKey();
    void marksKeepUndoHistory_data();
    void marksKeepUndoHistory();
    void marksStayBesideTheCurrentLine();
    void locatedPunctuationOverLightList();
    void longerSuggestionLeavesLaterMarks();
    void editedRangeRefusesSuggestion();
    void sensitiveModes_data();
    void sensitiveModes();
    void outlineAndBallPlaced();

private:
    // Owns the editor; the pointers below are borrowed from it and are set anew by init() before
    // each test.
    EditorOnChapter m_fixture;
    Widget_Creation_Content *m_editor = nullptr;
    T_Book *m_book = nullptr;
    T_Chapter *m_chapter = nullptr;
};

void TestEditorMarks::initTestCase()
{
    QVERIFY(EditorOnChapter::startUp());
}

void TestEditorMarks::init()
{
    QVERIFY(m_fixture.setUp());
    m_editor = m_fixture.editor.get();
    m_book = m_fixture.book;
    m_chapter = m_fixture.chapter;
}

void TestEditorMarks::cleanup()
{
    // Destroys the editor after each test, so m_editor must not be used again until init() has
    // replaced it.
    m_fixture.editor.reset();
}

void TestEditorMarks::marksClearedByAKey()
{
    Creation_TextEdit *edit = m_editor->getTextEdit();
    m_editor->setChapterText(QStringLiteral("one two one"), true);
    m_editor->clickSearchBtn(Sreach_Search, QStringLiteral("one"));
    const QMap<QRgb, QChar> legend{{QColor("#FCA315").rgba(), 'C'}, {QColor("#FFDEAA").rgba(), 'o'}};
    // The first hit, at 0 to 2, has the colour of the current hit and the second, at 8 to 10, that
    // of the others.
    QCOMPARE(paint(edit, legend), QStringLiteral("CCC.....ooo"));
    QVERIFY(!edit->document()->isUndoAvailable());
    QCOMPARE(edit->toPlainText(), QStringLiteral("one two one"));

    // At the end the typed letter joins no hit, and the text grows to 12 characters, hence the 12
    // dots below.
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("s"));
    QVERIFY(!m_editor->isMarked());
    QCOMPARE(paint(edit, legend), QStringLiteral("............"));
    m_editor->saveChapter(true);
    QCOMPARE(storedText(m_chapter->localId), QStringLiteral("one two ones"));
}

void TestEditorMarks::marksKeepUndoHistory_data()
{
    QTest::addColumn<QString>("kind");
    // The row name is also the switch for the branches in the test. A new kind needs a branch
    // there, or nothing is marked and the isMarked() check fails.
    for (const char *kind : {"search", "next and previous", "sensitive mode 1", "correction list", "located correction",
                             "ignored correction"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Two typed edits, then marks set and cleared by a key: the marks are no
// edit, so neither the undo history, the word count nor the saved row sees
// them, and Ctrl+Z takes back exactly the typed edits, last first.
void TestEditorMarks::marksKeepUndoHistory()
{
    QFETCH(QString, kind);
    Creation_TextEdit *edit = m_editor->getTextEdit();
    m_editor->setChapterText(QStringLiteral("a bad, bad day"), true);
    // Typing at opposite ends keeps Qt from merging the two insertions into one undo step; the
    // test needs exactly two.
    edit->moveCursor(QTextCursor::Start);
    QTest::keyClicks(edit, QStringLiteral("X"));
    edit->moveCursor(QTextCursor::End);
    QTest::keyClicks(edit, QStringLiteral("Y"));
    QCOMPARE(edit->document()->availableUndoSteps(), 2);
    const QString stored = storedText(m_chapter->localId);
    const int words = m_editor->wordCount();
    // contentsChange is emitted for format changes as well as for text, so a count of 0 shows that
    // the marks are not written into the document. Both spies start after the typing, which would
    // otherwise be counted.
    QSignalSpy changes(edit->document(), &QTextDocument::contentsChange);
    QSignalSpy textChanges(edit, &QTextEdit::textChanged);

    const QString text = edit->toPlainText();
    // The positions are looked up in the live text because the typed X moved everything by one:
    // "bad" is at 3 and the comma at 6.
    const QList<TextCorrection> list{correction(1, text.indexOf("bad"), "bad", "good"),
                                     correction(2, text.indexOf(","), ",", ";")};
    CSensitiveWordFilter &filter = CPublicManager::instance()->sensitiveFilter;
    if (kind == "search" || kind == "next and previous")
        m_editor->clickSearchBtn(Sreach_Search, QStringLiteral("bad"));
    if (kind == "next and previous") {
        m_editor->clickSearchBtn(Sreach_Next, QString());
        m_editor->clickSearchBtn(Sreach_Previous, QString());
    }
    if (kind == "sensitive mode 1") {
        // The words must be set before findWords() runs, and that before sensitiveAction(), which
        // is given only the mode and not the text.
        filter.setCommonWords(QStringLiteral("bad"));
        filter.findWords(text, 1);
        m_editor->sensitiveAction(1);
        filter.setCommonWords(QString());
    }
    if (kind == "correction list" || kind == "ignored correction")
        m_editor->markCorrections(list);
    // No markCorrections() comes first here, so locating has to set marks by itself.
    if (kind == "located correction")
        m_editor->locateCorrection(list, list.at(1));
    // Only the first of the two entries is ignored; the comma stays marked, so isMarked() must
    // still hold.
    if (kind == "ignored correction")
        m_editor->ignoreCorrection(list.at(0));
    QVERIFY(m_editor->isMarked());
    QCOMPARE(edit->document()->availableUndoSteps(), 2);
    // An arrow key moves the cursor without typing, so the marks go while text and history stay as
    // they were.
    QTest::keyClick(edit, Qt::Key_Left);
    QVERIFY(!m_editor->isMarked());

    QCOMPARE(changes.count(), 0);
    QCOMPARE(textChanges.count(), 0);
    QCOMPARE(m_editor->wordCount(), words);
    QCOMPARE(storedText(m_chapter->localId), stored);
    QCOMPARE(edit->document()->availableUndoSteps(), 2);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("Xa bad, bad day"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), QStringLiteral("a bad, bad day"));
}

// Focus mode redraws its current line on every cursor move; the marks are
// drawn in the same place and must survive it.
void TestEditorMarks::marksStayBesideTheCurrentLine()
{
    T_CreationConf &conf = CPublicManager::instance()->userConf.creation;
    conf.isFocusing = 1;
    m_editor->setChapterText(QStringLiteral("one two\none"), true);
    m_editor->clickSearchBtn(Sreach_Search, QStringLiteral("one"));
    Creation_TextEdit *edit = m_editor->getTextEdit();
    QTextCursor cursor = edit->textCursor();
    // The first line takes 0 to 6 and its separator 7, so 9 lies inside the second line, which
    // starts at 8.
    cursor.setPosition(9);
    edit->setTextCursor(cursor);
    m_editor->onCurrentLine();
    const QMap<QRgb, QChar> legend{{QColor("#FCA315").rgba(), 'C'}, {QColor("#FFDEAA").rgba(), 'o'}};
    QCOMPARE(paint(edit, legend), QStringLiteral("CCC.....ooo"));
    const auto selections = edit->extraSelections();
    // The current line is recognised by its full-width format and must start at 8, the start of
    // the line, not at the cursor's 9. It has to stand in the same list as the marks.
    QVERIFY(std::any_of(selections.begin(), selections.end(), [](const QTextEdit::ExtraSelection &selection) {
        return selection.format.boolProperty(QTextFormat::FullWidthSelection) && selection.cursor.selectionStart() == 8;
    }));
    conf.isFocusing = 0;
}

void TestEditorMarks::locatedPunctuationOverLightList()
{
    m_editor->setChapterText(QStringLiteral("ab cd,ef"), true);
    const QList<TextCorrection> list{correction(0, 0, "ab", "xy"), correction(2, 5, ",", "，")};
    m_editor->markCorrections(list);
    Creation_TextEdit *edit = m_editor->getTextEdit();
    const QMap<QRgb, QChar> legend{
        {kBasicLight.rgba(), 'b'}, {kPunctuationLight.rgba(), 'p'}, {kPunctuationLocated.rgba(), 'P'}};
    QCOMPARE(paint(edit, legend), QStringLiteral("bb...p.."));
    // The cursor is expected behind the first entry: position 0 plus the two letters of "ab".
    QCOMPARE(m_editor->getTextEdit()->textCursor().position(), 2);
    m_editor->locateCorrection(list, list.at(1));
    QCOMPARE(paint(edit, legend), QStringLiteral("bb...P.."));
    m_editor->ignoreCorrection(list.at(0));
    // Ignoring one entry removes its mark alone; the located comma keeps its stronger colour.
    QCOMPARE(paint(edit, legend), QStringLiteral(".....P.."));
    QVERIFY(QVariant::fromValue(list.at(1)).canConvert<TextCorrection>());
    QVERIFY(QMetaType::type("TextCorrection") != QMetaType::UnknownType);
}

void TestEditorMarks::longerSuggestionLeavesLaterMarks()
{
    m_editor->setChapterText(QStringLiteral("teh cat, teh dog"), true);
    const QList<TextCorrection> list{correction(1, 0, "teh", "thee"), correction(1, 9, "teh", "the")};
    m_editor->markCorrections(list);
    // "thee" is one longer than "teh", so the second "teh" moves from 9 to 10 and its mark must
    // follow. The applied entry loses its own mark.
    m_editor->affirmCorrection(list.at(0));
    Creation_TextEdit *edit = m_editor->getTextEdit();
    QCOMPARE(edit->toPlainText(), QStringLiteral("thee cat, teh dog"));
    const QMap<QRgb, QChar> legend{{kBasicLight.rgba(), 'b'}};
    // The later mark moved with its text; nothing re-marked it.
    QCOMPARE(paint(edit, legend), QStringLiteral("..........bbb...."));
    // Applying does not save; the next save carries it.
    QCOMPARE(storedText(m_chapter->localId), QStringLiteral("text 1"));
    m_editor->saveChapter(true);
    QCOMPARE(storedText(m_chapter->localId), QStringLiteral("thee cat, teh dog"));
}

void TestEditorMarks::editedRangeRefusesSuggestion()
{
    m_editor->setChapterText(QStringLiteral("teh cat"), true);
    const TextCorrection item = correction(1, 0, "teh", "the");
    Creation_TextEdit *edit = m_editor->getTextEdit();
    edit->moveCursor(QTextCursor::Start);
    // The three typed characters push "teh" to position 3, while the correction still names 0,
    // where "my " now stands. The editor must notice this and leave the text alone.
    QTest::keyClicks(edit, QStringLiteral("my "));
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    m_editor->affirmCorrection(item);
    QCOMPARE(edit->toPlainText(), QStringLiteral("my teh cat"));
    QCOMPARE(tips.count(), 1);
    // The expected message goes through the same translation context, so the check does not depend
    // on the loaded language.
    QCOMPARE(tips.first().first().toString(), Widget_Creation_Content::tr("The suggestion is out of date"));
}

void TestEditorMarks::sensitiveModes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("marks");
    // The expected cursor is the end of the first hit counted in the old text: "bad" covers 2 to
    // 4, so it is 5 even in mode 4, where "b-a-d" ends at 7. A value of -1 skips the check.
    QTest::addColumn<int>("cursor");
    const QString plain = QStringLiteral("a bad, bad day");
    QTest::newRow("1 marks the hits") << plain << "bad" << 1 << "a bad, bad day" << "..sss..sss...." << 5;
    QTest::newRow("2 keeps letters without a reading") << plain << "bad" << 2 << plain << ".............." << 5;
    // Three hits stand side by side and their replacements differ in length, so an offset not
    // adjusted for the earlier ones would garble the result. The result has 7 + 2 + 4 + 1 + 4 = 18
    // characters.
    QTest::newRow("2 spells in pinyin, keeps what has none")
        << QStringLiteral("仙侠QQ仙俠 day") << QStringLiteral("仙侠、QQ、仙俠") << 2
        << QStringLiteral("xianxiaQQxian俠 day") << QString(18, '.') << 2;
    QTest::newRow("3 masks both occurrences") << plain << "bad" << 3 << "a ***, *** day" << ".............." << 5;
    QTest::newRow("4 joins by hyphens") << plain << "bad" << 4 << "a b-a-d, b-a-d day" << ".................."
                                        << 5;
    QTest::newRow("no hits only clears") << plain << "zzz" << 1 << "a bad, bad day" << ".............." << -1;
    // An emoji is one character of two UTF-16 units.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString text = "a " + emoji + "坏 day";
    // The hyphen goes between characters, not between UTF-16 units, so the emoji's surrogate pair
    // is never split. The ten dots count units, two of them for the emoji.
    QTest::newRow("4 keeps an emoji whole") << text << emoji + "坏" << 4 << "a " + emoji + "-坏 day"
                                            << QString(10, '.') << 5;
    QTest::newRow("3 masks an emoji with one star") << text << emoji + "坏" << 3 << "a ** day" << QString(8, '.')
                                                    << 5;
}

void TestEditorMarks::sensitiveModes()
{
    QFETCH(QString, text);
    QFETCH(QString, words);
    QFETCH(int, mode);
    QFETCH(QString, result);
    QFETCH(QString, marks);
    QFETCH(int, cursor);
    Creation_TextEdit *edit = m_editor->getTextEdit();
    m_editor->setChapterText(text, true);
    // Older marks are set on purpose: the legend below knows only the sensitive colour, so a
    // search mark that survived the action would show as "?".
    m_editor->clickSearchBtn(Sreach_Search, QStringLiteral("day"));
    QVERIFY(m_editor->isMarked());
    edit->moveCursor(QTextCursor::Start);
    CSensitiveWordFilter &filter = CPublicManager::instance()->sensitiveFilter;
    filter.setCommonWords(words);
    filter.findWords(edit->toPlainText(), 1);
    m_editor->sensitiveAction(mode);
    QCOMPARE(edit->toPlainText(), result);
    QCOMPARE(paint(edit, {{kSensitive.rgba(), 's'}}), marks);
    if (cursor >= 0)
        QCOMPARE(edit->textCursor().position(), cursor);
    // A replacement is one step the author can take back.
    if (mode > 1) {
        // A single undo must bring back the whole text, so replacing several hits has to form one
        // step.
        edit->undo();
        QCOMPARE(edit->toPlainText(), text);
    }
    filter.setCommonWords(QString());
}

void TestEditorMarks::outlineAndBallPlaced()
{
    CUiManager *windows = CUiManager::instance();
    // This test works on the editor inside a real creation window, not on the fixture's m_editor,
    // because full screen is a matter of the window.
    windows->openCreation(m_book);
    Widget_Creation *window = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *creation = qobject_cast<Widget_Creation *>(top))
            window = creation;
    }
    QVERIFY(window);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    Widget_Creation_Content *editor = window->getContentWidget();
    editor->showChapter(m_book, m_chapter, false);
    QWidget *bottom = editor->findChild<QWidget *>(QStringLiteral("widget_creation_bottom_origin"));
    for (const bool fullScreen : {false, true}) {
        // The switch toggles, so it is asked for only when the state differs.
        if (windows->isFullScreen() != fullScreen)
            windows->setWindowFullScreen(fullScreen);
        QTRY_COMPARE(windows->isFullScreen(), fullScreen);
        // In full screen the editor fills the screen once the platform has
        // resized the window.
        if (fullScreen)
            QTRY_COMPARE(editor->size(), window->screen()->geometry().size());
        editor->openOutline();
        QWidget *outline = COutlineController::instance()->widget();
        QCOMPARE(outline->parentWidget(), editor);
        QVERIFY(outline->isVisible());
        QTRY_VERIFY(floatingWidgetsSettled(editor));
        // In full screen the statistics panel stands at the top right and
        // the outline and the ball go below it. The placement gives the
        // outline its place and height; its width is the page's own.
        QWidget *panel = editor->findChild<QWidget *>(QStringLiteral("Widget_StatisticsBar"));
        QVERIFY(panel);
        QCOMPARE(panel->isVisible(), fullScreen);
        // The panel takes room only in full screen. If it were 100 high, the outline would start
        // at 160 and the ball at 175; in the normal window they are at 0 and 16.
        const int panelHeight = fullScreen ? panel->height() : 0;
        const int top = fullScreen ? 60 + panelHeight : 0;
        QCOMPARE(outline->pos(), QPoint(editor->width() - 362, top));
        QCOMPARE(outline->height(), editor->height() - bottom->height() - panelHeight);
        QCOMPARE(bottom->isVisible(), !fullScreen);
        const int ballY = fullScreen ? 60 + panelHeight + 15 : 16;

        // Hiding the outline brings out the ball, which at rest starts 18 pixels from the editor's
        // right edge.
        COutlineController::instance()->hide();
        QPushButton *ball = editor->outlineBall();
        QVERIFY(ball->isVisible());
        QCOMPARE(ball->pos(), QPoint(editor->width() - 18, ballY));
        QEvent enter(QEvent::Enter);
        // The event is sent directly, so the test does not depend on where the real pointer is.
        // The ball reaches its new place, 36 pixels from the edge, only after a while, hence the
        // waiting comparison.
        QApplication::sendEvent(ball, &enter);
        QTRY_COMPARE(ball->pos(), QPoint(editor->width() - 36, ballY));
        QTest::mouseClick(ball, Qt::LeftButton);
        QVERIFY(!ball->isVisible());
        QVERIFY(outline->isVisible());
    }
    // The loop ends in full screen, so this toggle does lead back to the normal window.
    windows->setWindowFullScreen(false);
    QVERIFY(!windows->isFullScreen());
}

QUILLORY_TEST_MAIN(TestEditorMarks)
#include "tst_editormarks.moc"
