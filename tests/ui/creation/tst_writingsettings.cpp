/*
 * Drives the writing settings dialog through its controls, found by object name, and checks where
 * a click has to show up: in the configuration held in memory, in the author's row in
 * tb_creation_conf, in the messages posted to other widgets, or in the font folder. init() puts
 * configuration, row and folder back to a known start and builds a fresh editor, and open() hands
 * that editor to a new dialog. A state the dialog should start from, a font chooser and a message
 * recorder are therefore set up before open(). Tests with a paired _data function run once for
 * each of its rows.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/cmessagedispatcher.h"
#include "common/helpers.h"
#include "common/messageid.h"
#include "dbtestutil.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "messagerecorder.h"
#include "modalanswer.h"
#include "testmain.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/sub/dialog_writingsettings.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_top.h"

// The writing settings over a real settings row: what each control stores
// and saves at once, which widgets are told, the editor's answer to the
// ruled lines, and the font import into the font folder.

using namespace bookjob;

namespace {
// From fonts-dejavu-core; a family that is not Chinese, so the toolbar
// lists it only once imported.
const QString kFontFile = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
const QString kFontFamily = QStringLiteral("DejaVu Serif");

// Returns a reference, so assigning through it changes the shared configuration itself. The
// database row stays as it was until setCreationConf() or the dialog writes it.
T_CreationConf &conf()
{
    return CPublicManager::instance()->userConf.creation;
}

// Reads the row rather than the memory behind conf(), so a test that checks both catches a control
// that updates one and not the other. The column name goes into the statement as text, and a value
// that is no number comes back as 0.
int stored(const char *column)
{
    return dbtest::scalar(QStringLiteral("select %1 from tb_creation_conf where uid = %2")
                              .arg(QLatin1String(column))
                              .arg(kAuthor))
        .toInt();
}

// The name must match the widget's object name and T its class, since findChild() gives null
// otherwise. A control renamed in the dialog has to be renamed here too.
template <typename T>
T *child(QWidget *dialog, const QString &name)
{
    return dialog->findChild<T *>(name);
}

// Gives a braced list a concrete type. The streaming operator of a data row is a template and
// cannot deduce one from bare braces.
QList<QPair<quint16, QVariant>> posted(std::initializer_list<QPair<quint16, QVariant>> messages)
{
    return QList<QPair<quint16, QVariant>>(messages);
}

// Receives the desktop's request to open a folder, so no file manager starts.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Called through its name as text by QDesktopServices, so it has to stay a slot named open.
    void open(const QUrl &url) { opened << url; }
};
}

using Posts = QList<QPair<quint16, QVariant>>;
// addColumn() and QFETCH need the type registered. The alias is there because the comma inside
// QPair<quint16, QVariant> would split the macro's argument in two.
Q_DECLARE_METATYPE(Posts)

class TestWritingSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesAndClose_data();
    void pagesAndClose();
    void flags_data();
    void flags();
    void hiddenFigures_data();
    void hiddenFigures();
    void margin_data();
    void margin();
    void limitFollowsItsBox_data();
    void limitFollowsItsBox();
    void griddingRelaysLineSpacing_data();
    void griddingRelaysLineSpacing();
    void fontImport();
    void fontImportRefused_data();
    void fontImportRefused();
    void fontFolderOpensOnTheDesktop();

private:
    std::unique_ptr<Dialog_WritingSettings> open();
    // Rebuilt for each test. The dialogs from open() are locals of the test functions, so they are
    // gone before cleanup() destroys the editor they were given.
    std::unique_ptr<Widget_Creation_Content> m_editor;
};

void TestWritingSettings::initTestCase()
{
    // Comes before the data rows are built, because fontImportRefused_data() takes its expected
    // texts through tr().
    QVERIFY(TestEnvironment::loadTranslation());
    QVERIFY(COrvaneDb::instance()->init());
    // Without the font file the run stops here, instead of failing later as an import that did not
    // work.
    QVERIFY(QFile::exists(kFontFile));
}

void TestWritingSettings::init()
{
    CPublicManager::instance()->authorInfo.uid = kAuthor;
    // Memory and row start out equal: the defaults are set, the old row is deleted, and
    // setCreationConf() writes the defaults back. The start values the tests expect, such as a
    // margin of 36 and a limit of 3000, are these defaults.
    conf() = T_CreationConf();
    QVERIFY(dbtest::exec(QStringLiteral("delete from tb_creation_conf")));
    QVERIFY(CJobManager::instance()->setCreationConf(&conf(), kAuthor));
    // A font left by an earlier test would turn the next import of it into a name clash.
    QDir(fontDir()).removeRecursively();
    m_editor.reset(new Widget_Creation_Content);
}

void TestWritingSettings::cleanup()
{
    // The chooser is static and outlives the dialog, so one set by a font test would otherwise
    // still answer in later tests.
    Dialog_WritingSettings::setFontChooser(nullptr);
    m_editor.reset();
}

// show() returns at once, unlike exec(), so the test can go on clicking while the dialog is up.
// The caller owns the dialog, which is destroyed when the test function ends, also when a failed
// check returns early.
std::unique_ptr<Dialog_WritingSettings> TestWritingSettings::open()
{
    std::unique_ptr<Dialog_WritingSettings> dialog(new Dialog_WritingSettings(m_editor.get()));
    dialog->show();
    dialog->activateWindow();
    return dialog;
}

void TestWritingSettings::pagesAndClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("leave");
    QTest::newRow("interface, title bar") << "btnUI" << "pageUI" << "title bar";
    QTest::newRow("fonts, Escape") << "btnFont" << "pageFont" << "Escape";
    QTest::newRow("advanced, title bar") << "btnHigh" << "pageHigh" << "title bar";
    // This page is already current, so the row checks that clicking a checked button leaves it
    // checked instead of switching it off.
    QTest::newRow("basic again, Escape") << "btnBase" << "pageBase" << "Escape";
}

void TestWritingSettings::pagesAndClose()
{
    QFETCH(QString, button);
    QFETCH(QString, page);
    QFETCH(QString, leave);
    auto dialog = open();
    auto *stack = child<QStackedWidget>(dialog.get(), QStringLiteral("stackedWidget"));
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("pageBase"));
    QVERIFY(child<QPushButton>(dialog.get(), QStringLiteral("btnBase"))->isChecked());
    // Gives closing something to undo: the indent starts at 1 and this click stores 0, which has
    // to survive the Rejected result below.
    child<QCheckBox>(dialog.get(), QStringLiteral("checkBoxIndent"))->click();
    QTest::mouseClick(child<QPushButton>(dialog.get(), button), Qt::LeftButton);
    QCOMPARE(stack->currentWidget()->objectName(), page);
    QVERIFY(child<QPushButton>(dialog.get(), button)->isChecked());
    if (leave == QLatin1String("Escape"))
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
        child<QPushButton>(dialog.get(), QStringLiteral("btn_close_popup"))->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    // Closing undoes nothing.
    QCOMPARE(stored("isIndent"), 0);
}

void TestWritingSettings::flags_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    // The default of the column, and so also the state the box must show on opening.
    QTest::addColumn<int>("before");
    QTest::newRow("indent") << "checkBoxIndent" << "isIndent" << 1;
    QTest::newRow("blank lines") << "checkBoxSpacing" << "isSpaces" << 1;
    QTest::newRow("punctuation") << "checkBoxPunctuation" << "isAutoPunctuation" << 1;
    QTest::newRow("chapter end") << "checkBoxAutoChapterEnd" << "autoChapterEnd" << 1;
    QTest::newRow("ruled lines") << "checkBoxGridding" << "isGridding" << 0;
    QTest::newRow("splitting") << "checkBoxAutoChater" << "autoChapter" << 0;
}

// Each click is stored and saved at once; nobody else is told.
void TestWritingSettings::flags()
{
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(int, before);
    // Listens for the messages that the other tests expect from other controls. It exists before
    // the dialog, so a post made while the boxes are being filled counts too.
    MessageRecorder widgets({MsgHideRoyalty, MsgHideStatistics, MsgBottomMarginChanged, MsgFontsImported});
    auto dialog = open();
    auto *check = child<QCheckBox>(dialog.get(), box);
    QCOMPARE(check->isChecked(), before == 1);
    QCOMPARE(stored(qPrintable(column)), before);
    // Two clicks cover both directions: the indent goes 1, 0, 1 and the ruled lines go 0, 1, 0.
    check->click();
    QCOMPARE(stored(qPrintable(column)), 1 - before);
    check->click();
    QCOMPARE(stored(qPrintable(column)), before);
    QVERIFY(widgets.received.isEmpty());
    // The ruled lines report a change although two clicks brought them back to 0. The flag tells
    // that the box was switched, not that the value differs.
    QCOMPARE(dialog->changedFlags(), column == QLatin1String("isGridding") ? 1 : 0);
}

void TestWritingSettings::hiddenFigures_data()
{
    // The numbers are bit sets: 1 hides the statistics and 2 the pay figure, so 3 hides both.
    QTest::addColumn<int>("before");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("after");
    QTest::addColumn<Posts>("posts");
    QTest::newRow("hide the pay figure") << 0 << QStringList{"checkBoxRoyalty"} << 2
                                         << posted({{MsgHideRoyalty, true}});
    QTest::newRow("show it again") << 2 << QStringList{"checkBoxRoyalty"} << 0 << posted({{MsgHideRoyalty, false}});
    QTest::newRow("statistics on top") << 2 << QStringList{"checkBoxStatistics"} << 3
                                       << posted({{MsgHideStatistics, true}});
    // No clicks here: the boxes must come up checked from the value 3, and filling them must not
    // post anything.
    QTest::newRow("opening with both hidden") << 3 << QStringList() << 3 << Posts();
    // The value goes 0, 2, 3, 1. The last click clears bit 2 and leaves bit 1 alone, and each
    // click posts its own message with the new state.
    QTest::newRow("both, one after the other")
        << 0 << QStringList{"checkBoxRoyalty", "checkBoxStatistics", "checkBoxRoyalty"} << 1
        << posted({{MsgHideRoyalty, true}, {MsgHideStatistics, true}, {MsgHideRoyalty, false}});
}

void TestWritingSettings::hiddenFigures()
{
    QFETCH(int, before);
    QFETCH(QStringList, clicks);
    QFETCH(int, after);
    QFETCH(Posts, posts);
    conf().writingHide = before;
    // Saved before open(), so the dialog finds the same start value in memory and in the database.
    QVERIFY(CJobManager::instance()->setCreationConf(&conf(), kAuthor));
    MessageRecorder statusBar({MsgHideRoyalty, MsgHideStatistics});
    auto dialog = open();
    QCOMPARE(child<QCheckBox>(dialog.get(), QStringLiteral("checkBoxStatistics"))->isChecked(), bool(before & 1));
    QCOMPARE(child<QCheckBox>(dialog.get(), QStringLiteral("checkBoxRoyalty"))->isChecked(), bool(before & 2));
    for (const QString &box : clicks)
        child<QCheckBox>(dialog.get(), box)->click();
    QCOMPARE(conf().writingHide, after);
    QCOMPARE(stored("writingHide"), after);
    QCOMPARE(statusBar.received, posts);
}

void TestWritingSettings::margin_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("posts");
    QTest::newRow("48") << "48" << "48" << 48 << 1;
    QTest::newRow("three digits at most") << "1234" << "123" << 123 << 1;
    // The letter is refused while typing, so 4a8 arrives as 48, just as the fourth digit is
    // refused in the row above.
    QTest::newRow("letters never appear") << "4a8" << "48" << 48 << 1;
    // Zero is a real margin, saved and posted. The empty field of the next row is not: the margin
    // keeps its 36 and no message goes out.
    QTest::newRow("0") << "0" << "0" << 0 << 1;
    QTest::newRow("empty cannot be left") << "" << "" << 36 << 0;
}

// Typed and left for another field, as the author does.
void TestWritingSettings::margin()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, margin);
    QFETCH(int, posts);
    MessageRecorder editor({MsgBottomMarginChanged});
    auto dialog = open();
    // Keyboard focus needs an active window, and this test relies on the field gaining and then
    // losing it. Two typed digits must lead to one post, so saving waits for the end of the edit.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // The field has to be on the current page, since a hidden widget cannot take the focus.
    child<QPushButton>(dialog.get(), QStringLiteral("btnUI"))->click();
    auto *field = child<QLineEdit>(dialog.get(), QStringLiteral("lineEditMargin"));
    QCOMPARE(field->text(), QStringLiteral("36"));
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), shown);
    // Focusing the box does not click it, so leaving the field changes no other setting.
    child<QCheckBox>(dialog.get(), QStringLiteral("checkBoxStatistics"))->setFocus();
    QTRY_VERIFY(!field->hasFocus());
    QCOMPARE(conf().bottomMargin, margin);
    QCOMPARE(stored("bottomMargin"), margin);
    QCOMPARE(editor.received.size(), posts);
}

void TestWritingSettings::limitFollowsItsBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("limit");
    QTest::newRow("5000") << "5000" << 5000;
    QTest::newRow("0: every Enter splits") << "0" << 0;
    QTest::newRow("20000") << "20000" << 20000;
    // Return does not complete the edit for 20001, so memory and row keep the default of 3000,
    // while 20000 itself still goes through.
    QTest::newRow("above 20000 never finishes") << "20001" << 3000;
}

void TestWritingSettings::limitFollowsItsBox()
{
    QFETCH(QString, typed);
    QFETCH(int, limit);
    auto dialog = open();
    auto *field = child<QLineEdit>(dialog.get(), QStringLiteral("lineEditLimit"));
    auto *box = child<QCheckBox>(dialog.get(), QStringLiteral("checkBoxAutoChater"));
    QCOMPARE(field->text(), QStringLiteral("3000"));
    QVERIFY(!field->isEnabled());
    // The field is disabled until the box is ticked, so this click has to come before the typing.
    // It must leave the stored limit alone.
    box->click();
    QVERIFY(field->isEnabled());
    QCOMPARE(stored("autoChapterNum"), 3000);
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    // Ends the edit while the focus stays in the field, unlike margin(), which ends it by moving
    // the focus away.
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(conf().autoChapterNum, limit);
    QCOMPARE(stored("autoChapterNum"), limit);
    box->click();
    QVERIFY(!field->isEnabled());
    QCOMPARE(stored("autoChapter"), 0);
}

void TestWritingSettings::griddingRelaysLineSpacing_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("relaid");
    // Two clicks end at the old value and still call for a new layout, because the switching
    // counts and not the difference.
    QTest::newRow("ruled lines on and off") << QStringList{"checkBoxGridding", "checkBoxGridding"} << true;
    QTest::newRow("ruled lines on") << QStringList{"checkBoxGridding"} << true;
    QTest::newRow("only the indent") << QStringList{"checkBoxIndent"} << false;
}

// Opened by its message as the toolbar's button does; the editor lays out
// its line spacing again only when the ruled lines were switched.
void TestWritingSettings::griddingRelaysLineSpacing()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, relaid);
    QVERIFY(resetBooks());
    const int book = insertBook(0);
    QVERIFY(insertChapter(book, insertVolume(book, 0, 1), 0, 1) > 0);
    T_Book *loaded = loadBook(book);
    QVERIFY(loaded && CJobManager::instance()->chapterList(loaded));
    m_editor->show();
    m_editor->showChapter(loaded, CPublicManager::instance()->getChapter(book, 1), false);
    // Keeps the editor's one-second tick from running into the checks.
    m_editor->stopCreationTimer();
    auto *text = m_editor->findChild<Creation_TextEdit *>();
    const double before = text->document()->firstBlock().blockFormat().lineHeight();
    // A spacing the editor has not laid out yet.
    conf().lineSpacing = 2.0;
    // Neither expected value is -1, so the check below fails if the dialog never came up and the
    // answer never ran.
    int flags = -1;
    // Has to be in place before the message is posted, because the checks after the post already
    // read what the answer did. It also closes the dialog, and it may use the locals by reference
    // since it runs while this function is still active.
    answerModal<Dialog_WritingSettings>([&](Dialog_WritingSettings *dialog) {
        for (const QString &box : clicks)
            child<QCheckBox>(dialog, box)->click();
        flags = dialog->changedFlags();
        child<QPushButton>(dialog, QStringLiteral("btn_close_popup"))->click();
    });
    CMessageDispatcher::Instance()->PostRzMessage(MsgOpenWritingSettings);
    QCOMPARE(flags, relaid ? 1 : 0);
    // Groups as (odd number of clicks and relaid). Two clicks on the ruled lines give 0 and one
    // gives 1; the single click on the indent gives 0, as it belongs to another box.
    QCOMPARE(stored("isGridding"), clicks.size() % 2 == 1 && relaid ? 1 : 0);
    // The first height was read under the old spacing. With 2.0 waiting in conf(), a new layout
    // must change the number, and without one the block keeps exactly the same.
    const double after = text->document()->firstBlock().blockFormat().lineHeight();
    QCOMPARE(after != before, relaid);
}

// Copied under its own name, announced, and offered by the toolbar.
void TestWritingSettings::fontImport()
{
    // Built before the import, so the family can get into the list only by an update of the living
    // toolbar, not by filling it at construction.
    Widget_Creation_Top toolbar;
    auto *families = toolbar.findChild<QComboBox *>(QStringLiteral("comFontFamily"));
    QCOMPARE(families->findText(kFontFamily), -1);
    MessageRecorder topBar({MsgFontsImported});
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    // Answers in place of a file dialog, which would hold up the test waiting for a choice.
    Dialog_WritingSettings::setFontChooser([](QWidget *) { return kFontFile; });
    auto dialog = open();
    child<QPushButton>(dialog.get(), QStringLiteral("btnFont"))->click();
    child<QPushButton>(dialog.get(), QStringLiteral("btnImport"))->click();
    const QString copy = QDir(fontDir()).filePath(QStringLiteral("DejaVuSerif.ttf"));
    QVERIFY(QFile::exists(copy));
    QCOMPARE(QFile(copy).size(), QFile(kFontFile).size());
    QCOMPARE(topBar.received.size(), 1);
    QVERIFY(families->findText(kFontFamily) >= 0);
    QCOMPARE(tips.count(), 0);
}

void TestWritingSettings::fontImportRefused_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("told");
    // The test plants a file of this name first, so importing the real font clashes by name
    // although the contents differ.
    QTest::newRow("name taken") << kFontFile
                                << Dialog_WritingSettings::tr("A font named %1 is already imported")
                                       .arg(QStringLiteral("DejaVuSerif.ttf"));
    // This name is free, so the import gets as far as the copy, which fails because the source
    // does not exist.
    QTest::newRow("copy failed") << QStringLiteral("/nonexistent/Gone.ttf")
                                 << Dialog_WritingSettings::tr("The font could not be imported");
    // Cancelling the choice is no error, so no toast is expected.
    QTest::newRow("nothing chosen") << QString() << QString();
}

// A refused import changes nothing, announces nothing and says why.
void TestWritingSettings::fontImportRefused()
{
    QFETCH(QString, chosen);
    QFETCH(QString, told);
    const QString copy = QDir(fontDir()).filePath(QStringLiteral("DejaVuSerif.ttf"));
    // The planted text has 28 bytes, unlike the real font, so the size check below reveals an
    // overwrite. It is closed before the import so that its bytes are written out.
    QFile earlier(copy);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("an earlier font of that name");
    earlier.close();
    MessageRecorder topBar({MsgFontsImported});
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    // Captures by value, because the chooser is kept until cleanup(), after the locals of this
    // function are gone.
    Dialog_WritingSettings::setFontChooser([chosen](QWidget *) { return chosen; });
    auto dialog = open();
    // click() also works on a button of a hidden page, so the font page need not be opened first.
    child<QPushButton>(dialog.get(), QStringLiteral("btnImport"))->click();
    QCOMPARE(QFile(copy).size(), qint64(qstrlen("an earlier font of that name")));
    // One file means the planted one alone, so a half-made copy such as Gone.ttf would fail the
    // test.
    QCOMPARE(QDir(fontDir()).entryList(QDir::Files).size(), 1);
    QVERIFY(topBar.received.isEmpty());
    QCOMPARE(tips.count(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QCOMPARE(tips.first().at(0).toString(), told);
        QCOMPARE(tips.first().at(1).toInt(), 0);  // the error toast
    }
}

void TestWritingSettings::fontFolderOpensOnTheDesktop()
{
    UrlCatcher desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    auto dialog = open();
    child<QPushButton>(dialog.get(), QStringLiteral("btnManager"))->click();
    // Comes before the comparisons, since a failing QCOMPARE returns at once and the handler would
    // stay registered for a catcher that is already destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(desktop.opened, QList<QUrl>{QUrl::fromLocalFile(fontDir())});
    QVERIFY(QDir(fontDir()).exists());
}

QUILLORY_TEST_MAIN(TestWritingSettings)
#include "tst_writingsettings.moc"
