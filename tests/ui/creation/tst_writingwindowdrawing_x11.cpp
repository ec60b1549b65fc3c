#include "dbtestutil.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "testmain.h"
#include "writingwindow_fixture.h"

// The writing window as the display shows it in the light and the dark
// theme, in its own bordered window and in full screen with the top bar
// slid in. With QUILLORY_SHOT_DIR set the pictures are kept there.

class TestWritingWindowDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void window_data();
    void window();

private:
    WritingWindowFixture f;
};

void TestWritingWindowDrawing::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    QVERIFY(f.start());
}

void TestWritingWindowDrawing::cleanup()
{
    f.finish();
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestWritingWindowDrawing::window_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<QString>("textColour");
    QTest::newRow("light") << int(STYLE_LIGHT) << false << QStringLiteral("#424242");
    QTest::newRow("dark") << int(STYLE_DARK) << false << QStringLiteral("#BCBBBB");
    QTest::newRow("light, full screen") << int(STYLE_LIGHT) << true << QStringLiteral("#424242");
    QTest::newRow("dark, full screen") << int(STYLE_DARK) << true << QStringLiteral("#BCBBBB");
}

void TestWritingWindowDrawing::window()
{
    QFETCH(int, style);
    QFETCH(bool, fullScreen);
    QFETCH(QString, textColour);
    QVERIFY(f.reset(3));
    QVERIFY(dbtest::exec(QStringLiteral("update tb_chapter set content = '夜色渐深，灯下的稿纸写满了字。' where localId = 3")));
    f.store()->authorInfo.style = style;
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    Widget_Creation_Top *top = window->getTopWidget();
    if (fullScreen) {
        // Without a window manager on the display the window keeps its size.
        f.shell.ui->setWindowFullScreen(true);
        QCOMPARE(top->parentWidget(), window);
        QWidget *viewport = window->getContentWidget()->getTextEdit()->viewport();
        QMouseEvent move(QEvent::MouseMove, QPoint(200, 2), viewport->mapToGlobal(QPoint(200, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTRY_COMPARE(top->y(), 0);
    }
    QTRY_VERIFY(window->lockButton()->isVisible());
    QImage shot;
    QVERIFY(QTest::qWaitFor([&] {
        shot = screenshot(window);
        return distinctColours(shot) > 8;
    }));
    keep(shot, QStringLiteral("writingwindow-%1%2").arg(style).arg(fullScreen ? "-full" : ""));
    Creation_TextEdit *edit = window->getContentWidget()->getTextEdit();
    const QRect text(edit->viewport()->mapTo(window, QPoint()), edit->viewport()->size());
    QVERIFY(holdsColour(shot, text.intersected(shot.rect()), QColor(textColour)));
    const QColor barColour = shot.pixelColor(top->mapTo(window, QPoint(top->width() / 2, 70)));
    QCOMPARE(barColour.lightness() > 128, style == STYLE_LIGHT);
    if (fullScreen)
        return;
    // The border image shades the 14-pixel margin around the window.
    const QColor border = shot.pixelColor(4, window->height() / 2);
    const QColor inside = shot.pixelColor(Widget_Creation::kBorderMargin + 40, window->height() / 2);
    QVERIFY(border != inside);
}

QUILLORY_TEST_MAIN(TestWritingWindowDrawing)
#include "tst_writingwindowdrawing_x11.moc"
