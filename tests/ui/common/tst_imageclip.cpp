/*
 * Tests the picture clipping dialog and its 300 by 300 clip area, from loading a picture through
 * moving, sizing and zooming to the file written on confirmation. Synthetic mouse and wheel events
 * change the picture's rectangle and the crop frame, and clippedImage() turns the two into the
 * result. The suite runs at screen factor 1 and again at 1.25 in a child process, which the last
 * test starts. Frame sizes and handle radii follow the factor but the area does not, so some data
 * functions choose their rows by the factor in force.
 */
#include "scaledrun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "ui/common/bordershadow.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/imageclipdlg.h"
#include "ui/common/imagecliphelper.h"

namespace {

// One 1 by 1 GIF: the image library reads GIF but cannot write it.
const QByteArray kTinyGif = QByteArray::fromHex(
    "47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");

double factor()
{
    return DPIAdapter::instance()->scale();
}

// Chooses between the expected values of the two runs; a data function calls it when its rows are
// built.
bool atFactor(double wanted)
{
    return qFuzzyCompare(factor(), wanted);
}

// Takes the screen position separately from the widget position, so that drag() can keep it
// independent of a widget that moves under the pointer.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, const QPoint &globalPos,
               Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, globalPos, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Works out the screen position from where the widget is at this moment, which is enough for a
// single event.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    sendMouse(widget, type, pos, widget->mapToGlobal(pos), button, buttons);
}

// The screen positions are fixed at the press, as a real pointer's are,
// even when the drag moves the widget.
void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    const QPoint shift = widget->mapToGlobal(QPoint(0, 0));
    // The halfway stop makes the drag arrive in two moves, so code that adds up steps and code
    // that measures from the press must reach the same end.
    const QPoint middle = (from + to) / 2;
    sendMouse(widget, QEvent::MouseButtonPress, from, from + shift, Qt::LeftButton, Qt::LeftButton);
    // A move is caused by no button, yet the left one is reported as held; that is what tells a
    // drag from mere hovering.
    sendMouse(widget, QEvent::MouseMove, middle, middle + shift, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, to, to + shift, Qt::NoButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, to + shift, Qt::LeftButton, Qt::NoButton);
}

// Sends one event per step, each of 120 units, which Qt defines as one notch of a common wheel.
// The sign of steps gives the direction.
void wheel(QWidget *widget, int steps)
{
    const QPoint centre = widget->rect().center();
    for (int i = 0; i < qAbs(steps); ++i) {
        QWheelEvent event(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, steps > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }
}

// Runs the action once the dialog is running its exec().
void whenModal(QDialog *dialog, const std::function<void()> &action)
{
    // exec() does not return until the dialog closes, so the action has to be started from its
    // event loop. The timer belongs to the dialog and goes with it.
    auto *poll = new QTimer(dialog);
    QObject::connect(poll, &QTimer::timeout, [dialog, poll, action] {
        if (QApplication::activeModalWidget() != dialog)
            return;
        // Stopped first, because the action may close the dialog or wait in an event loop of its
        // own, and must run only once.
        poll->stop();
        action();
    });
    poll->start(10);
}

// Searches at any depth, so the title bar's close button is found from the dialog too. The result
// is null when no button has that name.
QPushButton *button(QWidget *parent, const char *name)
{
    return parent->findChild<QPushButton *>(QLatin1String(name));
}

} // namespace

class TestImageClip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void initialFrame_data();
    void initialFrame();
    void handles_data();
    void handles();
    void dragFrame_data();
    void dragFrame();
    void zoomSteps();
    void newPictureResetsZoom();
    void panAndCutOut();
    void useWritesFile_data();
    void useWritesFile();
    void emptyFrameRefuses();
    void otherWaysOutKeepSavedPath_data();
    void otherWaysOutKeepSavedPath();
    void titleBarDragMovesDialog();
    void shadowReplacedAndOwned();
    void atFactorOneAndAQuarter();

private:
    // Returns the path of a freshly written test picture, or an empty string if it could not be
    // saved.
    QString picture(const QSize &size, const QString &suffix = QStringLiteral("png"));

    QTemporaryDir m_dir;
};

void TestImageClip::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestImageClip::picture(const QSize &size, const QString &suffix)
{
    QImage image(size, QImage::Format_RGB32);
    // Four quadrants, so that panning and cutting out show where they are.
    const int halfWidth = size.width() / 2;
    const int halfHeight = size.height() / 2;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const bool right = x >= halfWidth;
            const bool lower = y >= halfHeight;
            // Upper left is red, upper right green, lower left yellow and lower right blue.
            image.setPixel(x, y, right ? (lower ? qRgb(0, 0, 255) : qRgb(0, 255, 0))
                                       : (lower ? qRgb(255, 255, 0) : qRgb(255, 0, 0)));
        }
    }
    // For example picture_1200x800.png. The suffix also selects the format, and a second call with
    // the same size and suffix overwrites the file.
    const QString path = m_dir.filePath(QStringLiteral("picture_%1x%2.%3").arg(size.width()).arg(size.height()).arg(suffix));
    return image.save(path) ? path : QString();
}

void TestImageClip::initialFrame_data()
{
    QTest::addColumn<int>("clipType");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QRect>("pictureRect");
    QTest::addColumn<QRect>("crop");
    if (atFactor(1.0)) {
        // 1200 by 800 is fitted to the area's width as 300 by 200 and centred, (300 - 200) / 2 =
        // 50. The square frame of 160 is centred as well, (300 - 160) / 2 = 70.
        QTest::newRow("head, wide picture") << 1 << QSize(1200, 800) << QRect(0, 50, 300, 200)
                                            << QRect(70, 70, 160, 160);
        // A small picture is enlarged to fit: three times 100 by 60 is 300 by 180.
        QTest::newRow("head, small picture") << 1 << QSize(100, 60) << QRect(0, 60, 300, 180)
                                             << QRect(70, 70, 160, 160);
        // The strip is only 25 high when fitted, so the frame shrinks from 160 to 25 to stay
        // within the picture, and (300 - 25) / 2 rounds down to 137.
        QTest::newRow("head, thin strip") << 1 << QSize(1200, 100) << QRect(0, 137, 300, 25)
                                          << QRect(137, 137, 25, 25);
        // The cover frame is 120 by 160, a ratio of 3 to 4, with its left edge at (300 - 120) / 2
        // = 90.
        QTest::newRow("cover") << 2 << QSize(1200, 800) << QRect(0, 50, 300, 200) << QRect(90, 70, 120, 160);
    } else {
        // The frame grows with the factor, 160 * 1.25 = 200, which just fills the picture's
        // height.
        QTest::newRow("head, wide picture") << 1 << QSize(1200, 800) << QRect(0, 50, 300, 200)
                                            << QRect(50, 50, 200, 200);
        // 200 would be higher than the fitted picture, so the frame is held to 180.
        QTest::newRow("head, small picture") << 1 << QSize(100, 60) << QRect(0, 60, 300, 180)
                                             << QRect(60, 60, 180, 180);
        // Both sides scale, 120 to 150 and 160 to 200, which keeps the ratio.
        QTest::newRow("cover") << 2 << QSize(1200, 800) << QRect(0, 50, 300, 200) << QRect(75, 50, 150, 200);
    }
}

void TestImageClip::initialFrame()
{
    QFETCH(int, clipType);
    QFETCH(QSize, source);
    QFETCH(QRect, pictureRect);
    QFETCH(QRect, crop);
    ImageClipDlg dialog(nullptr, clipType);
    dialog.setImage(picture(source));
    ImageClipHelper *area = dialog.clipArea();
    QCOMPARE(area->size(), QSize(300, 300));
    QCOMPARE(area->pictureRect(), pictureRect);
    QCOMPARE(area->shownSize(), pictureRect.size());
    QCOMPARE(area->cropRect(), crop);
    // Zoom counts in tenths of the fitted size, so 10 means as fitted.
    QCOMPARE(area->zoom(), 10);
}

void TestImageClip::handles_data()
{
    QTest::addColumn<QPoint>("offset");  // from the handle's centre
    QTest::addColumn<int>("corner");     // which point of the frame
    QTest::addColumn<int>("hit");
    QTest::addColumn<int>("cursor");
    // Truncated, not rounded: 6 at factor 1, and 7 at 1.25 from 7.5.
    const int r = int(6 * factor());
    // The radius itself still counts as a hit, even on the side that lies outside the frame. Codes
    // 1 to 8 are the handles, row by row from the top left; 9 is the inside of the frame and 10
    // the outside.
    QTest::newRow("top-left at the radius") << QPoint(-r, 0) << 0 << 1 << int(Qt::SizeFDiagCursor);
    QTest::newRow("top-left beyond the radius") << QPoint(-r - 1, 0) << 0 << 10 << int(Qt::ArrowCursor);
    QTest::newRow("top middle") << QPoint(0, -r) << 1 << 2 << int(Qt::SizeVerCursor);
    QTest::newRow("top-right") << QPoint(r, 0) << 2 << 3 << int(Qt::SizeBDiagCursor);
    QTest::newRow("left middle") << QPoint(-r, 0) << 3 << 4 << int(Qt::SizeHorCursor);
    QTest::newRow("right middle") << QPoint(r, 0) << 4 << 5 << int(Qt::SizeHorCursor);
    QTest::newRow("bottom-left") << QPoint(0, r) << 5 << 6 << int(Qt::SizeBDiagCursor);
    QTest::newRow("bottom middle") << QPoint(0, r) << 6 << 7 << int(Qt::SizeVerCursor);
    QTest::newRow("bottom-right") << QPoint(r, 0) << 7 << 8 << int(Qt::SizeFDiagCursor);
    // One pixel past the radius, but to the left along the bottom edge, so the point is still in
    // the frame and gives 9 where the top-left case above gives 10.
    QTest::newRow("bottom-right beyond, inside the frame") << QPoint(-r - 1, 0) << 7 << 9
                                                           << int(Qt::PointingHandCursor);
    QTest::newRow("centre") << QPoint(0, 0) << 8 << 9 << int(Qt::PointingHandCursor);
}

void TestImageClip::handles()
{
    QFETCH(QPoint, offset);
    QFETCH(int, corner);
    QFETCH(int, hit);
    QFETCH(int, cursor);
    ImageClipHelper area;
    area.setFixedSize(300, 300);
    area.setImage(picture(QSize(1200, 800)));
    QCOMPARE(area.handleRadius(), int(6 * factor()));
    const QRect crop = area.cropRect();
    const QPoint centre = crop.center();
    // The order has to match the corner column of the data rows: the eight handles as numbered
    // there, then the centre at index 8.
    const QPoint points[] = {crop.topLeft(), QPoint(centre.x(), crop.top()), crop.topRight(),
                             QPoint(crop.left(), centre.y()), QPoint(crop.right(), centre.y()), crop.bottomLeft(),
                             QPoint(centre.x(), crop.bottom()), crop.bottomRight(), centre};
    const QPoint point = points[corner] + offset;
    QCOMPARE(area.hitAt(point), hit);
    // A move with no button held changes only the cursor shape, which must agree with the hit
    // code.
    sendMouse(&area, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton);
    QCOMPARE(int(area.cursor().shape()), cursor);
}

void TestImageClip::dragFrame_data()
{
    QTest::addColumn<int>("corner");  // 0 top-left, 1 bottom-right, 2 centre
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("crop");
    if (atFactor(1.0)) {
        // The sideways movement sets the size of the square: 160 + 20 = 180 both ways, with the
        // top-left corner fixed.
        QTest::newRow("bottom-right 20 right") << 1 << QPoint(20, 0) << QRect(70, 70, 180, 180);
        // The 5 pixels downwards have no effect. The opposite corner stays where it was, 50 + 180
        // - 1 = 229.
        QTest::newRow("top-left 20 left") << 0 << QPoint(-20, 5) << QRect(50, 50, 180, 180);
        // 70 - 200 would be -130, so the frame stops at the left edge, while the free direction
        // still moves, 70 + 10 = 80.
        QTest::newRow("inside, beyond the left") << 2 << QPoint(-200, 10) << QRect(0, 80, 160, 160);
        // The furthest position that keeps the whole frame in the area is 300 - 160 = 140.
        QTest::newRow("inside, beyond the bottom-right") << 2 << QPoint(500, 500) << QRect(140, 140, 160, 160);
        // The growing frame stops at the area's limits: its right edge comes to 70 + 231 - 1 = 300
        // and its bottom edge to 70 + 230 - 1 = 299.
        QTest::newRow("bottom-right beyond the area") << 1 << QPoint(200, 0) << QRect(70, 70, 231, 230);
        // The same limits from the other side: left stops at -1 and top at 0, with right and
        // bottom unchanged at 229.
        QTest::newRow("top-left beyond the area") << 0 << QPoint(-100, 0) << QRect(-1, 0, 231, 230);
    } else {
        // The same drags from the larger frame of 200 at (50, 50), so 200 + 20 = 220.
        QTest::newRow("bottom-right 20 right") << 1 << QPoint(20, 0) << QRect(50, 50, 220, 220);
        QTest::newRow("inside, beyond the left") << 2 << QPoint(-200, 10) << QRect(0, 60, 200, 200);
        QTest::newRow("bottom-right beyond the area") << 1 << QPoint(200, 0) << QRect(50, 50, 251, 250);
        QTest::newRow("top-left beyond the area") << 0 << QPoint(-100, 0) << QRect(-1, 0, 251, 250);
    }
}

void TestImageClip::dragFrame()
{
    QFETCH(int, corner);
    QFETCH(QPoint, delta);
    QFETCH(QRect, crop);
    ImageClipHelper area;
    area.setFixedSize(300, 300);
    area.setClipType(1);
    area.setImage(picture(QSize(1200, 800)));
    const QRect before = area.cropRect();
    // bottomRight() is the last pixel inside the frame, (229, 229) at factor 1, which is where
    // that handle is centred.
    const QPoint from = corner == 0 ? before.topLeft() : corner == 1 ? before.bottomRight() : before.center();
    drag(&area, from, from + delta);
    QCOMPARE(area.cropRect(), crop);
    // Moving or sizing the frame must leave the picture where it is.
    QCOMPARE(area.pictureRect(), QRect(0, 50, 300, 200));
}

void TestImageClip::zoomSteps()
{
    ImageClipHelper area;
    area.setFixedSize(300, 300);
    area.setImage(picture(QSize(1200, 800)));
    const QPoint centre = area.pictureRect().center();
    wheel(&area, 1);
    QCOMPARE(area.zoom(), 11);
    // Each notch adds a tenth of the fitted size, 300 + 30 and 200 + 20; it does not multiply the
    // current size.
    QCOMPARE(area.shownSize(), QSize(330, 220));
    wheel(&area, 9);
    QCOMPARE(area.zoom(), 20);
    QCOMPARE(area.shownSize(), QSize(600, 400));
    // Zooming keeps the picture's centre; one pixel is allowed for rounding.
    QVERIFY(qAbs(area.pictureRect().center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(area.pictureRect().center().y() - centre.y()) <= 1);
    wheel(&area, 25);
    // 20 + 25 would be 45, but the zoom stops at 40, four times the fitted size.
    QCOMPARE(area.zoom(), 40);
    QCOMPARE(area.shownSize(), QSize(1200, 800));
    wheel(&area, -40);
    // 40 - 40 would be 0, but the lower limit is 5, half the fitted size.
    QCOMPARE(area.zoom(), 5);
    QCOMPARE(area.shownSize(), QSize(150, 100));
}

void TestImageClip::newPictureResetsZoom()
{
    ImageClipHelper area;
    area.setFixedSize(300, 300);
    area.setImage(picture(QSize(1200, 800)));
    // Leaves the zoom at 16, so that a missing reset could not go unnoticed.
    wheel(&area, 6);
    area.setImage(picture(QSize(800, 800)));
    QCOMPARE(area.zoom(), 10);
    QCOMPARE(area.shownSize(), QSize(300, 300));
    // The next notch has to count from the reset value, giving 11 and not 17.
    wheel(&area, 1);
    QCOMPARE(area.zoom(), 11);
}

void TestImageClip::panAndCutOut()
{
    ImageClipHelper area;
    area.setFixedSize(300, 300);
    area.setClipType(1);
    area.setImage(picture(QSize(1200, 800)));
    const QRect frame = area.cropRect();
    // Outside the frame the drag pans the picture, without limit.
    drag(&area, QPoint(10, 10), QPoint(-140, 110));
    // The drag of (-150, 100) is carried over in full, from (0, 50) to (-150, 150), although half
    // the picture then lies outside the area.
    QCOMPARE(area.pictureRect(), QRect(-150, 150, 300, 200));
    QCOMPARE(area.cropRect(), frame);
    const QImage cut = area.clippedImage();
    QCOMPARE(cut.size(), area.cropRect().size());
    // The format needs an alpha channel, because parts of the frame without picture are left
    // transparent.
    QCOMPARE(cut.format(), QImage::Format_ARGB32);
    // The frame's upper part lies above the panned picture and stays clear;
    // its lower left shows the picture's upper-right quadrant (green).
    QCOMPARE(qAlpha(cut.pixel(5, 5)), 0);
    // At factor 1 this is (5, 150 - 70 + 5) = (5, 85) in the cut, or (75, 155) in the area. That
    // is 225 across and 5 down in the 300 by 200 picture, hence right of its middle and in the
    // upper half.
    const QPoint inPicture = QPoint(5, area.pictureRect().top() - area.cropRect().top() + 5);
    QCOMPARE(QColor(cut.pixel(inPicture)), QColor(0, 255, 0));
}

void TestImageClip::useWritesFile_data()
{
    QTest::addColumn<int>("clipType");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("writtenSuffix");
    QTest::addColumn<QString>("folder");
    QTest::newRow("head image, png") << 1 << "png" << "png" << kHeadImageDir;
    QTest::newRow("cover, jpg") << 2 << "jpg" << "jpg" << kBookImageDir;
    // The case of the suffix is carried over to the written file.
    QTest::newRow("head image, upper-case JPG") << 1 << "JPG" << "JPG" << kHeadImageDir;
    // GIF can be read but not written, so the result is stored as PNG under a matching suffix.
    QTest::newRow("head image, gif") << 1 << "gif" << "png" << kHeadImageDir;
}

void TestImageClip::useWritesFile()
{
    QFETCH(int, clipType);
    QFETCH(QString, suffix);
    QFETCH(QString, writtenSuffix);
    QFETCH(QString, folder);
    QString source;
    if (suffix == QLatin1String("gif")) {
        source = m_dir.filePath(QStringLiteral("tiny.gif"));
        // The file object ends with this block, which closes it and flushes the bytes before the
        // dialog loads them.
        QFile gif(source);
        QVERIFY(gif.open(QIODevice::WriteOnly));
        gif.write(kTinyGif);
    } else {
        source = picture(QSize(1200, 800), suffix);
    }
    QVERIFY(!source.isEmpty());

    ImageClipDlg dialog(nullptr, clipType);
    dialog.setImage(source);
    // Noted before exec(), to be compared with the size of the written picture.
    const QSize frame = dialog.clipArea()->cropRect().size();
    // Has to be arranged before exec(), which blocks until the click has closed the dialog.
    whenModal(&dialog, [&dialog] { QTest::mouseClick(button(&dialog, "btnConfirm"), Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));

    const QString path = dialog.savedPath();
    const QFileInfo written(path);
    // absolutePath() carries no trailing slash while the folder constants end in one, so it is
    // added for the comparison.
    QCOMPARE(written.absolutePath() + QLatin1Char('/'), appDataPath() + folder);
    QCOMPARE(written.suffix(), writtenSuffix);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file is named after the MD5 of its own bytes, so equal results share one file and
    // different ones do not overwrite each other.
    QCOMPARE(written.completeBaseName(), QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex()));
    QImage image;
    QVERIFY(image.loadFromData(bytes));
    // The result has the size of the frame on the screen, 160 by 160 for a head image at factor 1,
    // and not that of the matching part of the source.
    QCOMPARE(image.size(), frame);
}

void TestImageClip::emptyFrameRefuses()
{
    ImageClipDlg dialog(nullptr, 1);
    dialog.setImage(picture(QSize(1200, 800)));
    // Shown instead of run by exec(), because the refused click leaves the dialog open and exec()
    // would not return.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ImageClipHelper *area = dialog.clipArea();
    // The bottom-right handle dragged through the opposite corner.
    const QPoint handle = area->cropRect().bottomRight();
    // At factor 1 the handle goes from x = 229 to -21, far past the left edge at 70, so the frame
    // encloses nothing and there is no picture to cut out.
    drag(area, handle, handle - QPoint(250, 0));
    QVERIFY(area->clippedImage().isNull());

    const QDir folder(appDataPath() + kHeadImageDir);
    // Counted rather than expected to be zero, since other tests write into the same folder.
    const int filesBefore = folder.entryList(QDir::Files).size();
    QTest::mouseClick(button(&dialog, "btnConfirm"), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    // Rejected is also the result a dialog starts with, so this shows that it was never accepted.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(dialog.savedPath().isEmpty());
    auto *toast = dialog.findChild<QWidget *>(QStringLiteral("Widget_ClientTips"));
    QVERIFY(toast && toast->isVisible());
    QCOMPARE(folder.entryList(QDir::Files).size(), filesBefore);
}

void TestImageClip::otherWaysOutKeepSavedPath_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("cancel button") << 0;
    QTest::newRow("title bar close") << 1;
    QTest::newRow("Escape") << 2;
}

void TestImageClip::otherWaysOutKeepSavedPath()
{
    QFETCH(int, way);
    ImageClipDlg dialog(nullptr, 2);
    dialog.setImage(picture(QSize(600, 900)));
    // The first run is confirmed, so that there is a saved path for the second run to keep.
    whenModal(&dialog, [&dialog] { QTest::mouseClick(button(&dialog, "btnConfirm"), Qt::LeftButton); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    const QString saved = dialog.savedPath();
    QVERIFY(QFile::exists(saved));

    dialog.setImage(picture(QSize(1200, 800)));
    // The same dialog is run again with another picture, which would give a different file name if
    // leaving it this way saved anything.
    whenModal(&dialog, [&dialog, way] {
        if (way == 0)
            QTest::mouseClick(button(&dialog, "btnCancel"), Qt::LeftButton);
        else if (way == 1)
            QTest::mouseClick(button(&dialog, "btn_close_popup"), Qt::LeftButton);
        else
            QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // A rejected run neither clears nor replaces the path, so a caller has to look at the result
    // of exec() to tell whether it is new.
    QCOMPARE(dialog.savedPath(), saved);
}

void TestImageClip::titleBarDragMovesDialog()
{
    ImageClipDlg dialog(nullptr, 1);
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Read once the window is up, because a window manager may have placed it elsewhere than
    // asked; later positions are compared relative to this one.
    const QPoint before = dialog.frameGeometry().topLeft();
    auto *title = dialog.findChild<CBaseTitleBar *>(QStringLiteral("widgetTitle"));
    QCOMPARE(title->height(), 44);
    // The events go to the dialog itself, so the point on the title bar is expressed in the
    // dialog's coordinates.
    const QPoint onTitle = title->mapTo(&dialog, QPoint(60, 20));
    drag(&dialog, onTitle, onTitle + QPoint(35, 15));
    // On a real display the window manager carries out the move a little later, hence the retries.
    QTRY_COMPARE(dialog.frameGeometry().topLeft(), before + QPoint(35, 15));
    // A drag that starts below the title bar does not move the dialog.
    const QPoint below = onTitle + QPoint(0, 200);
    drag(&dialog, below, below + QPoint(35, 15));
    // Gives an unwanted move time to happen; an immediate comparison could pass before it did.
    QTest::qWait(20);
    QCOMPARE(dialog.frameGeometry().topLeft(), before + QPoint(35, 15));
}

void TestImageClip::shadowReplacedAndOwned()
{
    // Created on the heap because the test deletes it below to see what becomes of its shadow.
    auto *widget = new QWidget;
    widget->resize(100, 80);
    QPointer<BorderShadow> first = new BorderShadow;
    first->installOn(widget);
    QCOMPARE(first->parent(), widget);
    QPointer<BorderShadow> second = new BorderShadow;
    second->installOn(widget);
    // QPointer turns null when its object is destroyed. The retries run the event loop, which a
    // deferred deletion needs.
    QTRY_VERIFY(first.isNull());
    // The widget keeps its current shadow in a dynamic property, and after the second installation
    // that must be the new one.
    QCOMPARE(widget->property("CustomBorderShadow").value<QObject *>(), second.data());

    // The band is drawn before the widget paints: strongest 10 pixels inside.
    const QImage drawn = widget->grab().toImage();
    // The middle of the widget lies clear of the band and serves as the background colour.
    const QRgb plain = drawn.pixel(50, 40);
    QVERIFY(drawn.pixel(10, 40) != plain);
    // The outermost column shows the plain background again, so the band fades towards the edge.
    QCOMPARE(drawn.pixel(0, 40), plain);

    // The shadow is a child of the widget and has to go with it.
    delete widget;
    QVERIFY(second.isNull());
}

void TestImageClip::atFactorOneAndAQuarter()
{
    // In the child the factor is already 1.25; skipping here keeps it from starting a child of its
    // own.
    if (!atFactor(1.0))
        QSKIP("this is the run at 1.25");
    const QByteArray failures = ScaledRun::failuresAt(1.25);
    // The child's whole output becomes the failure message, so its failing cases can be read in
    // this run's log.
    QVERIFY2(failures.isEmpty(), failures.constData());
}

// If the child cannot take its factor it exits with 2 before running a case, and the parent's last
// test then fails instead of passing on a repeat at factor 1.
QUILLORY_TEST_MAIN_WITH_SCALED_RUN(TestImageClip)
#include "tst_imageclip.moc"
