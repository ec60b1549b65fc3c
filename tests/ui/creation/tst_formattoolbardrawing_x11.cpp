/*
 * Opens the real writing window and two of its list panels on the display, takes screenshots and
 * counts pixels to prove that controls can be seen. Each test runs once per theme, and its data
 * rows name the style. The background is read from the picture itself, checked to be bright or
 * dark as the theme demands, and then used as the reference for the pixel counts. The fixture
 * starts once for the class, while cleanup() ends each test by finishing the fixture and returning
 * to the light style.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTranslator>
#include <QListView>
#include <QPushButton>

#include "common/helpers.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "testmain.h"
#include "ui/creation/widget_creation_plane1.h"
#include "ui/creation/widget_creation_plane3.h"
#include "writingwindow_fixture.h"

// The formatting toolbar of the writing window and the tools and focus-mode
// panels as the display shows them in the light and the dark theme. With
// QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
// Pixels of the area that stand out from the background: an icon or a
// text drawn in a colour too close to it would count none.
int contrastingPixels(const QImage &image, const QRect &area, const QColor &background)
{
    // The area is clipped to the picture first, so one that lies wholly outside gives an empty
    // rectangle, no loop pass and a count of 0.
    int count = 0;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y) {
        for (int x = within.left(); x <= within.right(); ++x) {
            // Only lightness is compared, on a scale of 0 to 255. On a background of 250 a pixel
            // counts from 209 downwards; another hue of equal lightness does not count.
            if (qAbs(image.pixelColor(x, y).lightness() - background.lightness()) > 40)
                ++count;
        }
    }
    return count;
}

// Object names looked up in the toolbar row; toolbar() fails with the name as its message when one
// is absent, hidden or outside the row.
const char *const kShownButtons[] = {"btnBold",   "btnItalics", "btnUnderline", "btnFontColor", "btnCuttingLine",
                                     "btnCopy",   "btnPaste",   "btnCut",       "btnSelectAll", "btnUndo",
                                     "btnRedo",   "btnBespread", "btnFocus",    "btnSkin",      "btnReader"};
}

class TestFormatToolbarDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void toolbar_data();
    void toolbar();
    void panels_data();
    void panels();

private:
    WritingWindowFixture f;
    QTranslator m_translator;
};

void TestFormatToolbarDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    QVERIFY(f.start());
    // As the client shows it: translated, with a font of the author's own.
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
    const QString font = QDir(fontDir()).filePath(QStringLiteral("own.ttf"));
    // QFile::copy does not overwrite, so a font left from an earlier run has to go first.
    QFile::remove(font);
    QVERIFY(QFile::copy(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), font));
}

void TestFormatToolbarDrawing::cleanup()
{
    f.finish();
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestFormatToolbarDrawing::toolbar_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
}

void TestFormatToolbarDrawing::toolbar()
{
    QFETCH(int, style);
    QVERIFY(f.reset(2));
    // Style and font are put into the store before the window opens. Unlike panels(), this test
    // makes no applyStyle() call, so the dark row passes only if opening the window brings the
    // stored theme.
    f.store()->authorInfo.style = style;
    f.store()->userConf.creation.fontFamily = QStringLiteral("DejaVu Sans");
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    QWidget *row = window->getTopWidget()->findChild<QWidget *>(QStringLiteral("widgetTool"));
    QVERIFY(row && row->isVisible());
    // The screenshot covers the whole window, so the rectangles of the row and its controls are
    // all mapped to window coordinates.
    const QRect rowArea(row->mapTo(window, QPoint()), row->size());
    QImage shot;
    // The window may not be painted at the first try, so pictures are taken until the row holds
    // something. The last one stays in shot and serves all checks below; a null picture is ruled
    // out before its pixels are read.
    QVERIFY(QTest::qWaitFor([&] {
        shot = screenshot(window);
        return !shot.isNull() && contrastingPixels(shot, rowArea, shot.pixelColor(rowArea.topRight() + QPoint(-4, 4))) > 0;
    }));
    keep(shot.copy(rowArea), QStringLiteral("formattoolbar-%1").arg(style));
    // Sampled four pixels left of and below the row's top right corner, the same point the wait
    // above used.
    const QColor background = shot.pixelColor(rowArea.topRight() + QPoint(-4, 4));
    QCOMPARE(background.lightness() > 128, style == STYLE_LIGHT);

    for (const char *name : kShownButtons) {
        auto *button = row->findChild<QPushButton *>(QLatin1String(name));
        QVERIFY2(button && button->isVisible(), name);
        QVERIFY2(rowArea.contains(QRect(button->mapTo(window, QPoint()), button->size())), name);
        // A disabled button must be visible and inside the row, but is exempt from the pixel
        // count.
        if (button->isEnabled())
            QVERIFY2(contrastingPixels(shot, QRect(button->mapTo(window, QPoint()), button->size()), background) > 8,
                     name);
    }
    for (QComboBox *list : row->findChildren<QComboBox *>()) {
        const QRect area(list->mapTo(window, QPoint()), list->size());
        QVERIFY2(rowArea.contains(area), qPrintable(list->objectName()));
        // A list without a current text has nothing to count.
        if (!list->currentText().isEmpty())
            QVERIFY2(contrastingPixels(shot, area, background) > 20, qPrintable(list->objectName()));
    }
}

void TestFormatToolbarDrawing::panels_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("focusPanel");
    QTest::newRow("tools, light") << int(STYLE_LIGHT) << false;
    QTest::newRow("tools, dark") << int(STYLE_DARK) << false;
    QTest::newRow("focus, light") << int(STYLE_LIGHT) << true;
    QTest::newRow("focus, dark") << int(STYLE_DARK) << true;
}

void TestFormatToolbarDrawing::panels()
{
    QFETCH(int, style);
    QFETCH(bool, focusPanel);
    CQssManager::instance()->applyStyle(style);
    f.store()->authorInfo.style = style;
    // Owns the panel, so it is also deleted when a failing check returns early.
    std::unique_ptr<QWidget> panel;
    QListView *list = nullptr;
    // listView() is called on the concrete type, before the panel is handed over as a plain
    // QWidget.
    if (focusPanel) {
        auto *focus = new Widget_Creation_Plane3;
        list = focus->listView();
        panel.reset(focus);
    } else {
        auto *tools = new Widget_Creation_Plane1;
        list = tools->listView();
        panel.reset(tools);
    }
    panel->move(60, 60);
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
    const QRect rows(list->viewport()->mapTo(panel.get(), QPoint()), list->viewport()->size());
    QImage shot;
    QColor background;
    QVERIFY(QTest::qWaitFor([&] {
        shot = screenshot(panel.get());
        // The background is sampled anew with each picture, so an early unpainted one does not fix
        // the colour for the checks after the wait.
        background = shot.pixelColor(rows.topLeft() + QPoint(2, 1));
        return contrastingPixels(shot, rows, background) > 100;
    }));
    keep(shot, QStringLiteral("%1panel-%2").arg(focusPanel ? "focus" : "tools").arg(style));
    QCOMPARE(background.lightness() > 128, style == STYLE_LIGHT);
    // Every row is drawn inside the panel: the last one too.
    const QModelIndex last = list->model()->index(list->model()->rowCount() - 1, 0);
    // visualRect() counts from the viewport's corner, the picture from the panel's: with the
    // viewport at y 40, a row at y 200 is found at y 240.
    const QRect lastRow = list->visualRect(last).translated(rows.topLeft());
    // A row cut off at the lower edge fails here. So does an empty list: index -1 is invalid and
    // its null rectangle is contained in nothing.
    QVERIFY(rows.contains(lastRow));
    QVERIFY(contrastingPixels(shot, lastRow, background) > 20);
}

QUILLORY_TEST_MAIN(TestFormatToolbarDrawing)
#include "tst_formattoolbardrawing_x11.moc"
