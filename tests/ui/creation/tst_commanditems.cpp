/*
 * Checks the writing window's two command panels by building their item model, delegate and
 * widgets directly and pressing rows with simulated mouse events. The model fills its items when
 * it is built, the delegate turns an item into text, icon path and size, and a press reaches the
 * rest of the program through a signal of the shared CUiManager. The creation settings and the
 * theme are global state, so init() resets both before each test. The last slot runs the suite
 * again in a child at scale 1.5, which is why expected sizes are computed from factor() instead of
 * being written out.
 */
#include "../common/scaledrun.h"

#include <QFile>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QSignalSpy>
#include <QTranslator>

#include <memory>

#include "common/dpiadapter.h"
#include "common/itemdata.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "ui/creation/creationcontrolitemdelegate.h"
#include "ui/creation/creationcontrolitemmodel.h"
#include "ui/creation/widget_creation_content.h"
#include "ui/creation/widget_creation_plane1.h"
#include "ui/creation/widget_creation_plane3.h"

// The two tool panels of the writing window: what their rows hold, what a
// press on them sends and closes, and how a row is drawn, at factors 1
// and 1.5.

Q_DECLARE_METATYPE(T_ItemData *)

namespace {
// Read anew on each call, so the same expectations hold in both runs: int(32 * factor()) is 32 in
// the parent and 48 in the child.
double factor()
{
    return DPIAdapter::instance()->scale();
}

// Returns a reference to the live settings, not a copy: what a test assigns here is what the next
// model it builds will read.
T_CreationConf &conf()
{
    return CPublicManager::instance()->userConf.creation;
}

// Sets the style in both places that hold it, the style sheet manager and the author's record, so
// that code reading either one sees the same theme.
void applyTheme(int style)
{
    CQssManager::instance()->applyStyle(style);
    CPublicManager::instance()->authorInfo.style = style;
}

// Returns a list instead of a single id so that comparing it with a one-element list fails both
// when no row is marked and when two are.
QList<int> markedIds(CreationControlItemModel *model)
{
    QList<int> ids;
    for (const T_ItemData *item : model->items()) {
        if (item->marked)
            ids.append(item->id);
    }
    return ids;
}

// Waits until the window is exposed, because the row positions and presses that follow need a list
// that has been laid out. A failed check returns from this helper only; the calling test still
// runs on, already marked as failed.
template <typename Panel>
void showPanel(Panel &panel)
{
    panel.move(40, 40);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
}

// The point is in viewport coordinates, as visualRect() gives them, so presses have to be sent to
// listView()->viewport() and not to the panel.
template <typename Panel>
QPoint rowCentre(Panel &panel, int row)
{
    return panel.listView()->visualRect(panel.model()->index(row)).center();
}

// The rectangle around every pixel that differs from the background.
QRect drawnArea(const QImage &image, const QRect &within, QRgb background)
{
    // Starts as a null rectangle and grows by one pixel at a time; it stays empty when nothing
    // differs. Differing pixels at (3,4) and (6,9) give x 3, y 4, width 4, height 6. The loops use
    // <= because right() and bottom() are the last coordinates inside a QRect.
    QRect area;
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            // The comparison is exact, so a faintly blended edge pixel counts as drawn too.
            if (image.pixel(x, y) != background)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}
}

class TestCommandItems : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void toolsListHoldsTheTwelveTools();
    void everyIconExistsInEveryTheme_data();
    void everyIconExistsInEveryTheme();
    void rowsShowTheShippedTranslation();
    void focusListMarksTheCurrentMode_data();
    void focusListMarksTheCurrentMode();

    void rowPressSendsItsItemAndCloses_data();
    void rowPressSendsItsItemAndCloses();
    void everyRowFitsItsPanel();
    void focusPanelBackgroundFillsIt_data();
    void focusPanelBackgroundFillsIt();
    void pressBelowTheRowsDoesNothing();
    void focusPressesMoveTheMark();
    void nightRowRunsAndShowsLightInDark();
    void rowSizeAndIconFollowTheFactor();

    void atFactorOneAndAHalf();
};

void TestCommandItems::initTestCase()
{
    // QSignalSpy can only record an argument whose type is registered, and the press signal
    // carries a T_ItemData pointer.
    qRegisterMetaType<T_ItemData *>();
    CQssManager *qss = CQssManager::instance();
    // Every sheet has to be registered before a theme is applied. This slot runs ahead of the
    // first init(), which already applies the light one.
    const QList<QPair<int, const char *>> sheets = {{STYLE_LIGHT, ":/res/qss/light.qss"},
                                                    {STYLE_DARK, ":/res/qss/dark.qss"},
                                                    {STYLE_GREEN, ":/res/qss/green.qss"}};
    for (const auto &sheet : sheets)
        qss->setQssStyle(sheet.first, QLatin1String(sheet.second));
}

void TestCommandItems::init()
{
    // Replaces the whole structure, so a focus mode set by one test cannot decide which row is
    // marked in the next.
    conf() = T_CreationConf();
    applyTheme(STYLE_LIGHT);
}

// Runs after a failed test as well, so a dark or green theme does not outlast the test that
// applied it.
void TestCommandItems::cleanup()
{
    applyTheme(STYLE_LIGHT);
}

void TestCommandItems::toolsListHoldsTheTwelveTools()
{
    CreationControlItemModel model(T_ItemData::kToolsPanel);
    // The ids have a gap: row 8 holds id 10 and row 9 holds id 12. A row number therefore cannot
    // be turned into an id by adding a constant, while the shortcut does follow the row, from F1
    // for row 0 to F12 for row 11.
    const QList<int> ids = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14};
    QCOMPARE(model.rowCount(), ids.size());
    for (int row = 0; row < ids.size(); ++row) {
        const T_ItemData *item = model.items().at(row);
        QCOMPARE(item->id, ids.at(row));
        QCOMPARE(item->kind, int(T_ItemData::kToolRow));
        QCOMPARE(item->panel, int(T_ItemData::kToolsPanel));
        QCOMPARE(item->shortcut, QStringLiteral("F%1").arg(row + 1));
        QVERIFY(item->closeOnPress);
        // One row has a second text for its other state; the rest repeat their first text. With no
        // translator installed the texts are the bare keys, hence "light".
        QCOMPARE(item->text2, item->id == Item_DarkLight ? QStringLiteral("light") : item->text);
        // The model offers no display text. The delegate works from the items themselves, so a
        // text returned here could only be noticed by other users of the model.
        QCOMPARE(model.data(model.index(row), Qt::DisplayRole).toString(), QString());
    }
}

void TestCommandItems::everyIconExistsInEveryTheme_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    // The dark theme is passed as two flags together, so code that asks for it has to test the
    // STYLE_DARK bit, as the night row's test does, and not compare for equality.
    QTest::newRow("dark") << int(STYLE_DARK | STYLE_LIGHT);
    QTest::newRow("green") << int(STYLE_GREEN);
}

// The delegate themes each path by its folder name: a file missing in one
// theme draws an empty square only there.
void TestCommandItems::everyIconExistsInEveryTheme()
{
    QFETCH(int, style);
    applyTheme(style);
    // Declared before the delegate, so it is destroyed after it and outlives the delegate built on
    // it.
    QListView view;
    CreationControlItemModel model(T_ItemData::kToolsPanel);
    CreationControlItemDelegate delegate(T_ItemData::kToolsPanel, &view);
    delegate.setItems(model.items());
    for (const T_ItemData *item : model.items()) {
        for (bool hovered : {false, true}) {
            const QString path = delegate.toolIcon(*item, hovered);
            QVERIFY2(QFile::exists(path), qPrintable(path));
            // A file can exist and still not be drawable, so each icon is also rendered, at the 22
            // pixel size a row uses at factor 1.
            QVERIFY2(!QIcon(path).pixmap(22, 22).isNull(), qPrintable(path));
        }
    }
    QVERIFY2(QFile::exists(delegate.checkIcon()), qPrintable(delegate.checkIcon()));
    QVERIFY(!QPixmap(delegate.checkIcon()).isNull());
}

// The keys ("onkey", "focus2") are no words an author could read.
void TestCommandItems::rowsShowTheShippedTranslation()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&translator);
    CreationControlItemModel tools(T_ItemData::kToolsPanel);
    CreationControlItemModel focus(T_ItemData::kFocusPanel);
    // The translator can go before the texts are compared because the models translate while they
    // are being built. Installing it after their construction would leave the keys in the items.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(tools.items().at(4)->text, QStringLiteral("一键排版"));
    QCOMPARE(tools.items().at(7)->text2, QStringLiteral("日间模式"));
    QStringList focusTexts;
    for (const T_ItemData *item : focus.items())
        focusTexts.append(item->text);
    QCOMPARE(focusTexts, QStringList({QStringLiteral("无"), QStringLiteral("行聚焦"), QStringLiteral("段聚焦")}));
}

void TestCommandItems::focusListMarksTheCurrentMode_data()
{
    QTest::addColumn<int>("focusing");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("marked");
    // Leaves the line setting at 1 on purpose: while focusing is 0, the line setting must not mark
    // the line row.
    QTest::newRow("off") << 0 << 1 << int(Item_NoFocus);
    QTest::newRow("line") << 1 << 1 << int(Item_LineFocus);
    QTest::newRow("paragraph") << 1 << 0 << int(Item_ParagraphFocus);
}

void TestCommandItems::focusListMarksTheCurrentMode()
{
    QFETCH(int, focusing);
    QFETCH(int, line);
    QFETCH(int, marked);
    // Both settings are written before the model is built, since it takes its mark from them at
    // that moment.
    conf().isFocusing = focusing;
    conf().isFocusLine = line;
    CreationControlItemModel model(T_ItemData::kFocusPanel);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(markedIds(&model), QList<int>{marked});
}

void TestCommandItems::rowPressSendsItsItemAndCloses_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("id");
    // By the id list above, rows 0, 5 and 11 hold the ids 2, 7 and 14, so these rows also tie the
    // enum names to their places in the list.
    QTest::newRow("left, export") << int(Qt::LeftButton) << 0 << int(Item_Export);
    QTest::newRow("right acts as left") << int(Qt::RightButton) << 5 << int(Item_Search);
    QTest::newRow("last row") << int(Qt::LeftButton) << 11 << int(Item_Correction);
}

void TestCommandItems::rowPressSendsItsItemAndCloses()
{
    QFETCH(int, button);
    QFETCH(int, row);
    QFETCH(int, id);
    Widget_Creation_Plane1 panel;
    showPanel(panel);
    // Created once the panel is shown, so the count holds only what the press causes.
    QSignalSpy sent(CUiManager::instance(), &CUiManager::sig_Creation_Btn_Press);
    QTest::mousePress(panel.listView()->viewport(), Qt::MouseButton(button), Qt::NoModifier, rowCentre(panel, row));
    QCOMPARE(sent.count(), 1);
    // The signal carries a pointer, not a copy, so the item is read while the panel is still
    // alive.
    QCOMPARE(sent.at(0).at(0).value<T_ItemData *>()->id, id);
    QVERIFY(!panel.isVisible());
    // Hiding the panel also records a time; a value of 0 would mean that the hide was not noted.
    QVERIFY(panel.lastHideMs() > 0);
}

// The forms' sizes are scaled too: at 1.5 unscaled panels cut off their rows.
void TestCommandItems::everyRowFitsItsPanel()
{
    Widget_Creation_Plane1 tools;
    Widget_Creation_Plane3 focus;
    showPanel(tools);
    showPanel(focus);
    const QRect lastTool = tools.listView()->visualRect(tools.model()->index(11));
    const QRect lastFocus = focus.listView()->visualRect(focus.model()->index(2));
    // bottom() is the last line inside the row, so "less than the height" means that the whole row
    // is visible. Twelve rows of 32 pixels laid without gaps from 0 end at 383 and need a viewport
    // of at least 384; at 1.5 they end at 575 and need 576.
    QVERIFY(lastTool.bottom() < tools.listView()->viewport()->height());
    QVERIFY(lastFocus.bottom() < focus.listView()->viewport()->height());
    QVERIFY(lastFocus.right() < focus.listView()->viewport()->width());
}

void TestCommandItems::focusPanelBackgroundFillsIt_data()
{
    // Shares the theme rows of the icon test, so a theme added there is covered here too. Both
    // tests fetch the same "style" column.
    everyIconExistsInEveryTheme_data();
}

// The themes' sheets stretch the background over the panel: drawn at its
// own size it left the top and bottom rows on nothing in the dark theme.
void TestCommandItems::focusPanelBackgroundFillsIt()
{
    QFETCH(int, style);
    applyTheme(style);
    Widget_Creation_Plane3 panel;
    showPanel(panel);
    // The grabbed picture keeps its alpha channel, so a spot which the background does not cover
    // shows up as not fully opaque.
    const QImage image = panel.grab().toImage();
    // 16 pixels at factor 1 and 24 at 1.5, measured from the top left and the bottom right corner,
    // which puts one sample near each end of the panel.
    const int inset = int(16 * factor());
    for (const QPoint &corner : {QPoint(inset, inset), QPoint(image.width() - inset, image.height() - inset)})
        QVERIFY2(qAlpha(image.pixel(corner)) == 255, qPrintable(QStringLiteral("transparent at %1,%2")
                                                                     .arg(corner.x())
                                                                     .arg(corner.y())));
}

void TestCommandItems::pressBelowTheRowsDoesNothing()
{
    Widget_Creation_Plane3 panel;
    showPanel(panel);
    QSignalSpy sent(CUiManager::instance(), &CUiManager::sig_Creation_Btn_Press);
    QSignalSpy closed(&panel, &Widget_Creation_Plane3::sigClose);
    const QRect last = panel.listView()->visualRect(panel.model()->index(2));
    // Lands a few pixels under the last row: 2 + 4 = 6 at factor 1 and 2 + 6 = 8 at 1.5.
    const QPoint below(last.center().x(), last.bottom() + 2 + int(4 * factor()));
    // Without this check a point outside the viewport would let the test pass without having
    // pressed the empty space under the rows.
    QVERIFY(below.y() < panel.listView()->viewport()->height());
    QTest::mousePress(panel.listView()->viewport(), Qt::LeftButton, Qt::NoModifier, below);
    QCOMPARE(sent.count(), 0);
    QVERIFY(panel.isVisible());
    QCOMPARE(closed.count(), 0);
}

// The marks follow the presses only, including a press on the marked row.
void TestCommandItems::focusPressesMoveTheMark()
{
    conf().isFocusing = 0;
    Widget_Creation_Plane3 panel;
    QCOMPARE(markedIds(panel.model()), QList<int>{Item_NoFocus});
    // The repeated 2 presses the row that is already marked, which must keep its mark and still
    // close the panel. The panel is shown again in each round because the press before has closed
    // it.
    for (int row : {2, 2, 1}) {
        showPanel(panel);
        // A new spy for each round, so each press has to account for exactly one close.
        QSignalSpy closed(&panel, &Widget_Creation_Plane3::sigClose);
        QTest::mousePress(panel.listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(panel, row));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(markedIds(panel.model()), QList<int>{panel.model()->items().at(row)->id});
    }
    // Has the id of a focus row but belongs to the tools panel. Both panels send through the same
    // signal, so the focus panel must not move its mark for an item that is not its own; the mark
    // stays on row 1 from the last press.
    T_ItemData fromElsewhere(Item_ParagraphFocus, T_ItemData::kToolRow, T_ItemData::kToolsPanel, {}, {}, {}, {}, {});
    emit CUiManager::instance()->sig_Creation_Btn_Press(&fromElsewhere);
    QCOMPARE(markedIds(panel.model()), QList<int>{Item_LineFocus});
}

// Through the real editor: the row switches the theme, and the same panel
// shown again draws the other state of the row.
void TestCommandItems::nightRowRunsAndShowsLightInDark()
{
    // Never touched below, yet needed: the panel only sends the press, and the editor is what acts
    // on it and switches the theme.
    Widget_Creation_Content editor;
    Widget_Creation_Plane1 panel;
    // Remains valid while the panel lives, so the same item can be asked for its text and icon in
    // both themes.
    const T_ItemData *night = panel.model()->items().at(7);
    // The row names the theme it leads to, not the current one: "dark" while light is applied,
    // "light" after the switch.
    QCOMPARE(panel.delegate()->toolText(*night), QStringLiteral("dark"));
    QVERIFY(panel.delegate()->toolIcon(*night, false).endsWith(QStringLiteral("/light/creation/plane1/dark.svg")));
    showPanel(panel);
    QTest::mousePress(panel.listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(panel, 7));
    QVERIFY(!panel.isVisible());
    QVERIFY(CQssManager::instance()->currentStyle() & STYLE_DARK);
    showPanel(panel);
    QCOMPARE(panel.delegate()->toolText(*night), QStringLiteral("light"));
    // Two parts of the path change with the theme: the folder, from light to dark, and the picture
    // itself, from dark.svg to sun.svg.
    QCOMPARE(panel.delegate()->toolIcon(*night, false), QStringLiteral(":/res/skin/dark/creation/plane1/sun.svg"));
    QCOMPARE(panel.delegate()->checkIcon(), QStringLiteral(":/res/skin/dark/creation/plane2/select.png"));
}

void TestCommandItems::rowSizeAndIconFollowTheFactor()
{
    QListView view;
    CreationControlItemModel model(T_ItemData::kToolsPanel);
    CreationControlItemDelegate delegate(T_ItemData::kToolsPanel, &view);
    delegate.setItems(model.items());
    // The size comes from the panel kind and the factor: 202 by 32 for tools and 110 by 32 for
    // focus, which become 303 by 48 and 165 by 48 at 1.5.
    const QSize row = delegate.sizeHint(QStyleOptionViewItem(), model.index(0));
    QCOMPARE(row, QSize(int(202 * factor()), int(32 * factor())));
    CreationControlItemDelegate focusDelegate(T_ItemData::kFocusPanel, &view);
    // Asked with an index of the tools model, which shows that the width depends on the delegate's
    // own kind and not on the row it is given.
    QCOMPARE(focusDelegate.sizeHint(QStyleOptionViewItem(), model.index(0)),
             QSize(int(110 * factor()), int(32 * factor())));

    QImage image(row, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(0, 0), row);
    // Enabled and nothing more, so the row is drawn in its plain state, without hover or
    // selection.
    option.state = QStyle::State_Enabled;
    delegate.paint(&painter, option, model.index(0));
    painter.end();
    const QRect icon = delegate.toolIconRect(option.rect);
    QCOMPARE(icon.size(), QSize(int(22 * factor()), int(22 * factor())));
    // Looks at the left 38 pixels only, 57 at 1.5, so that the row's text is not taken for a part
    // of the icon.
    const QRect drawn = drawnArea(image, QRect(0, 0, int(38 * factor()), row.height()), qRgb(255, 255, 255));
    QVERIFY(!drawn.isEmpty());
    QVERIFY2(icon.contains(drawn), qPrintable(QStringLiteral("icon drawn over %1,%2 %3x%4")
                                                  .arg(drawn.x())
                                                  .arg(drawn.y())
                                                  .arg(drawn.width())
                                                  .arg(drawn.height())));
    // Lying inside the icon's rectangle would also be true of a few stray pixels. The drawing must
    // be wider than 11 pixels at factor 1 and wider than 16 at 1.5, where the rectangle is 33
    // wide.
    QVERIFY(drawn.width() > icon.width() / 2);
}

void TestCommandItems::atFactorOneAndAHalf()
{
    // In the child this branch checks fixed numbers, 202 * 1.5 = 303 and 32 * 1.5 = 48, so a wrong
    // factor() cannot confirm itself. The early return also keeps the child from starting a child
    // of its own.
    if (factor() != 1.0) {
        QCOMPARE(CreationControlItemDelegate(T_ItemData::kToolsPanel, nullptr).sizeHint({}, {}), QSize(303, 48));
        return;
    }
    // An empty result means the child run passed; otherwise its text becomes the message of this
    // test's failure.
    const QByteArray failures = ScaledRun::failuresAt(1.5);
    QVERIFY2(failures.isEmpty(), failures.constData());
}

// The child at 1.5: a screen tall enough that the factor rule keeps it.
int runAtOneAndAHalf(int, char *argv[])
{
    // Both settings are written before init(), which works out the scale from them.
    TestEnvironment::instance().setSetting(QStringLiteral("rheight"), 1440);
    TestEnvironment::instance().setSetting(QStringLiteral("dpiScale"), 1.5);
    DPIAdapter::instance()->init(argv[0]);
    // Stops if the scale was not taken over. At factor 1 the suite would only repeat the parent's
    // run, and its last slot would start yet another child.
    if (DPIAdapter::instance()->scale() != 1.5)
        return 2;
    // Passes on the program name alone, so arguments meant for the parent do not select or change
    // tests in the child.
    int childArgc = 1;
    QUILLORY_TEST_RUN(TestCommandItems, childArgc, argv)
}

QUILLORY_TEST_MAIN_WITH_CHILD(TestCommandItems, runAtOneAndAHalf, 1)

#include "tst_commanditems.moc"
