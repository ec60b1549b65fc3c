/*
 * Renders the outline page inside a plain host window and compares pixels of the picture with the
 * colours expected of each theme. The setup puts the page into the host once; cards() then runs
 * per theme, switches the style, lays down four entries and reads the header and card colours. The
 * later steps, editing, header popups and selecting, check state at most and keep pictures. Page
 * and host are shared by the runs, so each run undoes the modes it enters.
 */
#include "testmain.h"

#include "manager/cqssmanager.h"
#include "outlinefixture.h"
#include "screenshots.h"

// The outline page as the display shows it over its host in the light, dark
// and green themes, with cards of the four types: the header in the theme's
// colour and every card in its type's. With QUILLORY_SHOT_DIR set the
// pictures are kept there.

using namespace outline;

namespace {
// A pixel of the item, inset from its top left corner, in host coordinates.
QPoint insideOf(QQuickItem *target, QWidget *host)
{
    // Eight pixels in from the left edge, at half the height. Scene coordinates serve as the page
    // widget's own, so mapTo() can take them on to the host.
    const QPoint scene = target->mapToScene(QPointF(8, target->height() / 2)).toPoint();
    return page()->mapTo(host, scene);
}
}

class TestOutlineDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cards_data();
    void cards();

private:
    JobQueueFixture f;
    QWidget m_host;
};

void TestOutlineDrawing::initTestCase()
{
    QVERIFY(f.start());
    QVERIFY(f.reset());
    QVERIFY(bookjob::resetBooks());
    f.signIn();
    m_host.resize(500, 700);
    m_host.setAutoFillBackground(true);
    // Parented before the host is shown, so both appear together. The page covers x 138 to 489 of
    // the host's 500 pixels.
    page()->setParent(&m_host);
    page()->move(500 - 362, 0);
    page()->resize(351, 700);
    m_host.show();
    // Pictures need an exposed window, keyboard focus an active one. rootObject() is null until
    // the page's QML has loaded, hence the wait for Ready.
    QVERIFY(QTest::qWaitForWindowExposed(&m_host));
    m_host.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_host));
    QTRY_COMPARE(page()->status(), QQuickWidget::Ready);
}

// The page goes before its host and the application do.
void TestOutlineDrawing::cleanupTestCase()
{
    // Deleting the child also takes it out of m_host, so the host's destructor does not delete it
    // again.
    delete page();
}

void TestOutlineDrawing::cards_data()
{
    // "background" only paints the host and is not compared; "header" is the expected pixel
    // colour.
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("header");
    QTest::newRow("light") << int(STYLE_LIGHT) << "light" << QColor("#F2F4F7") << QColor("#51A8FF");
    QTest::newRow("dark") << int(STYLE_DARK) << "dark" << QColor("#2B2D30") << QColor("#464646");
    QTest::newRow("green") << int(STYLE_GREEN) << "green" << QColor("#E3F2E4") << QColor("#51A8FF");
}

void TestOutlineDrawing::cards()
{
    QFETCH(int, style);
    QFETCH(QString, sheet);
    QFETCH(QColor, background);
    QFETCH(QColor, header);
    CQssManager::instance()->setQssStyle(style, QStringLiteral(":/res/qss/%1.qss").arg(sheet));
    CQssManager::instance()->applyStyle(style);
    QPalette palette = m_host.palette();
    palette.setColor(QPalette::Window, background);
    m_host.setPalette(palette);

    QVERIFY(bookjob::resetBooks());
    const int localBookId = bookjob::insertBook(0);
    const QStringList texts = {QStringLiteral("主角在雨夜进城"), QStringLiteral("第一卷：旧城疑云\n第二卷：北上"),
                               QStringLiteral("林舟，二十岁，沉默寡言"), QStringLiteral("伏笔：怀表")};
    QList<int> ids;
    // Order numbers run from 4 down to 1 as the types go up. The page lists the highest first, so
    // the cards stand in type order.
    for (int type = 1; type <= 4; ++type)
        ids << insertEntry(localBookId, type, 5 - type, texts.at(type - 1));
    T_Book *book = bookjob::loadBook(localBookId);
    QVERIFY(book);
    controller()->addAllItem(book);
    QTRY_COMPARE(page()->rootObject()->property("theme").toInt(), COutlineController::themeOf(style));

    QList<QQuickItem *> cards;
    QTRY_VERIFY(std::all_of(ids.cbegin(), ids.cend(), [](int id) { return entryRow(id); }));
    // Found by id, not by position: cards.at(i) is the card of type i + 1, which the i-th colour
    // below belongs to.
    for (int id : qAsConst(ids))
        cards << findItem(entryRow(id), QStringLiteral("card"));
    QTest::qWait(300);
    const QImage shot = screenshot(&m_host);
    keep(shot, QStringLiteral("outline_%1").arg(sheet));

    // Point (14, 41) of the page is (152, 41) in the host, and the picture is read at host
    // coordinates.
    const QPoint bar = page()->mapTo(&m_host, QPoint(14, 16 + 25));
    QCOMPARE(QColor(shot.pixel(bar)), header);
    const QStringList colours = {"#FF8AA6", "#FFD36D", "#B5E6FF", "#9292FB"};
    for (int i = 0; i < cards.size(); ++i)
        QCOMPARE(QColor(shot.pixel(insideOf(cards.at(i), &m_host))).name(), QColor(colours.at(i)).name());

    // The second card in editing: its type row and save strip in its colour.
    page()->setFocus();
    // This moves focus within the Quick scene only, so the page widget had to take the keyboard
    // focus first.
    editorOf(ids.at(1))->forceActiveFocus();
    QQuickItem *typeRow = findItem(entryRow(ids.at(1)), QStringLiteral("typeRow"));
    QTRY_VERIFY(typeRow->isVisible());
    QTest::qWait(100);
    const QPoint onCard = centreOf(findItem(entryRow(ids.at(1)), QStringLiteral("card")));
    QTest::mousePress(page(), Qt::RightButton, {}, onCard);
    QTest::mouseRelease(page(), Qt::RightButton, {}, onCard);
    QTRY_VERIFY2(item(QStringLiteral("menu_copy")) && item(QStringLiteral("menu_copy"))->isVisible(),
                 qPrintable(QStringLiteral("editing %1 at %2,%3").arg(typeRow->isVisible()).arg(onCard.x()).arg(onCard.y())));
    QTest::qWait(300);
    keep(screenshot(&m_host), QStringLiteral("outline_%1_editing").arg(sheet));
    QTest::keyClick(page(), Qt::Key_Escape);

    // The two popups of the header.
    for (const QString &opener : {QStringLiteral("btnFilter"), QStringLiteral("bookName")}) {
        QTest::mouseClick(page(), Qt::LeftButton, {}, centreOf(item(opener)));
        QTest::qWait(300);
        keep(screenshot(&m_host), QStringLiteral("outline_%1_%2").arg(sheet, opener));
        QTest::keyClick(page(), Qt::Key_Escape);
        QTest::qWait(100);
    }
    QMetaObject::invokeMethod(page()->rootObject(), "dropFocus");
    QTRY_VERIFY(!typeRow->isVisible());

    page()->rootObject()->setProperty("selecting", true);
    controller()->check(ids.at(0), true);
    QTest::qWait(300);
    keep(screenshot(&m_host), QStringLiteral("outline_%1_selecting").arg(sheet));
    // The tick and the mode would otherwise carry over into the next theme's run.
    controller()->checkAll(false);
    page()->rootObject()->setProperty("selecting", false);
}

QUILLORY_TEST_MAIN(TestOutlineDrawing)
#include "tst_outlinedrawing_x11.moc"
