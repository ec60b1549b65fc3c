/*
 * Drives real widgets under QtTest and judges them from pictures of what is on the display. A
 * data-driven slot names a theme and a section or dialog mode; the slot applies the theme through
 * applyTheme(), shows the widget, waits until the window is exposed, settles it, takes the picture
 * and then measures pixels. The fixture, the translator and the folder with the test picture live
 * in the test object and are shared by its slots, so initTestCase() has to register the style
 * sheets and write the custom picture before a theme can be applied.
 */
#include "testmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTranslator>

#include "../../manager/uimanagerfixture.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "ui/bookshelf/themephotoshopdlg.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_setting.h"
#include "ui/bookshelf/widget_themesettings.h"
#include "ui/lock/dialog_changelockpwd.h"

// The settings page, the lock-password dialog, the theme picker and the
// effect dialog as the display shows them in the light, dark and custom
// themes, in Chinese: every label legible against its background and whole.
// With QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
// Pixels that differ clearly from the widget's most common colour.
int pixelsOffCommonColour(const QImage &image)
{
    // A histogram of exact colours finds the background without knowing the theme. An image
    // without pixels leaves it empty and the result is 0, which fails the callers' thresholds.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Of two equally common colours the first one met wins, and QHash gives no fixed order, so
        // the result is steady only where one colour clearly dominates.
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // The second pass compares lightness on Qt's scale of 0 to 255. On white (255) the text colour
    // #424242 has lightness 66 and counts with a difference of 189, while the pale grey #C8C8C8
    // (200) differs by 55 and does not.
    const int lightness = QColor(background).lightness();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAbs(QColor(image.pixel(x, y)).lightness() - lightness) > 60;
    }
    return count;
}

// Every visible label with text and every visible check box or radio button
// of the window stands out from its background and shows its whole text.
void legible(QWidget *window)
{
    // A failed check returns from this helper only; the failure is recorded and the calling test
    // goes on with its next line.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        QVERIFY2(pixelsOffCommonColour(screenshot(label)) > 8, qPrintable(label->objectName()));
        // A label that wraps may be narrower than its hint and still show its text, so just
        // single-line labels are measured. One pixel of slack is allowed: a hint of 81 passes in a
        // width of 80, a hint of 82 fails.
        if (!label->wordWrap())
            QVERIFY2(label->sizeHint().width() <= label->width() + 1, qPrintable(label->objectName()));
    }
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // The search takes in push buttons as well as check boxes and radio buttons. Disabled ones
        // are left out, since they may be drawn faintly on purpose, and so are buttons without
        // text.
        if (!button->isVisible() || button->text().isEmpty() || !button->isEnabled())
            continue;
        QVERIFY2(pixelsOffCommonColour(screenshot(button)) > 8, qPrintable(button->objectName()));
    }
}

// Whether the drop-down end of a combo box, inside its border, holds a
// column drawn over for most of its height: the frame of a platform-style
// button, where the themes draw the bare arrow on the box's own colour.
bool framedDropDown(QComboBox *combo)
{
    const QImage shot = screenshot(combo);
    // The reference colour is taken two pixels in from the left edge at half height, past the
    // border and away from the arrow at the other end.
    const QColor box = shot.pixelColor(2, shot.height() / 2);
    // Two rows are left out at the top and two at the bottom, the same rows the inner loop skips,
    // so this is the largest value drawn can reach.
    const int inside = shot.height() - 4;
    // Looks at the 23 columns before the last one, which belongs to the border. The picture has to
    // be at least 24 pixels wide, or x would start below 0.
    for (int x = shot.width() - 24; x < shot.width() - 1; ++x) {
        int drawn = 0;
        for (int y = 2; y < shot.height() - 2; ++y)
            drawn += qAbs(shot.pixelColor(x, y).lightness() - box.lightness()) > 40;
        // This is drawn / inside > 3/5 in whole numbers. With a height of 30, inside is 26: 16
        // drawn pixels give 80 > 78 and count as a frame, 15 give 75 and do not. An arrow's
        // columns are too short to reach that.
        if (drawn * 5 > inside * 3)
            return true;
    }
    return false;
}

// What was just clicked is on the display before the picture is taken.
void settle(QWidget *window)
{
    // repaint() draws at once instead of queuing a paint event; processEvents() then handles what
    // the click left in the queue.
    window->repaint();
    QCoreApplication::processEvents();
}

// Turns the row's name into part of a file name: "light, account" becomes "light-account". A slot
// without data rows has no tag and must build its own name.
QString tag()
{
    return QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-"));
}
}

// QtTest runs the private slots in the order they are declared: initTestCase() once at the start,
// init() before each data row, and a slot ending in _data ahead of the slot it feeds.
class TestSettingsDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sections_data();
    void sections();
    void lockDialog_data();
    void lockDialog();
    void picker_data();
    void picker();
    void bookshelfUnderCustomPicture();

private:
    void applyTheme(int style);

    UiManagerFixture f;
    // installTranslator() does not take ownership, so the translator is a member and stays alive
    // for as long as the tests run.
    QTranslator m_translator;
    // Holds photo.png for the effect dialog; the folder is removed together with the test object.
    QTemporaryDir m_pictures;
};

void TestSettingsDrawing::initTestCase()
{
    QVERIFY(f.start());
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    manager->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    manager->setQssStyle(STYLE_KRAFT, QStringLiteral(":/res/qss/kraft.qss"));
    manager->setQssStyle(STYLE_CUSTOM, QStringLiteral(":/res/qss/custom.qss"));
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
    // A photograph-like custom picture: a gradient with a few shapes.
    QImage picture(1200, 800, QImage::Format_ARGB32);
    // A new QImage has undefined contents. The opaque gradient covers the whole rectangle, so no
    // stray pixels are left in the picture.
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 1200, 800);
    gradient.setColorAt(0, QColor("#7FB3D5"));
    gradient.setColorAt(1, QColor("#F5CBA7"));
    painter.fillRect(picture.rect(), gradient);
    painter.setBrush(QColor("#2E86C1"));
    painter.drawEllipse(QPoint(900, 250), 160, 160);
    // The painter has to let go of the image before it is saved.
    painter.end();
    // save() does not create folders, so the one that is to hold the theme picture is made first.
    QVERIFY(QDir().mkpath(QFileInfo(ThemePhotoshopDlg::themePicturePath()).path()));
    QVERIFY(picture.save(m_pictures.filePath(QStringLiteral("photo.png"))));
    QVERIFY(picture.save(ThemePhotoshopDlg::themePicturePath()));
}

void TestSettingsDrawing::init()
{
    QVERIFY(f.reset());
}

// Changes the theme through the user interface and checks that the style manager followed. A
// mismatch ends this helper, not the slot that called it.
void TestSettingsDrawing::applyTheme(int style)
{
    f.ui->changeSkin(style);
    QCOMPARE(CQssManager::instance()->currentStyle(), style);
}

void TestSettingsDrawing::sections_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("section");
    // The position in this list is the section number, so the order must match the buttons array
    // in sections() and the pages of the stacked widget. Three themes with six sections make 18
    // rows.
    const char *names[] = {"account", "general", "security", "backup", "hotkeys", "about"};
    const QList<QPair<QString, int>> themes = {
        {QStringLiteral("light"), STYLE_LIGHT}, {QStringLiteral("dark"), STYLE_DARK}, {QStringLiteral("custom"), STYLE_CUSTOM}};
    for (const auto &theme : themes) {
        for (int section = 0; section < 6; ++section)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(theme.first, QLatin1String(names[section]))))
                << theme.second << section;
    }
}

void TestSettingsDrawing::sections()
{
    QFETCH(int, style);
    QFETCH(int, section);
    applyTheme(style);
    // The security section with the lock on, its controls enabled.
    UiManagerFixture::system().pwdLockType = section == 2 ? 7 : 0;
    UiManagerFixture::system().pwdLockTime = 300;
    // The scoped pointer deletes the page when a failed check leaves the slot early, so it cannot
    // linger on the display during the next row.
    QScopedPointer<Widget_Setting> shown(new Widget_Setting);
    Widget_Setting *page = shown.data();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));
    const char *buttons[] = {"btnUser", "btnNormal", "btnSafety", "btnBackups", "btnHotkeys", "btnAbout"};
    page->findChild<QPushButton *>(QLatin1String(buttons[section]))->click();
    // Without this check a click that changed nothing would let the later checks pass on the wrong
    // section.
    QCOMPARE(page->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->currentIndex(), section);
    settle(page);
    // The picture is kept before the checks, so a failing row leaves one to look at.
    keep(screenshot(page), QStringLiteral("settings-") + tag());
    legible(page);
    if (section == 2)
        QVERIFY(!framedDropDown(page->findChild<QComboBox *>(QStringLiteral("comboBoxTime"))));
}

void TestSettingsDrawing::lockDialog_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("mode");
    const QList<QPair<QString, int>> themes = {{QStringLiteral("light"), STYLE_LIGHT}, {QStringLiteral("dark"), STYLE_DARK}};
    const QStringList modes = {QStringLiteral("create"), QStringLiteral("change"), QStringLiteral("verify")};
    for (const auto &theme : themes) {
        // The index into modes is the number handed to the dialog's constructor, so the order of
        // the names matters. Two themes and three modes make six rows.
        for (int mode = 0; mode < modes.size(); ++mode)
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(theme.first, modes.at(mode)))) << theme.second << mode;
    }
}

void TestSettingsDrawing::lockDialog()
{
    QFETCH(int, style);
    QFETCH(int, mode);
    applyTheme(style);
    Dialog_ChangeLockPwd dialog(mode);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Confirm is pressed with nothing typed by the test, so whatever the dialog shows in answer is
    // in the picture and is checked too.
    dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    settle(&dialog);
    keep(screenshot(&dialog), QStringLiteral("lockpassword-") + tag());
    legible(&dialog);
}

void TestSettingsDrawing::picker_data()
{
    QTest::addColumn<int>("style");
    // The conversion to int gives the value the column's declared type, which QtTest compares when
    // a row is filled.
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
    QTest::newRow("green") << int(STYLE_GREEN);
    QTest::newRow("custom") << int(STYLE_CUSTOM);
}

void TestSettingsDrawing::picker()
{
    QFETCH(int, style);
    applyTheme(style);
    Widget_ThemeSettings picker;
    picker.updateCheckedTheme();
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    keep(screenshot(&picker), QStringLiteral("themepicker-") + tag());
    // The custom button's picture is drawn.
    QVERIFY(pixelsOffCommonColour(screenshot(picker.findChild<QPushButton *>(QStringLiteral("btnCustom")))) > 100);

    ThemePhotoshopDlg effects;
    effects.setImage(m_pictures.filePath(QStringLiteral("photo.png")));
    effects.show();
    QVERIFY(QTest::qWaitForWindowExposed(&effects));
    // The effect is chosen with a real mouse click in the button's middle, so the button must be
    // visible and enabled.
    QTest::mouseClick(effects.findChild<QPushButton *>(QStringLiteral("btnBlur")), Qt::LeftButton);
    settle(&effects);
    keep(screenshot(&effects), QStringLiteral("themeeffects-") + tag());
    legible(&effects);
    // The source picture is a gradient, so even blurred it has many colours; an empty or plain
    // preview stays at or below 20.
    QVERIFY(distinctColours(screenshot(effects.findChild<QLabel *>(QStringLiteral("labelPreview")))) > 20);
}

// The picture shows through the bookshelf: far more colours than the same
// window in the light theme.
void TestSettingsDrawing::bookshelfUnderCustomPicture()
{
    QList<int> colours;
    // The order matters: colours[0] is the light theme's count and colours[1] the custom theme's,
    // as compared after the loop.
    for (const int style : {int(STYLE_LIGHT), int(STYLE_CUSTOM)}) {
        applyTheme(style);
        Widget_Bookshelf *shelf = f.shelf();
        QVERIFY(QTest::qWaitForWindowExposed(shelf));
        settle(shelf);
        const QImage shot = screenshot(shelf);
        keep(shot, QStringLiteral("bookshelf-%1").arg(style));
        colours.append(distinctColours(shot));
    }
    // The margin of 40 keeps small differences between two drawings from passing: with 300 colours
    // in light, custom needs at least 341.
    QVERIFY2(colours.at(1) > colours.at(0) + 40, qPrintable(QStringLiteral("%1 %2").arg(colours.at(0)).arg(colours.at(1))));
}

QUILLORY_TEST_MAIN(TestSettingsDrawing)
#include "tst_settingsdrawing_x11.moc"
