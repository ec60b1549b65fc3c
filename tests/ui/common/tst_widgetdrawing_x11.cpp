/*
 * Puts widgets on a real X display, takes pictures of them and checks the colours found there. Two
 * tables share their keys: one builds the scene for a family, the other says what its picture must
 * show. shoot() joins them: it applies a theme, builds and shows the scene, then repeats picture
 * and check until nothing is missing or time runs out. The tests run this for the light and dark
 * themes, compare the two, and repeat the suite at a scale of 1.25.
 */
#include "scaledrun.h"


#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cpixmapcontainer.h"
#include "ui/common/crzheadbutton.h"
#include "ui/common/crzheadlabel.h"
#include "ui/common/ctabbutton.h"
#include "ui/common/float_tips.h"
#include "ui/common/fontcolorbutton.h"
#include "ui/common/imageclipdlg.h"
#include "ui/common/rzmessagebox.h"
#include "ui/common/verificationcodelabel.h"
#include "ui/common/widget_clienttips.h"

namespace {

// The window put on the screen, and the widget of the family inside it.
struct Scene
{
    // Owns the whole scene. The subject is either this window itself or a widget inside it, so
    // that pointer is good only while the window lives.
    std::unique_ptr<QWidget> window;
    QWidget *subject = nullptr;
};

using SceneMaker = std::function<Scene(const QString &picture)>;

Scene inHost(QWidget *subject, const QSize &hostSize)
{
    Scene scene;
    scene.window = std::make_unique<QWidget>();
    scene.window->resize(hostSize);
    // The layout stretches the subject to the host's size less the margins, unless the subject
    // limits its own size; several makers below fix it for that reason.
    auto *layout = new QHBoxLayout(scene.window.get());
    subject->setParent(scene.window.get());
    layout->addWidget(subject);
    scene.subject = subject;
    return scene;
}

Scene alone(QWidget *subject)
{
    Scene scene;
    // Window and subject are the same object here, owned once, through the window.
    scene.window.reset(subject);
    scene.subject = subject;
    return scene;
}

T_Chapter *tabChapter()
{
    // Static because the tab is handed a pointer: the chapter has to outlive the function and the
    // scene.
    static T_Chapter chapter;
    chapter.name = QStringLiteral("第一章 开端");
    return &chapter;
}

const QMap<QString, SceneMaker> &sceneMakers()
{
    // Built on first use; the widgets themselves are made only when a maker is called. A new key
    // needs a twin in expectations(): value() on a missing key gives an empty std::function, and
    // calling that throws. Makers that need no picture ignore the path.
    static const QMap<QString, SceneMaker> makers{
        {QStringLiteral("message box"),
         [](const QString &) {
             auto *box = new RzMessageBox(1, QStringLiteral("Notice"), QStringLiteral("The chapter was exported."));
             box->addButton(QMessageBox::Ok);
             box->addButton(QMessageBox::Cancel);
             return alone(box);
         }},
        {QStringLiteral("message box, four lines"),
         [](const QString &) {
             auto *box = new RzMessageBox(1, QStringLiteral("Import"),
                                          QStringLiteral("Volume one\nVolume two\nVolume three\nVolume four"));
             box->addButton(QStringLiteral("Ok"));
             box->addButton(RzMessageBox::tr("Cancel"));
             return alone(box);
         }},
        {QStringLiteral("title bar"),
         [](const QString &) {
             auto *bar = new CBaseTitleBar;
             bar->setTitle(QStringLiteral("Clip image"));
             bar->setFixedHeight(44);
             return inHost(bar, QSize(400, 60));
         }},
        {QStringLiteral("toast"),
         [](const QString &) {
             Scene scene;
             scene.window = std::make_unique<QWidget>();
             scene.window->resize(500, 160);
             auto *toast = new Widget_ClientTips(scene.window.get());
             // Kind 2 is the look with btnInfo, the icon that the matching check looks up.
             toast->showTips(QStringLiteral("Focus mode is on"), 2, 3000);
             toast->move(40, 40);
             scene.subject = toast;
             return scene;
         }},
        {QStringLiteral("floating tip"),
         [](const QString &) {
             auto *tips = new Float_Tips;
             tips->setText(QStringLiteral("Copyed"));
             // A shown popup grabs the keyboard of the whole display, which the
             // suites beside this one on the display need; a frameless tool
             // window draws the same without a grab.
             tips->setWindowFlags((tips->windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
             tips->move(200, 200);
             return alone(tips);
         }},
        {QStringLiteral("tab button"),
         [](const QString &) {
             auto *tab = new CTabButton;
             tab->resize(128, 32);
             auto scene = inHost(tab, QSize(300, 60));
             tab->setCurrentChapter(tabChapter());
             return scene;
         }},
        {QStringLiteral("font colour button"),
         [](const QString &) {
             auto *button = new FontColorButton;
             button->setFixedSize(22, 22);
             button->setColor(QStringLiteral("#E53935"));
             return inHost(button, QSize(60, 40));
         }},
        {QStringLiteral("cover picture"),
         [](const QString &picture) {
             auto *cover = new CPixmapContainer;
             cover->setMinimumSize(200, 120);
             auto scene = inHost(cover, QSize(240, 160));
             cover->setPixmapPath(picture);
             return scene;
         }},
        {QStringLiteral("head button"),
         [](const QString &picture) {
             auto *head = new CRzHeadButton;
             head->setFixedSize(80, 80);
             // The same as the widget's side, so that the circle reaches the edges, as
             // expectRoundPicture assumes.
             head->setImageSize(80);
             head->setImage(picture);
             return inHost(head, QSize(120, 120));
         }},
        {QStringLiteral("head label"),
         [](const QString &picture) {
             auto *head = new CRzHeadLabel;
             head->setFixedSize(90, 90);
             head->setPixmap(QPixmap(picture));
             return inHost(head, QSize(120, 120));
         }},
        {QStringLiteral("image clip dialog"),
         [](const QString &picture) {
             auto *dialog = new ImageClipDlg(nullptr, 1);
             dialog->setImage(picture);
             return alone(dialog);
         }},
        {QStringLiteral("picture code"),
         [](const QString &) {
             auto *code = new VerificationCodeLabel;
             code->setFixedSize(100, 36);
             code->setCode(QStringLiteral("aZ3k"));
             return inHost(code, QSize(140, 60));
         }},
    };
    return makers;
}

// The theme colours the sheets give the widgets of the family.
struct ThemeColours
{
    QColor background;
    QColor text;
    QColor confirm;
    QColor checkedTab;
    QColor toast;
};

ThemeColours themeColours(int style)
{
    // Any style sharing a bit with STYLE_DARK gets the dark set, all others the light one. The
    // values are written out here, not read from the sheets, so a changed sheet shows up as a
    // failed check. Their order must follow the struct's members.
    if (style & STYLE_DARK)
        return {QColor(0x2B2F33), QColor(0xE6E8EB), QColor(0x5B8DEF), QColor(0x1F2226), QColor(0x8FA3D4)};
    return {QColor(0xFFFFFF), QColor(0x212121), QColor(0x51A8FF), QColor(0xDCE3F2), QColor(0xD6E2FF)};
}

double factor()
{
    // 1.0 in the ordinary run and 1.25 in the scaled one; it enters the expected tab size and the
    // names of kept pictures.
    return DPIAdapter::instance()->scale();
}

bool near(QRgb pixel, const QColor &colour, int tolerance)
{
    // Each channel is compared alone, limits included, and alpha is ignored: with tolerance 2 a
    // red of 0x51 accepts 0x4F to 0x53.
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The share, 0 to 1, of the area's pixels within tolerance of the colour.
double shareOf(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 2)
{
    // Clipping keeps pixel() inside the image. An empty area returns 0 below, which avoids a
    // division by zero and makes a "filled" check on a child that was not found fail.
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return 0;
    int count = 0;
    // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
    // loops.
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += near(image.pixel(x, y), colour, tolerance);
    }
    return double(count) / (inside.width() * inside.height());
}

int pixelsNear(const QImage &image, const QRect &area, const QColor &colour, int tolerance = 40)
{
    const QRect inside = area.intersected(image.rect());
    // Turns the share back into a count. It must multiply by the same clipped area that shareOf
    // divided by, and the 0.5 rounds to the nearest whole, so that 6.9999 gives 7 and not 6.
    return int(shareOf(image, inside, colour, tolerance) * inside.width() * inside.height() + 0.5);
}

QRect areaOf(QWidget *subject, const QString &child)
{
    auto *widget = subject->findChild<QWidget *>(child);
    // In the subject's coordinates, the same as those of its picture. A child that is not found
    // gives an empty rectangle.
    return widget ? QRect(widget->mapTo(subject, QPoint(0, 0)), widget->size()) : QRect();
}

// What is wrong with a picture, empty when nothing is: a list of failed checks.
class Findings
{
public:
    // Failures are collected instead of ending the test, because shoot() runs the checks
    // repeatedly and early rounds may fail. It also lets one report list everything that is wrong.
    void expect(bool holds, const QString &what)
    {
        if (!holds)
            m_failed << what;
    }
    // The area shows the colour on at least this share of its pixels.
    void filled(const QImage &shot, const QRect &area, const QColor &colour, double share, const QString &what,
                int tolerance = 2)
    {
        const double found = shareOf(shot, area, colour, tolerance);
        // The percentage is cut, not rounded: a share of 0.598 against a required 0.6 is reported
        // as 59.
        expect(found >= share, QStringLiteral("%1: %2 on %3 % of the area").arg(what, colour.name()).arg(int(found * 100)));
    }
    // Text or a picture of the colour is drawn in the area.
    void drawn(const QImage &shot, const QRect &area, const QColor &colour, const QString &what, int least = 15)
    {
        // Counts with the wide default tolerance of 40, since the edges of smoothed letters blend
        // with the ground and thin strokes may hold few pixels of the pure colour.
        const int found = pixelsNear(shot, area, colour);
        expect(found >= least, QStringLiteral("%1: %2 pixels near %3").arg(what).arg(found).arg(colour.name()));
    }
    QString text() const { return m_failed.join(QStringLiteral("; ")); }

private:
    QStringList m_failed;
};

using Expectation = std::function<void(Findings &, const QImage &, QWidget *, const ThemeColours &)>;

void expectDialogParts(Findings &findings, const QImage &shot, QWidget *dialog, const ThemeColours &theme)
{
    // Shared by both message boxes and the clip dialog, which have to use the same object names
    // for title and confirm button.
    findings.drawn(shot, areaOf(dialog, QStringLiteral("CommonLabelTitle")), theme.text, QStringLiteral("title"));
    const QRect confirm = areaOf(dialog, QStringLiteral("btnConfirm"));
    // 0.6 leaves room for the caption and any rounded corners, which are not in the button's
    // colour.
    findings.filled(shot, confirm, theme.confirm, 0.6, QStringLiteral("confirm button"));
    findings.drawn(shot, confirm, Qt::white, QStringLiteral("confirm caption"));
}

// The two-coloured test picture in a circle that fills the widget.
void expectRoundPicture(Findings &findings, const QImage &shot, QWidget *head, const ThemeColours &)
{
    const int side = head->width();
    // Two 10 by 10 samples on the vertical middle line, a quarter and three quarters down. For a
    // side of 80 they cover rows 15 to 24 and 55 to 64, well clear of the seam at 40.
    findings.filled(shot, QRect(side / 2 - 5, side / 4 - 5, 10, 10), QColor(0x3F7FBF), 0.95, QStringLiteral("upper half"));
    findings.filled(shot, QRect(side / 2 - 5, side * 3 / 4 - 5, 10, 10), QColor(0xE0A040), 0.95,
                    QStringLiteral("lower half"));
    // The corner must hold none of the picture. For a side of 80 the point (6, 6) is about 48 from
    // the centre, outside the radius of 40.
    findings.expect(shareOf(shot, QRect(0, 0, 6, 6), QColor(0x3F7FBF), 40) == 0, QStringLiteral("not round"));
}

const QMap<QString, Expectation> &expectations()
{
    // The keys are those of sceneMakers(). A check may run many times on one widget while shoot()
    // waits, so it should only read from it.
    static const QMap<QString, Expectation> checks{
        {QStringLiteral("message box"),
         [](Findings &findings, const QImage &shot, QWidget *box, const ThemeColours &theme) {
             const QRect text = areaOf(box, QStringLiteral("label"));
             findings.filled(shot, text, theme.background, 0.6, QStringLiteral("text ground"));
             findings.drawn(shot, text, theme.text, QStringLiteral("text"));
             expectDialogParts(findings, shot, box, theme);
             const QRect cancel = areaOf(box, QStringLiteral("btnCancel"));
             findings.filled(shot, cancel, theme.background, 0.5, QStringLiteral("cancel button"));
             findings.drawn(shot, cancel, theme.text, QStringLiteral("cancel caption"));
         }},
        {QStringLiteral("message box, four lines"),
         [](Findings &findings, const QImage &shot, QWidget *box, const ThemeColours &theme) {
             const QRect text = areaOf(box, QStringLiteral("label"));
             // Each of the four lines shows in its own band of the label.
             const int line = box->findChild<QLabel *>(QStringLiteral("label"))->fontMetrics().lineSpacing();
             // Relies on the text being centred vertically: four lines reach two line heights
             // above the middle. With a line of 20 and the middle at 60, the bands start at 20,
             // 40, 60 and 80.
             const int top = text.center().y() - 2 * line;
             for (int i = 0; i < 4; ++i)
                 findings.drawn(shot, QRect(text.left(), top + i * line, text.width(), line), theme.text,
                                QStringLiteral("line %1").arg(i + 1));
             expectDialogParts(findings, shot, box, theme);
         }},
        {QStringLiteral("title bar"),
         [](Findings &findings, const QImage &shot, QWidget *bar, const ThemeColours &theme) {
             findings.filled(shot, areaOf(bar, QStringLiteral("CommonWidgetTitle")), theme.background, 0.8,
                             QStringLiteral("title ground"));
             findings.drawn(shot, areaOf(bar, QStringLiteral("CommonLabelTitle")), theme.text, QStringLiteral("title"));
             const QRect close = areaOf(bar, QStringLiteral("btn_close_popup"));
             // The picture's own colours are not checked; it is enough that more than 5 % of the
             // button differs from the ground.
             findings.expect(shareOf(shot, close, theme.background) < 0.95, QStringLiteral("close picture missing"));
         }},
        {QStringLiteral("toast"),
         [](Findings &findings, const QImage &shot, QWidget *toast, const ThemeColours &theme) {
             findings.filled(shot, areaOf(toast, QStringLiteral("Widget_ClientTips_Bg")), theme.toast, 0.7,
                             QStringLiteral("strip"));
             findings.drawn(shot, areaOf(toast, QStringLiteral("labelTips")), QColor(0x212121), QStringLiteral("text"));
             const QRect icon = areaOf(toast, QStringLiteral("btnInfo"));
             // The same idea as for the close picture: more than a fifth of the icon's area has to
             // differ from the strip.
             findings.expect(shareOf(shot, icon, theme.toast) < 0.8, QStringLiteral("switch picture missing"));
         }},
        {QStringLiteral("floating tip"),
         [](Findings &findings, const QImage &shot, QWidget *tip, const ThemeColours &) {
             const QRect text = areaOf(tip, QStringLiteral("label"));
             findings.drawn(shot, text, Qt::white, QStringLiteral("text"));
             // Translucent: what lies below shows through a little.
             findings.filled(shot, text.adjusted(0, 2, 0, -2), QColor(0x303338), 0.4, QStringLiteral("bubble"), 24);
         }},
        {QStringLiteral("tab button"),
         [](Findings &findings, const QImage &shot, QWidget *tab, const ThemeColours &theme) {
             // The maker asks for 128 by 32, and the tab must come out multiplied by the factor:
             // 160 by 40 at 1.25.
             findings.expect(tab->size() == QSize(int(128 * factor()), int(32 * factor())), QStringLiteral("tab of %1 x %2").arg(tab->width()).arg(tab->height()));
             findings.filled(shot, tab->rect(), theme.checkedTab, 0.6, QStringLiteral("checked tab"));
             findings.drawn(shot, QRect(0, 0, tab->width() - 30, tab->height()), theme.text, QStringLiteral("name"));
         }},
        {QStringLiteral("font colour button"),
         [](Findings &findings, const QImage &shot, QWidget *button, const ThemeColours &) {
             auto *bar = button->findChild<QLabel *>();
             findings.filled(shot, bar->geometry(), QColor(0xE53935), 0.9, QStringLiteral("colour bar"));
             // Upper limit to go with the check above; a button painted red all over would pass
             // that one alone.
             findings.expect(shareOf(shot, button->rect(), QColor(0xE53935)) < 0.3, QStringLiteral("bar too large"));
         }},
        {QStringLiteral("cover picture"),
         [](Findings &findings, const QImage &shot, QWidget *subject, const ThemeColours &) {
             auto *cover = static_cast<CPixmapContainer *>(subject);
             // The picture's halves meet half way down the scaled picture.
             const int seam = cover->scaledSize().height() / 2 - cover->sourceRect().y();
             // Two rows on each side of the seam are left out, as scaling may blend the halves
             // there.
             findings.filled(shot, QRect(0, 0, cover->width(), seam - 2), QColor(0x3F7FBF), 0.98, QStringLiteral("upper half"));
             findings.filled(shot, QRect(0, seam + 2, cover->width(), cover->height() - seam - 2), QColor(0xE0A040),
                             0.98, QStringLiteral("lower half"));
         }},
        {QStringLiteral("head button"), expectRoundPicture},
        {QStringLiteral("head label"), expectRoundPicture},
        {QStringLiteral("image clip dialog"),
         [](Findings &findings, const QImage &shot, QWidget *dialog, const ThemeColours &theme) {
             expectDialogParts(findings, shot, dialog, theme);
             const QRect clip = areaOf(dialog, QStringLiteral("widgetClip"));
             // The selection shows the picture in its own colours.
             findings.drawn(shot, clip, QColor(0x3F7FBF), QStringLiteral("picture, upper half"), 2000);
             findings.drawn(shot, clip, QColor(0xE0A040), QStringLiteral("picture, lower half"), 2000);
         }},
        {QStringLiteral("picture code"),
         [](Findings &findings, const QImage &shot, QWidget *subject, const ThemeColours &) {
             auto *code = static_cast<VerificationCodeLabel *>(subject);
             findings.filled(shot, code->rect(), Qt::white, 0.7, QStringLiteral("white ground"));
             // At 100 by 36 a cell is 25 wide. Letter i is sought from 25 * i over 25 + 12 = 37
             // pixels, so it may reach into the next cell, and in the top 20 rows.
             const int cell = code->width() / VerificationCodeLabel::kLetterCount;
             for (int i = 0; i < VerificationCodeLabel::kLetterCount; ++i) {
                 // The colours are random, so they are read from the label that was just pictured.
                 const QColor colour = code->letterColour(i);
                 // Also guards the count below: a colour with this contrast is more than 40 away
                 // from white in some channel, so the white ground cannot be taken for the letter.
                 findings.expect(VerificationCodeLabel::contrast(colour, Qt::white) >= 3,
                                 QStringLiteral("letter %1 pale").arg(i));
                 findings.drawn(shot, QRect(cell * i, 0, cell + code->width() / 8, code->height() / 2 + 2), colour,
                                QStringLiteral("letter %1").arg(i), 6);
             }
         }},
    };
    return checks;
}

} // namespace

class TestWidgetDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void drawn_data();
    void drawn();
    void themesDiffer_data();
    void themesDiffer();
    void atFactorOneAndAQuarter();

private:
    // The widget as the display shows it, once it shows what it must (or the
    // wait ends); what it still lacks goes to findings.
    QImage shoot(const QString &family, int style, QString *findings = nullptr);

    // Removed with its contents when the test object goes, which ends the life of the picture file
    // as well.
    QTemporaryDir m_dir;
    // Path of the test picture; set in initTestCase and handed to each scene maker.
    QString m_picture;
};

void TestWidgetDrawing::initTestCase()
{
    // The checks read an X display, so under another platform plugin the suite stops here.
    QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb"));
    QVERIFY(m_dir.isValid());
    for (const auto &sheet : {qMakePair(int(STYLE_LIGHT), QStringLiteral(":/res/qss/light.qss")),
                              qMakePair(int(STYLE_DARK), QStringLiteral(":/res/qss/dark.qss")),
                              qMakePair(int(STYLE_GREEN), QStringLiteral(":/res/qss/green.qss")),
                              qMakePair(int(STYLE_KRAFT), QStringLiteral(":/res/qss/kraft.qss")),
                              qMakePair(int(STYLE_CUSTOM), QStringLiteral(":/res/qss/custom.qss"))})
        CQssManager::instance()->setQssStyle(sheet.first, sheet.second);

    // Blue down to row 149 and orange from row 150. Two flat halves show which part of the picture
    // is where after scaling and cropping, and PNG keeps both colours exact.
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(QStringLiteral("#3F7FBF")));
    QPainter painter(&picture);
    painter.fillRect(0, 150, 400, 150, QColor(QStringLiteral("#E0A040")));
    // The painter has to let go of the image before it is saved.
    painter.end();
    m_picture = m_dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(picture.save(m_picture));
}

QImage TestWidgetDrawing::shoot(const QString &family, int style, QString *findings)
{
    // Applied before the scene is built, so the widgets are created under the theme they are
    // pictured in.
    CQssManager::instance()->applyStyle(style);
    Scene scene = sceneMakers().value(family)(m_picture);
    scene.window->show();
    // A window that never appears gives a null image and leaves findings untouched, so callers
    // have to test the image as well.
    if (!QTest::qWaitForWindowExposed(scene.window.get()))
        return QImage();
    // Both live outside the wait, so the last picture and its failures remain when time runs out.
    QImage shot;
    QString wrong;
    // The first frames may still be on their way to the display.
    QTest::qWaitFor([&] {
        shot = screenshot(scene.subject);
        // New in each round; failures from an earlier frame must not count against a later,
        // complete one.
        Findings found;
        expectations().value(family)(found, shot, scene.subject, themeColours(style));
        wrong = found.text();
        return wrong.isEmpty();
    });
    // Pictures are kept whether the checks passed or not. Each run of blanks and commas becomes
    // one hyphen, so "message box, four lines" gives message-box-four-lines. The replacement works
    // on a copy because it changes the string in place.
    keep(shot, QStringLiteral("%1-%2-%3")
                   .arg(QString(family).replace(QRegularExpression(QStringLiteral("[ ,]+")), QStringLiteral("-")))
                   .arg(style)
                   .arg(factor()));
    if (findings)
        *findings = wrong;
    return shot;
}

void TestWidgetDrawing::drawn_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("style");
    // Rows come from the table of makers, so a family added there is tested in both themes without
    // a change here.
    for (const QString &family : sceneMakers().keys()) {
        QTest::newRow(qPrintable(family + QStringLiteral(", light"))) << family << int(STYLE_LIGHT);
        QTest::newRow(qPrintable(family + QStringLiteral(", dark"))) << family << int(STYLE_DARK);
    }
}

void TestWidgetDrawing::drawn()
{
    QFETCH(QString, family);
    QFETCH(int, style);
    QString findings;
    const QImage shot = shoot(family, style, &findings);
    // Checked first, because a window that was not exposed leaves the findings empty, which would
    // otherwise pass.
    QVERIFY(!shot.isNull());
    QVERIFY2(findings.isEmpty(), qPrintable(findings));
}

void TestWidgetDrawing::themesDiffer_data()
{
    QTest::addColumn<QString>("family");
    // Families whose expected colours depend on the theme. The four-line message box is the same
    // widget as the first and has no row of its own.
    for (const char *family : {"message box", "title bar", "toast", "tab button", "image clip dialog"})
        QTest::newRow(family) << QString::fromLatin1(family);
}

void TestWidgetDrawing::themesDiffer()
{
    QFETCH(QString, family);
    // No findings are asked for: the wait for a complete picture still takes place, but what is
    // lacking is left to drawn() to report.
    const QImage light = shoot(family, STYLE_LIGHT);
    const QImage dark = shoot(family, STYLE_DARK);
    // Needed before comparing, since a null image differs from a real one and would look like a
    // difference in theme.
    QVERIFY(!light.isNull() && !dark.isNull());
    QVERIFY(light != dark);
}

void TestWidgetDrawing::atFactorOneAndAQuarter()
{
    // The scaled run contains this test too; without the skip it would go on to start a further
    // run.
    if (factor() != 1.0)
        QSKIP("this is the run at 1.25");
    const QByteArray failures = ScaledRun::failuresAt(1.25);
    // An empty result counts as success; otherwise the failures of the scaled run become this
    // test's message.
    QVERIFY2(failures.isEmpty(), failures.constData());
}

QUILLORY_TEST_MAIN_WITH_SCALED_RUN(TestWidgetDrawing)
#include "tst_widgetdrawing_x11.moc"
