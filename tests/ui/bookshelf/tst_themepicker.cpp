/*
 * Clicks through the theme picker and the effect dialog, then compares the places a choice ends up
 * in: the style in the author's record, the style in tb_user, the sheet manager's current style,
 * the checked swatch and the theme picture on disk. Styles are numbers in which dark adds 2 to the
 * theme beneath it, so light 1 becomes 3 and custom 16 becomes 18. Where a click opens a modal
 * dialog, the answer is set up first, since that click comes back only after the dialog has
 * closed.
 */
#include "testmain.h"

#include <QGraphicsEffect>
#include <QSignalSpy>
#include <QSlider>

#include "../../manager/uimanagerfixture.h"
#include "common/cmessagedispatcher.h"
#include "common/helpers.h"
#include "common/messageid.h"
#include "manager/cqssmanager.h"
#include "modalanswer.h"
#include "ui/bookshelf/themebutton.h"
#include "ui/bookshelf/themephotoshopdlg.h"
#include "ui/bookshelf/widget_bookshelf_top.h"
#include "ui/bookshelf/widget_themesettings.h"
#include "ui/common/cpixmapcontainer.h"
#include "ui/creation/widget_creation_content.h"

// The theme picker and the custom picture's effect dialog, clicked as the
// author does, over the real window manager and database.

namespace {
const char *const kSwatches[] = {"btnThemeWhite", "btnThemeBlack", "btnThemeGreen", "btnThemeGeek"};

// Hands out a reference, so a test can set the style in memory alone, without touching the
// database or the applied sheet.
int &style()
{
    return CPublicManager::instance()->authorInfo.style;
}

// Reads the row from the database instead of the record in memory, which shows that a click was
// saved and not merely applied.
int storedStyle()
{
    return dbtest::scalar(QStringLiteral("select style from tb_user where uid = %1").arg(UiManagerFixture::kAuthor))
        .toInt();
}

// Joins the names of the checked swatches, so one comparison covers all four buttons: two checked
// at once give a joined string that equals no single name, and none checked gives an empty one.
QString checkedSwatch(Widget_ThemeSettings &picker)
{
    QString checked;
    for (const char *name : kSwatches) {
        if (picker.findChild<QAbstractButton *>(QLatin1String(name))->isChecked())
            checked += QLatin1String(name);
    }
    return checked;
}

// A picture with a sharp edge down its middle, so that a blur shows.
QString writePicture(const QString &path)
{
    // Columns 0 to 31 are filled with red and 32 to 63 stay white, so the edge lies between x = 31
    // and x = 32, where the blur test looks.
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width() / 2; ++x)
            image.setPixel(x, y, qRgb(200, 30, 40));
    }
    return image.save(path) ? path : QString();
}

// Both sides of a comparison are brought to ARGB32, as QImage compares the format as well as the
// pixels. A missing file gives a null image.
QImage readTheme()
{
    return QImage(ThemePhotoshopDlg::themePicturePath()).convertToFormat(QImage::Format_ARGB32);
}
}

class TestThemePicker : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void swatchSequences_data();
    void swatchSequences();
    void checkedTheme_data();
    void checkedTheme();
    void checkedSwatchShowsVeilAndTick_data();
    void checkedSwatchShowsVeilAndTick();
    void effectsStartAtTheirParameters();
    void originalWrittenUnchanged();
    void customThemeThroughTheButtons();
    void writingWindowsThemeCommandOpensThePicker();
    void unreadablePictureKeepsTheTheme();
    void unwritablePictureKeepsTheOldOne();

private:
    UiManagerFixture f;
    QTemporaryDir m_pictures;
};

void TestThemePicker::initTestCase()
{
    QVERIFY(f.start());
    CQssManager *manager = CQssManager::instance();
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    manager->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    manager->setQssStyle(STYLE_KRAFT, QStringLiteral(":/res/qss/kraft.qss"));
    manager->setQssStyle(STYLE_CUSTOM, QStringLiteral(":/res/qss/custom.qss"));
}

// Removing the theme picture makes sure that a test reading it sees only what was written during
// that test. The file may not be there, so the result is ignored.
void TestThemePicker::init()
{
    QVERIFY(f.reset());
    f.ui->changeSkin(STYLE_LIGHT);
    QFile::remove(ThemePhotoshopDlg::themePicturePath());
}

void TestThemePicker::cleanup()
{
    Widget_ThemeSettings::setFileChooser({});
}

void TestThemePicker::swatchSequences_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QList<int>>("stored");
    // Dark is 1 + 2 = 3, and a second click on it stays at 3 instead of switching it off; white
    // then takes the 2 away again.
    QTest::newRow("light, dark twice, light") << 1 << QStringList{"btnThemeBlack", "btnThemeBlack", "btnThemeWhite"}
                                              << QList<int>{3, 3, 1};
    QTest::newRow("custom, dark") << 16 << QStringList{"btnThemeBlack"} << QList<int>{18};
    // Dark goes on top of whichever theme is current: 4 + 2 = 6, kraft replaces both parts with 8,
    // and dark makes that 10.
    QTest::newRow("green, dark, kraft, dark") << 4 << QStringList{"btnThemeBlack", "btnThemeGeek", "btnThemeBlack"}
                                              << QList<int>{6, 8, 10};
    QTest::newRow("light, green") << 1 << QStringList{"btnThemeGreen"} << QList<int>{4};
}

// Each click applies and stores at once; the dialog stays open.
void TestThemePicker::swatchSequences()
{
    QFETCH(int, start);
    QFETCH(QStringList, clicks);
    QFETCH(QList<int>, stored);
    style() = start;
    Widget_ThemeSettings picker;
    picker.updateCheckedTheme();
    picker.show();
    for (int i = 0; i < clicks.size(); ++i) {
        picker.findChild<QAbstractButton *>(clicks.at(i))->click();
        QCOMPARE(style(), stored.at(i));
        QCOMPARE(storedStyle(), stored.at(i));
        QCOMPARE(CQssManager::instance()->currentStyle(), stored.at(i));
        QCOMPARE(checkedSwatch(picker), clicks.at(i));
    }
    QVERIFY(picker.isVisible());
    picker.updateCheckedTheme();
    QCOMPARE(checkedSwatch(picker), clicks.constLast());
}

void TestThemePicker::checkedTheme_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("checked");
    QTest::newRow("light") << 1 << "btnThemeWhite";
    QTest::newRow("dark") << 3 << "btnThemeBlack";
    QTest::newRow("green") << 4 << "btnThemeGreen";
    QTest::newRow("kraft") << 8 << "btnThemeGeek";
    // 18 checks the dark swatch although its base is the custom theme, while plain 16 checks none.
    QTest::newRow("custom dark") << 18 << "btnThemeBlack";
    QTest::newRow("custom") << 16 << "";
}

void TestThemePicker::checkedTheme()
{
    QFETCH(int, stored);
    QFETCH(QString, checked);
    style() = stored;
    Widget_ThemeSettings picker;
    picker.updateCheckedTheme();
    QCOMPARE(checkedSwatch(picker), checked);
}

void TestThemePicker::checkedSwatchShowsVeilAndTick_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QColor>("tick");
    QTest::newRow("light") << 1 << QColor("#51A8FF");
    QTest::newRow("green") << 4 << QColor("#5E8C3A");
}

// The veil darkens the whole swatch; the tick sits in its middle.
void TestThemePicker::checkedSwatchShowsVeilAndTick()
{
    QFETCH(int, theme);
    QFETCH(QColor, tick);
    f.ui->changeSkin(theme);
    Widget_ThemeSettings picker;
    picker.show();
    auto *white = picker.findChild<ThemeButton *>(QStringLiteral("btnThemeWhite"));
    auto *black = picker.findChild<ThemeButton *>(QStringLiteral("btnThemeBlack"));
    white->setChecked(true);
    const QImage checked = white->grab().toImage();
    white->setChecked(false);
    // In an exclusive group Qt keeps a checked button checked until another one is, so black is
    // checked to make sure that white is off.
    black->setChecked(true);
    const QImage unchecked = white->grab().toImage();
    // A point away from the tick, where the veil alone changes the colour. If the bare swatch has
    // a lightness of 250 there, the veiled one has to be below 230.
    const QPoint corner(150, 130);
    QVERIFY(checked.pixelColor(corner).lightness() < unchecked.pixelColor(corner).lightness() - 20);
    const QColor centre = checked.pixelColor(checked.rect().center() + QPoint(0, 10));
    // Each channel may be off by up to 7: for the light skin's red of 0x51 = 81 that allows 74 to
    // 88.
    QVERIFY2(qAbs(centre.red() - tick.red()) < 8 && qAbs(centre.green() - tick.green()) < 8
                 && qAbs(centre.blue() - tick.blue()) < 8,
             qPrintable(centre.name()));
}

// Moving a slider to 1 counts as a change where it stood elsewhere.
void TestThemePicker::effectsStartAtTheirParameters()
{
    ThemePhotoshopDlg dialog;
    dialog.show();
    auto press = [&dialog](const char *name) { QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton); };
    auto *opacitySlider = dialog.findChild<QSlider *>(QStringLiteral("sliderOpacity"));
    auto *colourSlider = dialog.findChild<QSlider *>(QStringLiteral("sliderColor"));
    auto *blurSlider = dialog.findChild<QSlider *>(QStringLiteral("sliderBlur"));

    press("btnColor");
    QCOMPARE(qobject_cast<QGraphicsColorizeEffect *>(dialog.previewEffect())->strength(), 0.01);
    QVERIFY(colourSlider->isVisible() && !opacitySlider->isVisible());
    // The first press gives 1 - 1/100 = 0.99 and the second 1 - 10/100 = 0.9; moving the slider to
    // 40 then gives 1 - 40/100 = 0.6. QCOMPARE allows doubles a tiny difference, so rounding in
    // these sums does not matter.
    press("btnOpacity");
    QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(dialog.previewEffect())->opacity(), 0.99);
    press("btnOpacity");
    QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(dialog.previewEffect())->opacity(), 0.9);
    opacitySlider->setValue(40);
    QCOMPARE(qobject_cast<QGraphicsOpacityEffect *>(dialog.previewEffect())->opacity(), 0.6);
    press("btnBlur");
    QCOMPARE(qobject_cast<QGraphicsBlurEffect *>(dialog.previewEffect())->blurRadius(), 1.0);
    blurSlider->setValue(12);
    QCOMPARE(qobject_cast<QGraphicsBlurEffect *>(dialog.previewEffect())->blurRadius(), 12.0);
    QVERIFY(blurSlider->isVisible() && !colourSlider->isVisible());
    // The original has no effect object at all, so there is nothing left to set and the three
    // sliders are hidden.
    press("btnOriginal");
    QVERIFY(!dialog.previewEffect());
    QVERIFY(!blurSlider->isVisible() && !opacitySlider->isVisible() && !colourSlider->isVisible());
}

void TestThemePicker::originalWrittenUnchanged()
{
    // An unquoted url() would end at the bracket in this name, and the apostrophe would end a
    // single-quoted one.
    const QString source = writePicture(m_pictures.filePath(QStringLiteral("it's (mine).png")));
    ThemePhotoshopDlg dialog;
    dialog.setImage(source);
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(readTheme(), QImage(source).convertToFormat(QImage::Format_ARGB32));
    // The preview's sheet takes a name with a quote and brackets.
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("labelPreview"))->styleSheet().contains(QLatin1String("url(\"")));
}

// The author's path: the bookshelf's theme button, a picture, the blur,
// save; the bookshelf then shows the picture and no swatch is checked.
void TestThemePicker::customThemeThroughTheButtons()
{
    Widget_Bookshelf *shelf = f.shelf();
    const QString source = writePicture(m_pictures.filePath(QStringLiteral("photo.png")));
    // The path is copied into the lambda, for the chooser stays set until cleanup(), after this
    // function's variables are gone.
    Widget_ThemeSettings::setFileChooser([source] { return source; });
    // Starts with a text no swatch gives, so an answer that never ran is not taken for an empty
    // selection.
    QString checkedAfter = QStringLiteral("unset");
    answerModal<Widget_ThemeSettings>([&checkedAfter](Widget_ThemeSettings *picker) {
        // Set up from inside the picker's answer, because the effect dialog opens only when
        // btnCustom is clicked below, with the picker still open beneath it.
        answerModal<ThemePhotoshopDlg>([](ThemePhotoshopDlg *effects) {
            QTest::mouseClick(effects->findChild<QPushButton *>(QStringLiteral("btnBlur")), Qt::LeftButton);
            effects->findChild<QSlider *>(QStringLiteral("sliderBlur"))->setValue(6);
            effects->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
        });
        picker->findChild<QPushButton *>(QStringLiteral("btnCustom"))->click();
        checkedAfter = checkedSwatch(*picker);
        picker->reject();
    });
    shelf->getShelfTop()->findChild<QPushButton *>(QStringLiteral("btn_style"))->click();
    QCOMPARE(checkedAfter, QString());
    QCOMPARE(storedStyle(), int(STYLE_CUSTOM));
    QCOMPARE(CQssManager::instance()->currentStyle(), int(STYLE_CUSTOM));
    const QImage theme = readTheme();
    QCOMPARE(theme.size(), QSize(64, 48));
    // Blurred: the sharp edge runs soft.
    QVERIFY(theme.pixelColor(31, 24) != QColor(200, 30, 40) || theme.pixelColor(32, 24) != QColor(Qt::white));
    const auto *container = shelf->findChild<CPixmapContainer *>(QStringLiteral("widgetTheme"));
    QVERIFY(container && !container->scaledSize().isEmpty());
}

// The writing window's theme command runs the same picker over it; the
// theme chosen there reaches the application at once.
void TestThemePicker::writingWindowsThemeCommandOpensThePicker()
{
    Widget_Creation_Content editor;
    editor.resize(900, 600);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QString checkedBefore;
    answerModal<Widget_ThemeSettings>([&checkedBefore](Widget_ThemeSettings *picker) {
        checkedBefore = checkedSwatch(*picker);
        picker->findChild<QAbstractButton *>(QStringLiteral("btnThemeBlack"))->click();
        picker->reject();
    });
    QVERIFY(CMessageDispatcher::Instance()->PostRzMessage(MsgOpenThemeSettings));
    // Polls while the event loop runs, so the picker may open after the post has returned; light 1
    // with dark added is 3.
    QTRY_COMPARE(storedStyle(), 3);
    QCOMPARE(checkedBefore, QStringLiteral("btnThemeWhite"));
    QCOMPARE(CQssManager::instance()->currentStyle(), 3);
    QCOMPARE(qApp->styleSheet(), CQssManager::instance()->appliedSheet(3));
}

void TestThemePicker::unreadablePictureKeepsTheTheme()
{
    // init() has removed the theme picture and its folder may not exist, so both are made here to
    // have something that must survive.
    QVERIFY(QDir().mkpath(QFileInfo(ThemePhotoshopDlg::themePicturePath()).path()));
    QVERIFY(!writePicture(ThemePhotoshopDlg::themePicturePath()).isEmpty());
    const QImage before = readTheme();
    const QString broken = m_pictures.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    Widget_ThemeSettings::setFileChooser([broken] { return broken; });
    Widget_ThemeSettings picker;
    picker.show();
    QString error;
    answerModal<ThemePhotoshopDlg>([&error](ThemePhotoshopDlg *effects) {
        effects->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
        // The text counts only while the dialog is still open; had the confirm closed it, error
        // would be empty and the comparison below would fail.
        error = effects->isVisible() ? effects->findChild<QLabel *>(QStringLiteral("labelError"))->text() : QString();
        effects->reject();
    });
    picker.findChild<QPushButton *>(QStringLiteral("btnCustom"))->click();
    QCOMPARE(error, QStringLiteral("The picture could not be read."));
    QCOMPARE(storedStyle(), int(STYLE_LIGHT));
    QCOMPARE(readTheme(), before);
}

// "data/img" is a file here, so no picture can be written beneath it.
void TestThemePicker::unwritablePictureKeepsTheOldOne()
{
    const QString folder = QFileInfo(ThemePhotoshopDlg::themePicturePath()).path();
    QDir(folder).removeRecursively();
    QFile blocker(folder);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ThemePhotoshopDlg dialog;
    dialog.setImage(writePicture(m_pictures.filePath(QStringLiteral("fine.png"))));
    dialog.show();
    dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    // Both results are kept before the blocking file goes and are checked after it: a failing
    // QVERIFY leaves the function at once, and the file would stay in the way of later tests.
    const bool stayed = dialog.isVisible();
    const QString error = dialog.findChild<QLabel *>(QStringLiteral("labelError"))->text();
    QVERIFY(blocker.remove());
    QVERIFY(stayed);
    QVERIFY2(error.startsWith(QLatin1String("The theme picture could not be saved")), qPrintable(error));
}

QUILLORY_TEST_MAIN(TestThemePicker)
#include "tst_themepicker.moc"
