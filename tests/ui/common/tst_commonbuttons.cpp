/*
 * Checks small shared widgets from the outside: each test builds its own widget, finds the parts
 * it needs by object name or type, drives them with hover events and clicks, and then looks at
 * geometry, signals or grabbed pixels. Hover is sent as synthetic events, so the real pointer
 * plays no part. Tests that need a picture write it into one temporary directory owned by the test
 * object, and initTestCase stops the run early if that directory could not be made. Geometry is
 * compared with exact pixel values, so a changed margin or size in a widget has to be changed here
 * too.
 */
#include "testmain.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include "common/bookrecords.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cpixmapcontainer.h"
#include "ui/common/crzheadbutton.h"
#include "ui/common/crzheadlabel.h"
#include "ui/common/ctabbutton.h"
#include "ui/common/fontcolorbutton.h"

namespace {

// Saves a one-colour picture, in the format that the suffix of the name selects, and returns its
// path. A failed save gives an empty path instead of the name of a file that is not there.
QString writePicture(const QTemporaryDir &dir, const QString &name, const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = dir.filePath(name);
    return image.save(path) ? path : QString();
}

// Delivers a hover event at the widget's centre. HoverEnter names (-1, -1) as the previous
// position, a point outside the widget, as if the pointer had just come in.
void sendHover(QWidget *widget, QEvent::Type type)
{
    const QPoint inside(widget->width() / 2, widget->height() / 2);
    QHoverEvent event(type, inside, type == QEvent::HoverEnter ? QPoint(-1, -1) : inside);
    QApplication::sendEvent(widget, &event);
}

// Compares each pixel with the top-left one and stops at the first difference. The image must have
// at least one pixel, since (0, 0) is read before the loops.
bool isUniform(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != first)
                return false;
        }
    }
    return true;
}

} // namespace

class TestCommonButtons : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void titleBar();
    void tabCloseButtonFollowsHover();
    void tabCloseDoesNotToggle();
    void tabSeparatorRules();
    void tabNameElided();
    void coverScaling_data();
    void coverScaling();
    void coverEmptyPathIsBlank();
    void fontColourBar();
    void headButtonWithoutPicture();
    void headLabelCancelled();

private:
    // Shared by the tests and removed with the test object. Each cover row writes cover.png again,
    // so a path is only good for the picture written last.
    QTemporaryDir m_dir;
};

void TestCommonButtons::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestCommonButtons::titleBar()
{
    CBaseTitleBar bar;
    bar.setTitle(QStringLiteral("Clip image"));
    QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("CommonLabelTitle"))->text(), QStringLiteral("Clip image"));
    auto *background = bar.findChild<QWidget *>(QStringLiteral("CommonWidgetTitle"));
    QCOMPARE(background->layout()->contentsMargins(), QMargins(12, 0, 12, 0));
    // isVisibleTo() tells whether a button would show once the bar does. Plain isVisible() would
    // be false for every child here, because the bar is not shown yet.
    for (const char *name : {"btnCloseMac", "btnMinMac", "btnMaxMac"})
        QVERIFY(!bar.findChild<QPushButton *>(QLatin1String(name))->isVisibleTo(&bar));
    QSignalSpy closed(&bar, &CBaseTitleBar::sig_close);
    bar.show();
    QTest::mouseClick(bar.findChild<QPushButton *>(QStringLiteral("btn_close_popup")), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
}

void TestCommonButtons::tabCloseButtonFollowsHover()
{
    CTabButton tab;
    tab.resize(128, 32);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    auto *close = tab.findChild<QPushButton *>(QStringLiteral("TabCloseBtn"));
    QVERIFY(!close->isVisible());
    sendHover(&tab, QEvent::HoverEnter);
    QVERIFY(close->isVisible());
    // The button keeps 10 pixels from the right edge, 128 - 20 - 10 = 98, and is centred
    // vertically, (32 - 20) / 2 = 6.
    QCOMPARE(close->geometry(), QRect(128 - 20 - 10, 6, 20, 20));
    sendHover(&tab, QEvent::HoverLeave);
    QVERIFY(!close->isVisible());
    // A move without a preceding enter must also bring the button back.
    sendHover(&tab, QEvent::HoverMove);
    QVERIFY(close->isVisible());
}

void TestCommonButtons::tabCloseDoesNotToggle()
{
    CTabButton tab;
    tab.resize(128, 32);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    // The close button is hidden until the tab is hovered, so the hover has to come before the
    // click.
    sendHover(&tab, QEvent::HoverEnter);
    QSignalSpy closed(&tab, &CTabButton::sig_close);
    QTest::mouseClick(tab.findChild<QPushButton *>(QStringLiteral("TabCloseBtn")), Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    // The tab is itself checkable; a click on its close button must not count as a click on the
    // tab.
    QVERIFY(!tab.isChecked());
}

void TestCommonButtons::tabSeparatorRules()
{
    CTabButton tab;
    QCOMPARE(tab.objectName(), QStringLiteral("TabButton"));
    QVERIFY(tab.isCheckable());
    tab.resize(128, 32);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    auto *separator = tab.findChild<QLabel *>(QStringLiteral("TabLine"));
    QVERIFY(separator->isVisible());
    // The line sits flush with the right edge, 128 - 2 = 126, and is centred vertically, (32 - 16)
    // / 2 = 8.
    QCOMPARE(separator->geometry(), QRect(126, 8, 2, 16));

    tab.setChecked(true);
    QVERIFY(!separator->isVisible());
    tab.setChecked(false);
    QVERIFY(separator->isVisible());

    QSignalSpy lineChanged(&tab, &CTabButton::lineChanged);
    tab.setLine(false);
    QCOMPARE(lineChanged.count(), 1);
    QVERIFY(!tab.property("line").toBool());
    QVERIFY(!separator->isVisible());
    // Unchecking normally brings the separator back, as shown above. With the line switched off,
    // neither that nor a resize may do so.
    tab.setChecked(true);
    tab.setChecked(false);
    QVERIFY(!separator->isVisible());
    tab.resize(140, 32);
    QVERIFY(!separator->isVisible());

    tab.setLine(true);
    QVERIFY(separator->isVisible());
}

void TestCommonButtons::tabNameElided()
{
    CTabButton tab;
    tab.resize(128, 32);
    tab.setText(QStringLiteral("kept"));
    // A null chapter leaves the present text alone.
    tab.setChapter(nullptr);
    QCOMPARE(tab.text(), QStringLiteral("kept"));

    T_Chapter shortName;
    shortName.name = QStringLiteral("Ch 1");
    tab.setChapter(&shortName);
    QCOMPARE(tab.text(), QStringLiteral("Ch 1"));
    // The tab hands back the very pointer it was given, not a copy, so a chapter has to live as
    // long as anyone may ask the tab for it.
    QCOMPARE(tab.chapter(), &shortName);
    QVERIFY(!tab.isChecked());

    T_Chapter longName;
    longName.name = QStringLiteral("第一百二十三章 一个非常非常长的章节名字不会全部显示");
    // Hidden first, so that the visibility check below proves that setCurrentChapter() shows the
    // tab as well as checking it. setChapter() above did not check it.
    tab.hide();
    tab.setCurrentChapter(&longName);
    QVERIFY(tab.isChecked());
    QVERIFY(tab.isVisible());
    // U+2026 is the ellipsis that ends a shortened name.
    QVERIFY(tab.text().endsWith(QChar(0x2026)));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    // The 30 pixels are the close button's 20 and its gap of 10, so a shortened name ends before x
    // = 98, where that button starts.
    QVERIFY(QFontMetrics(font).horizontalAdvance(tab.text()) <= 128 - 30);
}

void TestCommonButtons::coverScaling_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("container");
    QTest::addColumn<QSize>("scaled");
    QTest::addColumn<QRect>("source");
    // The picture covers the box and the overhang is cut equally on both sides. At height 200 the
    // width is 400 * 200 / 300 = 266, rounded down, and the visible part starts at (266 - 200) / 2
    // = 33.
    QTest::newRow("wide picture, square box") << QSize(400, 300) << QSize(200, 200) << QSize(266, 200)
                                              << QRect(33, 0, 200, 200);
    // Here the width decides: 300 becomes 200, the height becomes 266, and (266 - 100) / 2 = 83
    // rows are cut above.
    QTest::newRow("tall picture, wide box") << QSize(300, 400) << QSize(200, 100) << QSize(200, 266)
                                            << QRect(0, 83, 200, 100);
    QTest::newRow("same ratio") << QSize(400, 200) << QSize(200, 100) << QSize(200, 100)
                                << QRect(0, 0, 200, 100);
}

void TestCommonButtons::coverScaling()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, container);
    QFETCH(QSize, scaled);
    QFETCH(QRect, source);
    const QString path = writePicture(m_dir, QStringLiteral("cover.png"), picture, Qt::darkCyan);
    CPixmapContainer cover;
    cover.resize(container);
    cover.setPixmapPath(path);
    QCOMPARE(cover.scaledSize(), scaled);
    QCOMPARE(cover.sourceRect(), source);
    // A resize of the shown container recomputes the cover.
    cover.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cover));
    // Swapping the sides turns 200 by 100 into 100 by 200; the square row keeps its size. The
    // comparison below retries because the resize of a shown window may take effect later.
    cover.resize(container.height(), container.width());
    QTRY_COMPARE(cover.sourceRect().size(), QSize(container.height(), container.width()));
}

void TestCommonButtons::coverEmptyPathIsBlank()
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Half black and half white, because a one-colour picture could not be told from a blank
    // widget by isUniform().
    QPainter(&picture).fillRect(0, 0, 200, 300, Qt::black);
    const QString path = m_dir.filePath(QStringLiteral("halves.png"));
    QVERIFY(picture.save(path));

    CPixmapContainer cover;
    cover.resize(200, 200);
    cover.setPixmapPath(path);
    QVERIFY(!isUniform(cover.grab().toImage()));
    // An empty path must drop the picture already loaded, not leave it standing.
    cover.setPixmapPath(QString());
    QVERIFY(cover.scaledSize().isEmpty());
    QVERIFY(isUniform(cover.grab().toImage()));
}

void TestCommonButtons::fontColourBar()
{
    QWidget host;
    auto *layout = new QHBoxLayout(&host);
    auto *button = new FontColorButton(&host);
    // The fixed size keeps the layout from stretching the button, on which the bar's expected
    // place depends.
    button->setFixedSize(22, 22);
    layout->addWidget(button);
    button->setColor(QStringLiteral("#FF0000"));
    auto *bar = button->findChild<QLabel *>();
    QCOMPARE(bar->styleSheet(), QStringLiteral("background:#FF0000;border-radius:1.5px;"));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(bar->isVisible());
    // Centred across the button, 4 + 14 + 4 = 22, with one free row below, 18 + 3 = 21 of 22.
    QCOMPARE(bar->geometry(), QRect(4, 18, 14, 3));
}

void TestCommonButtons::headButtonWithoutPicture()
{
    CRzHeadButton plain;
    plain.resize(80, 80);
    CRzHeadButton avatar;
    avatar.resize(80, 80);
    avatar.setImageSize(80);
    avatar.setImage(writePicture(m_dir, QStringLiteral("avatar.png"), QSize(200, 200), Qt::red));

    // Without a picture the head button must paint pixel for pixel like a plain borderless button
    // of the same size.
    QPushButton reference;
    reference.setStyleSheet(QStringLiteral("border: none;"));
    reference.resize(80, 80);
    QCOMPARE(plain.grab().toImage(), reference.grab().toImage());
    const QImage drawn = avatar.grab().toImage();
    QCOMPARE(QColor(drawn.pixel(40, 40)), QColor(Qt::red));
    // The source picture is red all over, so a corner that is not red shows that the picture is
    // not painted over the full square.
    QVERIFY(QColor(drawn.pixel(1, 1)) != QColor(Qt::red));
}

void TestCommonButtons::headLabelCancelled()
{
    CRzHeadLabel label;
    label.resize(90, 90);
    label.show();
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    QPushButton *modify = label.modifyButton();
    QCOMPARE(modify->geometry(), QRect(0, 0, 90, 90));
    sendHover(&label, QEvent::HoverEnter);
    QVERIFY(modify->isVisible());

    QSignalSpy chosen(&label, &CRzHeadLabel::sigPath);
    bool sawDialog = false;
    // The click below returns only after the file dialog has closed, so the dialog has to be
    // answered from a timer that runs inside its event loop.
    auto *poll = new QTimer(&label);
    connect(poll, &QTimer::timeout, [poll, &sawDialog] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Until the file dialog is the active modal widget there is nothing to answer; the next
        // tick tries again.
        if (!dialog)
            return;
        sawDialog = dialog->nameFilters().join(QString()).contains(QLatin1String("*.jpeg"));
        // Stopped before the dialog is dismissed, so that no further tick acts on it.
        poll->stop();
        dialog->reject();
    });
    poll->start(10);
    QTest::mouseClick(modify, Qt::LeftButton);
    QVERIFY(sawDialog);
    // Cancelling reports no path, and the overlay button goes away again although no HoverLeave
    // was sent.
    QCOMPARE(chosen.count(), 0);
    QVERIFY(!modify->isVisible());
}

QUILLORY_TEST_MAIN(TestCommonButtons)
#include "tst_commonbuttons.moc"
