/*
 * Builds the writing window's top bar against a test database and compares the complete list of
 * messages it posts, so an extra message fails a test as surely as a missing one. A recorder
 * registers with the dispatcher before the bar is built, and delivered() flushes the event queue
 * into it before the list is read. The bar takes its state from the shared settings while it is
 * constructed, so a test changes those first and calls build() afterwards. Messages also go the
 * other way: tests post editor state and check the buttons, expecting nothing to be posted back.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <memory>

#include "../../manager/bookjobfixture.h"
#include "common/clcustomevent.h"
#include "common/cmessagedispatcher.h"
#include "common/helpers.h"
#include "common/messageid.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "testmain.h"
#include "ui/creation/widget_creation_plane1.h"
#include "ui/creation/widget_creation_plane3.h"
#include "ui/creation/widget_creation_top.h"

// The formatting toolbar of the writing window's top bar: the author's
// settings it shows, the messages it posts for clicks, list choices and hot
// keys, and how it follows the editor's state messages.

using namespace bookjob;
using Posted = QList<QPair<int, QVariant>>;

// Lets whole message lists serve as a data column and be compared by QTEST.
Q_DECLARE_METATYPE(Posted)

namespace {
// A reference to the application-wide settings, so a test's change is seen by the toolbar and
// lasts until init() resets it.
T_CreationConf &conf() { return CPublicManager::instance()->userConf.creation; }

// Stands in for the editor area: every message the toolbar can post.
class MessageLog : public QObject
{
public:
    MessageLog()
    {
        // Relies on the ids being consecutive between these two, both included. State messages
        // that the tests post themselves must lie outside the range, or the checks for an empty
        // log would fail.
        for (quint16 id = MsgToggleBold; id <= MsgOpenReader; ++id)
            CMessageDispatcher::Instance()->Register(id, this);
    }
    ~MessageLog() override
    {
        // Mirrors the constructor's range, so the dispatcher is not left with a pointer to a
        // destroyed log.
        for (quint16 id = MsgToggleBold; id <= MsgOpenReader; ++id)
            CMessageDispatcher::Instance()->UnRegister(id, this);
    }
    Posted posted;

protected:
    void customEvent(QEvent *event) override
    {
        // The cast below relies on this check, since customEvent() receives user events of other
        // types too.
        if (event->type() != CLCustomEvent::kType)
            return;
        const auto *message = static_cast<CLCustomEvent *>(event);
        posted.append({message->messageId(), message->payload()});
    }
};

// Delivers what the toolbar posted: posting is asynchronous.
Posted delivered(MessageLog &log)
{
    // A null receiver means the events of all objects; the type limits the flush to dispatcher
    // messages. The result is everything logged since init(), not just the latest batch.
    QCoreApplication::sendPostedEvents(nullptr, CLCustomEvent::kType);
    return log.posted;
}

QString shownColour(QPushButton *button)
{
    // Reads the value of the style's first rule: "name:#424242;more" is cut at the semicolon, then
    // after the colon, giving "#424242". A button without a label gives an empty string.
    const QLabel *bar = button->findChild<QLabel *>();
    return bar ? bar->styleSheet().section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 1) : QString();
}

bool installFont(const QString &systemFile, const QString &name)
{
    const QString target = QDir(fontDir()).filePath(name);
    // QFile::copy() does not overwrite, so a font left by an earlier run would make it fail.
    QFile::remove(target);
    return QFile::copy(systemFile, target);
}

const QString kSans = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
const QString kSerif = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf");
}

class TestFormatToolbar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void initialStatePostsNothing_data();
    void initialStatePostsNothing();
    void lineSpacingEntryPostsAndStores();
    void showsTheShippedTranslation();
    void controlsPostTheirMessages_data();
    void controlsPostTheirMessages();
    void editorStateMessages_data();
    void editorStateMessages();
    void fontImportKeepsTheAuthorsFamily();
    void hotKeys_data();
    void hotKeys();
    void focusButtonOpensPanelBelowIt();
    void toolsButtonOpensPanelOnceAndIgnoresClosingClick();

private:
    // Finds a button by object name and gives null if there is none; most callers use the result
    // directly, so the name has to exist in the toolbar.
    QPushButton *button(const char *name) const { return m_top->findChild<QPushButton *>(QLatin1String(name)); }
    QComboBox *list(const char *name) const { return m_top->findChild<QComboBox *>(QLatin1String(name)); }
    // Kept apart from init() so that a test can change the settings before the toolbar reads them.
    void build();

    std::unique_ptr<MessageLog> m_log;
    std::unique_ptr<Widget_Creation_Top> m_top;
};

void TestFormatToolbar::initTestCase()
{
    QVERIFY(COrvaneDb::instance()->init());
    QVERIFY(QFile::exists(kSans) && QFile::exists(kSerif));
}

void TestFormatToolbar::init()
{
    QVERIFY(resetBooks());
    // Memory and database are both reset. The row is then written again, so a test that reads the
    // stored settings finds one for this author.
    conf() = T_CreationConf();
    QVERIFY(dbtest::exec(QStringLiteral("delete from tb_creation_conf")));
    QVERIFY(CJobManager::instance()->setCreationConf(&conf(), kAuthor));
    // Registered before any toolbar exists, so messages posted during construction are caught as
    // well.
    m_log.reset(new MessageLog);
}

void TestFormatToolbar::cleanup()
{
    // The toolbar goes first, while the log is still registered.
    m_top.reset();
    m_log.reset();
    // Runs after each row, also when a test stopped halfway; removing a font that was not
    // installed does no harm.
    for (const char *name : {"a.ttf", "b.ttf"})
        QFile::remove(QDir(fontDir()).filePath(QLatin1String(name)));
}

void TestFormatToolbar::build()
{
    m_top.reset(new Widget_Creation_Top);
    m_top->resize(1200, m_top->height());
}

void TestFormatToolbar::initialStatePostsNothing_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<double>("lineSpacing");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("isCenter");
    QTest::addColumn<int>("isBlod");
    // The entries the lists display, which differ from the stored values when a list has no such
    // entry.
    QTest::addColumn<QString>("sizeShown");
    QTest::addColumn<QString>("spacingShown");
    QTest::addColumn<QString>("colourShown");

    QTest::newRow("defaults") << 14 << 0.75 << QString() << 1 << 0 << "14" << "0.75" << "#424242";
    // The spacing entry is keyed "1", not "1.0", so the stored number must be turned into that
    // form to be found.
    QTest::newRow("stored 1.0 selects 1") << 20 << 1.0 << "#ff0000" << 0 << 1 << "20" << "1" << "#ff0000";
    // Neither value is in its list, so the lists stay on their first entries, 10 and 0.1.
    QTest::newRow("size 15 and spacing 0.3 leave the first entries")
        << 15 << 0.3 << QString() << 1 << 0 << "10" << "0.1" << "#424242";
}

void TestFormatToolbar::initialStatePostsNothing()
{
    QFETCH(int, fontSize);
    QFETCH(double, lineSpacing);
    QFETCH(QString, colour);
    QFETCH(int, isCenter);
    QFETCH(int, isBlod);
    QFETCH(QString, sizeShown);
    QFETCH(QString, spacingShown);
    conf().fontSize = fontSize;
    conf().lineSpacing = lineSpacing;
    conf().fontColor = colour;
    conf().isCenter = isCenter;
    conf().isBlod = isBlod;
    build();

    // Filling the lists and selecting the stored entries changes their index, which must not be
    // taken for a choice by the author.
    QCOMPARE(delivered(*m_log), Posted());
    QCOMPARE(list("comFontSize")->currentText(), sizeShown);
    QCOMPARE(list("comLineWidth")->currentData().toString(), spacingShown);
    QCOMPARE(list("comLineWidth")->currentText(), spacingShown + Widget_Creation_Top::tr("lineSpacing"));
    QTEST(shownColour(button("btnFontColor")), "colourShown");
    // Inverted: the button is checked when the text is spread, that is when isCenter is 0.
    QCOMPARE(button("btnBespread")->isChecked(), isCenter == 0);
    QCOMPARE(button("btnBold")->isChecked(), isBlod != 0);
    for (const char *name : {"btnCopy", "btnCut", "btnUndo", "btnRedo"})
        QVERIFY2(!button(name)->isEnabled(), name);
    QVERIFY(button("btnPaste")->isEnabled());
    // isHidden() is used because the toolbar is not shown here, and isVisible() would be false for
    // any child.
    QVERIFY(button("btnCorrection")->isHidden());
    // For the row with size 15 the list shows 10, and that fallback must not be written over the
    // setting.
    QCOMPARE(conf().fontSize, fontSize);
}

void TestFormatToolbar::lineSpacingEntryPostsAndStores()
{
    build();
    QComboBox *spacing = list("comLineWidth");
    // The entries are keyed by strings, so the search uses "1.5" and not a number.
    spacing->setCurrentIndex(spacing->findData(QStringLiteral("1.5")));

    QCOMPARE(delivered(*m_log), (Posted{{MsgLineSpacing, 1.5}}));
    QCOMPARE(conf().lineSpacing, 1.5);
    // Goes to the table itself, to show that the choice was stored and not just kept in memory.
    QCOMPARE(dbtest::scalar(QStringLiteral("select lineSpacing from tb_creation_conf where uid = %1").arg(kAuthor))
                 .toDouble(),
             1.5);
}

void TestFormatToolbar::showsTheShippedTranslation()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/res/client.qm")));
    // Installed before build(), because the texts are translated while the toolbar is constructed.
    QCoreApplication::installTranslator(&translator);
    conf().lineSpacing = 1.5;
    build();
    // Removed before the comparisons, so a failed one does not leave later tests translated. The
    // built toolbar keeps its texts.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(list("comLineWidth")->currentText(), QStringLiteral("1.5倍间距"));
    QCOMPARE(button("btnBespread")->toolTip(), QStringLiteral("铺满/居中"));
    QCOMPARE(button("btnFocus")->toolTip(), QStringLiteral("聚焦模式"));
    QVERIFY(button("btnReader")->toolTip().isEmpty());
}

void TestFormatToolbar::controlsPostTheirMessages_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Posted>("expected");
    // State of a button after the click: toggles stay down, plain buttons do not. The list row's
    // value is not compared.
    QTest::addColumn<bool>("checkedAfter");

    // The payload is the state after the click; the buttons without a state send an empty one.
    QTest::newRow("bold") << "btnBold" << Posted{{MsgToggleBold, true}} << true;
    QTest::newRow("underline") << "btnUnderline" << Posted{{MsgToggleUnderline, true}} << true;
    QTest::newRow("font colour") << "btnFontColor" << Posted{{MsgOpenFontColor, QVariant()}} << false;
    QTest::newRow("paste") << "btnPaste" << Posted{{MsgPaste, QVariant()}} << false;
    QTest::newRow("select all") << "btnSelectAll" << Posted{{MsgSelectAll, QVariant()}} << false;
    QTest::newRow("theme") << "btnSkin" << Posted{{MsgOpenThemeSettings, QVariant()}} << false;
    QTest::newRow("reader") << "btnReader" << Posted{{MsgOpenReader, QVariant()}} << false;
    // Centred at the click: the editor spreads the text, which the checked
    // button shows.
    QTest::newRow("centring") << "btnBespread" << Posted{{MsgToggleCentring, QVariant()}} << true;
    QTest::newRow("font size") << "comFontSize" << Posted{{MsgFontSize, QStringLiteral("18")}} << false;
}

void TestFormatToolbar::controlsPostTheirMessages()
{
    QFETCH(QString, control);
    build();
    // The same name is looked up as a list first; for a button this gives null and the button is
    // clicked instead.
    if (auto *size = m_top->findChild<QComboBox *>(control))
        size->setCurrentText(QStringLiteral("18"));
    else
        m_top->findChild<QPushButton *>(control)->click();

    QTEST(delivered(*m_log), "expected");
    if (auto *pressed = m_top->findChild<QPushButton *>(control))
        QTEST(pressed->isChecked(), "checkedAfter");
}

void TestFormatToolbar::editorStateMessages_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<QString>("colour");

    // What is left enabled when copy and cut are turned off again.
    const QStringList pasteOnly{QStringLiteral("btnPaste")};
    // Copy and cut are switched on first, so that turning them off shows.
    QTest::newRow("1101 false disables copy and cut") << int(MsgCopyCutEnabled) << QVariant(false) << pasteOnly
                                                      << "#00aa00";
    // Copy and cut stay on from the message posted at the start of the test, so paste alone drops
    // out.
    QTest::newRow("1102 false disables paste") << int(MsgPasteEnabled) << QVariant(false)
                                               << QStringList{"btnCopy", "btnCut"} << "#00aa00";
    QTest::newRow("1103 enables undo") << int(MsgUndoAvailable) << QVariant(true)
                                       << QStringList{"btnCopy", "btnCut", "btnPaste", "btnUndo"} << "#00aa00";
    QTest::newRow("1104 enables redo") << int(MsgRedoAvailable) << QVariant(true)
                                       << QStringList{"btnCopy", "btnCut", "btnPaste", "btnRedo"} << "#00aa00";
    QTest::newRow("1105 colour") << int(MsgFontColorChanged) << QVariant(QStringLiteral("#336699"))
                                 << QStringList{"btnCopy", "btnCut", "btnPaste"} << "#336699";
    // An empty colour falls back to the same default that the toolbar shows for an empty setting.
    QTest::newRow("1105 empty colour") << int(MsgFontColorChanged) << QVariant(QString())
                                       << QStringList{"btnCopy", "btnCut", "btnPaste"} << "#424242";
}

void TestFormatToolbar::editorStateMessages()
{
    QFETCH(int, id);
    QFETCH(QVariant, payload);
    QFETCH(QStringList, enabled);
    // Differs from the default colour, so a message that wrongly reset the colour would show.
    conf().fontColor = QStringLiteral("#00aa00");
    build();
    CMessageDispatcher::Instance()->PostRzMessage(MsgCopyCutEnabled, true);

    // No events are flushed before the buttons are read, so the toolbar has to have reacted when
    // this call returns.
    CMessageDispatcher::Instance()->PostRzMessage(quint16(id), payload);

    QStringList shown;
    // This order fixes the order of the names in the expected lists.
    for (const char *name : {"btnCopy", "btnCut", "btnPaste", "btnUndo", "btnRedo"}) {
        if (button(name)->isEnabled())
            shown << QLatin1String(name);
    }
    QCOMPARE(shown, enabled);
    QTEST(shownColour(button("btnFontColor")), "colour");
    // Following the editor must not post anything back, or state and command messages would chase
    // each other.
    QCOMPARE(delivered(*m_log), Posted());
}

// An imported font sorts before the author's family; the refill must not
// make it the author's.
void TestFormatToolbar::fontImportKeepsTheAuthorsFamily()
{
    QVERIFY(installFont(kSerif, QStringLiteral("b.ttf")));
    conf().fontFamily = QStringLiteral("DejaVu Serif");
    build();
    // The author's family has to be selected before the import, or the later check would prove
    // nothing.
    QCOMPARE(list("comFontFamily")->currentText(), conf().fontFamily);
    QVERIFY(installFont(kSans, QStringLiteral("a.ttf")));

    CMessageDispatcher::Instance()->PostRzMessage(MsgFontsImported);

    QComboBox *families = list("comFontFamily");
    // Shows that the refill took place: the new font is now first and the author's family has
    // moved down.
    QCOMPARE(families->itemText(0), QStringLiteral("DejaVu Sans"));
    QCOMPARE(families->currentText(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(conf().fontFamily, QStringLiteral("DejaVu Serif"));
    QCOMPARE(delivered(*m_log), Posted());
}

void TestFormatToolbar::hotKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<Posted>("expected");
    // Name of the one button checked afterwards, or empty when none may be.
    QTest::addColumn<QString>("toggled");

    const int ctrl = Qt::ControlModifier;
    QTest::newRow("Ctrl+F1") << int(Qt::Key_F1) << ctrl << Posted{{MsgToggleBold, true}} << "btnBold";
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << ctrl << Posted{{MsgToggleItalic, true}} << "btnItalics";
    QTest::newRow("Ctrl+F3") << int(Qt::Key_F3) << ctrl << Posted{{MsgToggleUnderline, true}} << "btnUnderline";
    QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << ctrl << Posted{{MsgInsertCuttingLine, QVariant()}} << QString();
    // Unlike a click on btnBespread, the key posts the message without checking the button.
    QTest::newRow("Ctrl+F6 leaves the button")
        << int(Qt::Key_F6) << ctrl << Posted{{MsgToggleCentring, QVariant()}} << QString();
    // Toggles its button but sends none of the logged messages.
    QTest::newRow("Ctrl+M") << int(Qt::Key_M) << ctrl << Posted() << "btn_fullscreen";
    // This and the following rows make sure that unassigned keys, and an assigned key without
    // Ctrl, do nothing.
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << Posted() << QString();
    QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << ctrl << Posted() << QString();
    QTest::newRow("F1 alone") << int(Qt::Key_F1) << int(Qt::NoModifier) << Posted() << QString();
}

void TestFormatToolbar::hotKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, toggled);
    build();
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));

    // Hot keys reach the toolbar through this signal, so it needs no keyboard focus. The event
    // lives on the stack and has to be handled before the emit returns.
    emit CUiManager::instance()->sig_Creation_HotKey_Press(&press);

    QTEST(delivered(*m_log), "expected");
    QStringList checked;
    // Looks at all push buttons, so a key that also toggled another one would be noticed.
    for (QPushButton *each : m_top->findChildren<QPushButton *>()) {
        if (each->isChecked())
            checked << each->objectName();
    }
    QCOMPARE(checked, toggled.isEmpty() ? QStringList() : QStringList{toggled});
}

void TestFormatToolbar::focusButtonOpensPanelBelowIt()
{
    build();
    m_top->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_top.get()));
    QPushButton *focus = button("btnFocus");
    focus->click();
    QVERIFY(focus->isChecked());
    // The panel may not exist right after the click, so the pointer is tested before its
    // visibility.
    QVERIFY(QTest::qWaitFor([&] { return m_top->focusPanel() && m_top->focusPanel()->isVisible(); }));

    Widget_Creation_Plane3 *panel = m_top->focusPanel();
    const QPoint button = focus->mapToGlobal(QPoint(0, 0));
    // Both centres come from integer halves, as 201 / 2 gives 100, so one pixel of difference is
    // allowed.
    QVERIFY(qAbs(panel->x() + panel->width() / 2 - (button.x() + focus->width() / 2)) <= 1);
    QCOMPARE(panel->y(), button.y() + focus->height() + 2);
    panel->hide();
    // Hiding the panel, however it happens, has to release the button, or the next click would
    // uncheck it instead of opening.
    QVERIFY(!focus->isChecked());
    focus->click();
    QVERIFY(QTest::qWaitFor([&] { return panel->isVisible(); }));
    // The panel is kept and shown again, not created anew.
    QCOMPARE(m_top->focusPanel(), panel);
}

void TestFormatToolbar::toolsButtonOpensPanelOnceAndIgnoresClosingClick()
{
    build();
    m_top->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_top.get()));
    QPushButton *tools = m_top->findChild<QPushButton *>(QStringLiteral("btn_creation_setup1"));
    tools->click();
    QVERIFY(QTest::qWaitFor([&] { return m_top->toolsPanel() && m_top->toolsPanel()->isVisible(); }));
    Widget_Creation_Plane1 *panel = m_top->toolsPanel();
    const QPoint button = tools->mapToGlobal(QPoint(0, 0));
    QVERIFY(qAbs(panel->x() + panel->width() / 2 - (button.x() + tools->width() / 2)) <= 1);
    QCOMPARE(panel->y(), button.y() + tools->height() + 4);

    // The press that closed the popup arrives at its button right after.
    panel->hide();
    // Comes within kToolsReclickMs of the hiding, so it counts as the closing press and must not
    // reopen the panel.
    tools->click();
    // Lets the interval run out: the panel must still be closed at its end, and the next click
    // counts as a new one.
    QTest::qWait(Widget_Creation_Top::kToolsReclickMs);
    QVERIFY(!panel->isVisible());
    tools->click();
    QVERIFY(QTest::qWaitFor([&] { return panel->isVisible(); }));
    QCOMPARE(m_top->toolsPanel(), panel);
}

QUILLORY_TEST_MAIN(TestFormatToolbar)
#include "tst_formattoolbar.moc"
