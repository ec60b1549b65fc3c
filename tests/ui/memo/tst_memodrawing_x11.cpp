/*
 * Judges the memo windows by the pixels that reach the display. A test stores its memos, opens
 * windows through MemoItemManager, waits until they are exposed and compares screenshots or window
 * positions with what the memos call for. All but the drag test run once in each theme, through
 * the data rows of addThemes. The manager, the store and the style are shared by the whole
 * process, so init empties the store before a run and cleanup closes the windows before it clears
 * the store again. The drag test needs xdotool on the machine.
 */
#include <QProcess>
#include <QPushButton>
#include <QTranslator>

#include <memory>

#include "jobqueuefixture.h"
#include "manager/cqssmanager.h"
#include "memolist_fixture.h"
#include "screenshots.h"
#include "testmain.h"
#include "ui/memo/memocolorpallet.h"

// The memo windows as the display shows them in the light and dark themes:
// a sticky window of every colour, the list with an expanded card, the
// colour popup, and one real drag out of the list through the X server.
// With QUILLORY_SHOT_DIR set the pictures are kept there.

using namespace memolist;

namespace {
constexpr int kAuthor = JobQueueFixture::kAuthor;

QString longText()
{
    return QStringLiteral("第一行：明天写完第三卷的结尾。\n第二行：主角的师父不能早死。\n第三行：伏笔在第十二章。\n"
                          "第四行：读者问的番外。\n第五行：封面换成秋天的。");
}

// Pixels far from the colour: an icon or text drawn on that background.
int pixelsAwayFrom(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Lightness runs from 0 to 255 and the comparison adds 0 or 1. On a background of
            // lightness 200 a pixel of 160 isn't counted, one of 159 is.
            count += qAbs(pixel.lightness() - colour.lightness()) > 40;
        }
    }
    return count;
}

// Pixels of another colour, however light: the colour ring on a pastel.
int pixelsUnlike(const QImage &image, const QColor &colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Adds up the differences of the three channels. Pure red and pure green have the same
            // lightness, so pixelsAwayFrom takes them as alike, but here they differ by 255 + 255
            // = 510.
            count += qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green())
                         + qAbs(pixel.blue() - colour.blue())
                     > 60;
        }
    }
    return count;
}
}

class TestMemoDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stickyWindowPerColour_data();
    void stickyWindowPerColour();
    void listWithExpandedCard_data();
    void listWithExpandedCard();
    void colourPopup_data();
    void colourPopup();
    void realDragLeavesTheWindowAtTheRelease();

private:
    MemoListWidget *showList();
    static void addThemes();

    JobQueueFixture f;
    // A member, because the application keeps just a pointer to it and a local translator would be
    // removed again at the end of initTestCase.
    QTranslator m_translator;
    std::unique_ptr<QWidget> m_main;
};

void TestMemoDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    QVERIFY(f.start());
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestMemoDrawing::init()
{
    QVERIFY(f.reset());
    f.signIn();
    clearStore();
}

void TestMemoDrawing::cleanup()
{
    MemoListWidget::setDragRun(nullptr);
    // The windows were given pointers to stored memos, so they go before the store is cleared.
    // Deferred deletes would otherwise wait for an event loop, hence their explicit delivery.
    MemoItemManager::instance()->closeAll();
    m_main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clearStore();
    // The drag test applies no style of its own, so the dark one must not outlast its test.
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestMemoDrawing::addThemes()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
}

MemoListWidget *TestMemoDrawing::showList()
{
    m_main.reset(new QWidget);
    m_main->resize(900, 800);
    m_main->show();
    MemoItemManager::instance()->showMemoList(m_main.get(), nullptr);
    MemoListWidget *list = MemoItemManager::instance()->listWidget();
    list->move(40, 20);
    // Null means that the list wasn't exposed in time, and callers check for it. QVERIFY can't be
    // used here because it returns without a value.
    if (!QTest::qWaitForWindowExposed(list))
        return nullptr;
    return list;
}

void TestMemoDrawing::stickyWindowPerColour_data()
{
    addThemes();
}

// Each colour fills its window; the buttons and the text stand out from it,
// light names on the five light colours and dark ones on the grey.
void TestMemoDrawing::stickyWindowPerColour()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    for (int i = 0; i < MemoItemManager::kColorCount; ++i) {
        const QString colour = MemoItemManager::colorAt(i);
        T_Memo *memo = storeMemo(kAuthor, QStringLiteral("便签 %1：写完这一章").arg(i + 1), 100 + i, colour);
        QVERIFY(memo);
        MemoItemWidget *window = MemoItemManager::instance()->creatItemWidget();
        window->setMemo(memo);
        window->move(40 + i * 20, 40 + i * 20);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QWidget *background = window->findChild<QWidget *>(QStringLiteral("MemoItemWidget_Bg"));
        // An exposed window may still be unpainted, so a strip of the background is polled until
        // the colour is there. The shot below relies on that.
        QTRY_VERIFY(holdsColour(screenshot(background), QRect(60, 20, 40, 4), QColor(colour)));
        const QImage shot = screenshot(window);
        keep(shot, QStringLiteral("memo-window-%1-%2").arg(tag).arg(i + 1));
        const QString shade = colour == MemoItemManager::kDarkColor ? QStringLiteral("Dark") : QStringLiteral("Light");
        for (const QString &name : {QStringLiteral("btnAddMemo") + shade, QStringLiteral("btnClose") + shade,
                                    QStringLiteral("textEdit") + shade}) {
            auto *widget = window->findChild<QWidget *>(name);
            // findChild also returns hidden widgets, so being found is not enough: the shade that
            // fits the colour has to be the one on show.
            QVERIFY2(widget && widget->isVisible(), qPrintable(name));
            QVERIFY2(pixelsAwayFrom(screenshot(widget), QColor(colour)) > 10, qPrintable(name));
        }
        QVERIFY(pixelsUnlike(screenshot(window->findChild<QWidget *>("btnColorPallet")), QColor(colour)) > 10);
        window->close();
    }
}

void TestMemoDrawing::listWithExpandedCard_data()
{
    addThemes();
}

void TestMemoDrawing::listWithExpandedCard()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    // Stored oldest first and shown newest first: row 0 is the last memo with colour 5, row 1 the
    // long one with colour 2, row 2 the first with colour 0. The rows and colours below rest on
    // that.
    QVERIFY(storeMemo(kAuthor, QStringLiteral("买墨水"), 1700000000, MemoItemManager::colorAt(0)));
    QVERIFY(storeMemo(kAuthor, longText(), 1700003600, MemoItemManager::colorAt(2)));
    QVERIFY(storeMemo(kAuthor, QStringLiteral("周五前交稿"), 1700007200, MemoItemManager::colorAt(5)));
    MemoListWidget *list = showList();
    QVERIFY(list);
    list->listView()->doItemsLayout();
    const QRect longCard = cardRect(list, 1);
    const QPoint button = list->delegate()->buttonSquare(longCard).center();
    QWidget *viewport = list->listView()->viewport();
    const QImage collapsed = screenshot(viewport);
    // The arrow of the long card is drawn; the short ones have none.
    QVERIFY(pixelsAwayFrom(collapsed.copy(list->delegate()->buttonSquare(longCard)), QColor(MemoItemManager::colorAt(2)))
            > 4);
    QVERIFY(pixelsAwayFrom(collapsed.copy(list->delegate()->buttonSquare(cardRect(list, 0))),
                           QColor(MemoItemManager::colorAt(5)))
            == 0);
    // Press and release hit the same point, so this is a click and no drag. The expanded height is
    // compared as plain 228, without a factor, so the test expects a display scale of 1.
    press(viewport, button);
    release(viewport, button);
    QTRY_COMPARE(cardRect(list, 1).height(), 228);
    // The expanded card is drawn down to its new bottom, its last line shown.
    const QRect expanded = cardRect(list, 1);
    // A collapsed card is at most 112 pixels high and the neighbouring cards have other colours,
    // so a patch 200 below the top holds this colour only once the card is drawn expanded.
    QTRY_VERIFY(holdsColour(screenshot(viewport), QRect(expanded.left() + 4, expanded.top() + 200, 4, 4),
                            QColor(MemoItemManager::colorAt(2))));
    const QImage shot = screenshot(list);
    keep(shot, QStringLiteral("memo-list-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    for (int row = 0; row < 3; ++row) {
        const QRect card = cardRect(list, row);
        const QColor colour(list->listView()->model()->index(row, 0).data().value<T_Memo>().color);
        QVERIFY(holdsColour(screenshot(viewport), QRect(card.left() + 4, card.top() + 4, 4, 4), colour));
        // The row's rectangle includes the gap below the card. The last 10 pixels are cut off so
        // that the gap isn't counted as text.
        QVERIFY(pixelsAwayFrom(screenshot(viewport).copy(card.adjusted(0, 0, 0, -10)), colour) > 40);
    }
    auto *title = list->findChild<QWidget *>(QStringLiteral("CommonLabelTitle"));
    QVERIFY(distinctColours(screenshot(title)) > 2);
    const QColor titleColour = shot.pixelColor(list->findChild<QWidget *>("CommonWidgetTitle")->mapTo(list, QPoint(4, 4)));
    for (const char *name : {"btnAddMemo", "btnSort", "btn_close_popup"})
        QVERIFY2(pixelsAwayFrom(screenshot(list->findChild<QWidget *>(name)), titleColour) > 5, name);
}

void TestMemoDrawing::colourPopup_data()
{
    addThemes();
}

void TestMemoDrawing::colourPopup()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    T_Memo *memo = storeMemo(kAuthor, QStringLiteral("换个颜色"), 100, MemoItemManager::colorAt(3));
    QVERIFY(memo);
    MemoItemWidget *window = MemoItemManager::instance()->creatItemWidget();
    window->setMemo(memo);
    window->move(100, 100);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("btnColorPallet")), Qt::LeftButton);
    auto *pallet = window->findChild<MemoColorPallet *>();
    QVERIFY(pallet);
    QTRY_VERIFY(pallet->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(pallet));
    // Button names count from 1 and colours from 0, so btnColor_6 shows colorAt(5). Visible and
    // exposed don't yet mean painted, hence this third wait.
    QTRY_VERIFY(holdsColour(screenshot(pallet->findChild<QWidget *>("btnColor_6")), QRect(10, 10, 4, 4),
                            QColor(MemoItemManager::colorAt(5))));
    keep(screenshot(pallet), QStringLiteral("memo-pallet-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
    for (int i = 0; i < MemoItemManager::kColorCount; ++i) {
        auto *button = pallet->findChild<QPushButton *>(QStringLiteral("btnColor_%1").arg(i + 1));
        QVERIFY(holdsColour(screenshot(button), QRect(10, 10, 4, 4), QColor(MemoItemManager::colorAt(i))));
        QCOMPARE(button->isChecked(), i == 3);
    }
    pallet->close();
}

// The author drags a card out with the real mouse: the window the drag
// opens ends where the image was when the button came up.
void TestMemoDrawing::realDragLeavesTheWindowAtTheRelease()
{
    T_Memo *memo = storeMemo(kAuthor, QStringLiteral("拖出来"), 100, MemoItemManager::colorAt(1));
    QVERIFY(memo);
    MemoListWidget *list = showList();
    QVERIFY(list);
    list->listView()->doItemsLayout();
    const QPoint start = list->listView()->viewport()->mapToGlobal(cardRect(list, 0).center());
    const QPoint end(start.x() + 420, start.y() + 160);
    QProcess mouse;
    // The process runs alongside the test, whose event loop must keep turning to receive the mouse
    // events. The first move, 6 + 6 = 12 pixels, is enough to start the drag; the pauses, 1.4
    // seconds in all, let the list react between the steps.
    mouse.start(QStringLiteral("xdotool"),
                {"mousemove", QString::number(start.x()), QString::number(start.y()), "sleep", "0.3", "mousedown", "1",
                 "sleep", "0.2", "mousemove", QString::number(start.x() + 6), QString::number(start.y() + 6), "sleep",
                 "0.3", "mousemove", QString::number(end.x() - 20), QString::number(end.y() - 10), "sleep", "0.3",
                 "mousemove", QString::number(end.x()), QString::number(end.y()), "sleep", "0.3", "mouseup", "1"});
    QVERIFY(mouse.waitForStarted());
    // Waits for the window and for the end of xdotool, because the exit code read below has no
    // meaning before that. Blocking in waitForFinished instead would keep the list from handling
    // the drag.
    QTRY_VERIFY_WITH_TIMEOUT(windowOf(memo->localId) && windowOf(memo->localId)->isVisible()
                                 && mouse.state() == QProcess::NotRunning,
                             20000);
    MemoItemWidget *window = windowOf(memo->localId);
    // The pointer holds the window at the middle of its width, 23 pixels below its top: a window
    // 300 wide released at x = 700 has its left edge at 550.
    QTRY_COMPARE(window->pos(), end - QPoint(window->width() / 2, 23));
    QCOMPARE(mouse.exitCode(), 0);
}

QUILLORY_TEST_MAIN(TestMemoDrawing)
#include "tst_memodrawing_x11.moc"
