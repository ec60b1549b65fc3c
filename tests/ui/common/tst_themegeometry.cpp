/*
 * Measures widgets styled by the theme sheets and checks that sizes, font pixels and the room for
 * text agree with the scale factor. The sheets are registered once at the start; tests that switch
 * theme go back to the light one, because they share a single style manager. Whether a text fits
 * is judged by the font metrics of the widget showing it. The last test starts the suite again at
 * another factor and reports what failed there.
 */
#include "scaledrun.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <memory>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"
#include "ui/common/ctabbutton.h"
#include "ui/common/float_tips.h"
#include "ui/common/rzmessagebox.h"
#include "ui/common/widget_clienttips.h"

// Sizes of the common widgets under the real theme sheets, at the factor 1 and,
// in a child process of this suite, at 1.25.
namespace {

double factor()
{
    return DPIAdapter::instance()->scale();
}

// Cuts the fraction off instead of rounding: at 1.25, 14 pixels become 17 (from 17.5) and 78
// become 97, while 128 gives exactly 160.
int scaled(int pixels)
{
    return int(pixels * factor());
}

// Adds the style column itself, so a data function that calls this must not add it again.
void addThemeRows()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
    QTest::newRow("green") << int(STYLE_GREEN);
    QTest::newRow("kraft") << int(STYLE_KRAFT);
}

// A tab as the writing window's top bar holds one: in a row of a shown window.
struct TabHost
{
    TabHost()
    {
        window.resize(400, 80);
        auto *row = new QHBoxLayout(&window);
        tab = new CTabButton(&window);
        row->addWidget(tab);
        // The stretch takes up the rest of the 400 pixels, so that the tab keeps its own width
        // instead of filling the row.
        row->addStretch();
    }
    // Separate from the constructor so that a test can give the tab a chapter before the first
    // layout.
    bool show()
    {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    QWidget window;
    CTabButton *tab = nullptr;
};

} // namespace

class TestThemeGeometry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void tabSize_data();
    void tabSize();
    void tabNameElidedOnceLaidOut_data();
    void tabNameElidedOnceLaidOut();
    void sheetFontsFollowFactor_data();
    void sheetFontsFollowFactor();
    void boxHeightFitsText_data();
    void boxHeightFitsText();
    void toastFitsItsText_data();
    void toastFitsItsText();
    void floatingTipFitsItsText();
    void atFactorOneAndAQuarter();
};

void TestThemeGeometry::initTestCase()
{
    CQssManager *manager = CQssManager::instance();
    // All four sheets are registered before one is applied, since the theme rows later switch
    // between them by style number alone.
    manager->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    manager->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    manager->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    manager->setQssStyle(STYLE_KRAFT, QStringLiteral(":/res/qss/kraft.qss"));
    manager->applyStyle(STYLE_LIGHT);
}

void TestThemeGeometry::tabSize_data()
{
    addThemeRows();
}

void TestThemeGeometry::tabSize()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    TabHost host;
    QVERIFY(host.show());
    QCOMPARE(host.tab->size(), QSize(scaled(128), scaled(32)));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestThemeGeometry::tabNameElidedOnceLaidOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("elided");
    // Wider than the 70 pixels a new tab has before it is laid out, narrower
    // than the 98 it has after.
    QTest::newRow("fits the laid-out tab") << QStringLiteral("第一章 开端") << false;
    QTest::newRow("too long for any tab") << QStringLiteral("第一百二十三章 一个非常非常长的章节名字") << true;
}

void TestThemeGeometry::tabNameElidedOnceLaidOut()
{
    QFETCH(QString, name);
    QFETCH(bool, elided);
    // Declared before the host, so the chapter outlives the tab that is given its address.
    T_Chapter chapter;
    chapter.name = name;
    TabHost host;
    host.tab->setCurrentChapter(&chapter);
    QVERIFY(host.show());
    CTabButton *tab = host.tab;
    QCOMPARE(tab->width(), scaled(128));
    // The text can't use 30 pixels of the tab: 128 - 30 = 98 remain at factor 1, and 160 - 30 =
    // 130 at 1.25.
    const int room = tab->width() - 30;
    // The name was set before the tab had its final width. A name cut short at that time must be
    // whole again if it fits now; one that is still too long ends with the ellipsis character.
    QCOMPARE(tab->text().endsWith(QChar(0x2026)), elided);
    if (!elided)
        QCOMPARE(tab->text(), name);
    QVERIFY(tab->fontMetrics().horizontalAdvance(tab->text()) <= room);
}

void TestThemeGeometry::sheetFontsFollowFactor_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<int>("pixels");
    QTest::newRow("tab") << "tab" << 12;
    QTest::newRow("message text") << "message" << 14;
    QTest::newRow("message title") << "title" << 14;
    QTest::newRow("confirm button") << "confirm" << 14;
    QTest::newRow("toast text") << "toast" << 14;
    QTest::newRow("floating tip") << "float" << 12;
}

void TestThemeGeometry::sheetFontsFollowFactor()
{
    QFETCH(QString, widget);
    QFETCH(int, pixels);
    TabHost tabHost;
    RzMessageBox box(1, QStringLiteral("Notice"), QStringLiteral("Saved."));
    box.addButton(QMessageBox::Ok);
    QWidget toastHost;
    auto *toast = new Widget_ClientTips(&toastHost);
    Float_Tips tip;
    const QMap<QString, QWidget *> widgets{
        {QStringLiteral("tab"), tabHost.tab},
        {QStringLiteral("message"), box.textLabel()},
        {QStringLiteral("title"), box.findChild<QLabel *>(QStringLiteral("CommonLabelTitle"))},
        {QStringLiteral("confirm"), box.findChild<QPushButton *>(QStringLiteral("btnConfirm"))},
        {QStringLiteral("toast"), toast->findChild<QLabel *>(QStringLiteral("labelTips"))},
        {QStringLiteral("float"), tip.findChild<QLabel *>(QStringLiteral("label"))},
    };
    // The widgets are all built for each row, and the row picks one by key. An unknown key or a
    // child not found by its object name gives a null pointer, which is caught before use.
    QWidget *subject = widgets.value(widget);
    QVERIFY(subject);
    // These widgets are not shown, and Qt applies a sheet's font when a widget is polished.
    // Without this call the font read below might not be the sheet's yet.
    subject->ensurePolished();
    QCOMPARE(subject->font().pixelSize(), scaled(pixels));
}

void TestThemeGeometry::boxHeightFitsText_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("grows");
    QTest::newRow("one line") << int(STYLE_LIGHT) << QStringLiteral("The chapter was exported.") << false;
    QTest::newRow("four lines, light") << int(STYLE_LIGHT) << QStringLiteral("one\ntwo\nthree\nfour") << true;
    QTest::newRow("four lines, dark") << int(STYLE_DARK) << QStringLiteral("one\ntwo\nthree\nfour") << true;
    QTest::newRow("wrapped text") << int(STYLE_LIGHT)
                                  << QStringLiteral("The chapter could not be sent to the service. ").repeated(4) << true;
    // 200 lines are meant to run into the screen's height, the one case where the label may be
    // shorter than its text needs.
    QTest::newRow("taller than the screen") << int(STYLE_LIGHT) << QStringLiteral("A line\n").repeated(200) << true;
}

void TestThemeGeometry::boxHeightFitsText()
{
    QFETCH(int, style);
    QFETCH(QString, text);
    QFETCH(bool, grows);
    CQssManager::instance()->applyStyle(style);
    RzMessageBox box(1, QStringLiteral("Notice"), text);
    box.addButton(QMessageBox::Ok);
    box.addButton(QMessageBox::Cancel);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The light theme is put back before the comparisons, because a failing one returns at once
    // and would leave the row's theme to the next test.
    CQssManager::instance()->applyStyle(STYLE_LIGHT);

    QCOMPARE(box.width(), 380);
    QCOMPARE(box.height() > 180, grows);
    const int screenHeight = box.screen()->availableGeometry().height();
    QVERIFY(box.height() <= screenHeight);
    QLabel *label = box.textLabel();
    QVERIFY2(box.height() == screenHeight || label->height() >= label->heightForWidth(label->width()),
             qPrintable(QStringLiteral("%1 < %2").arg(label->height()).arg(label->heightForWidth(label->width()))));
    // The buttons below the text stay whole inside the box.
    const QRect inside = box.findChild<QWidget *>(QStringLiteral("MessageBoxBg"))->geometry();
    // The anchored pattern leaves out the title bar's btn_close_popup. Button positions are mapped
    // to the box, whereas the background's geometry is relative to its parent, so the check relies
    // on the background lying directly in the box.
    for (QPushButton *button : box.findChildren<QPushButton *>(QRegularExpression(QStringLiteral("^btn(Confirm|Cancel)$")))) {
        QCOMPARE(button->size(), QSize(92, 30));
        QVERIFY(inside.contains(QRect(button->mapTo(&box, QPoint(0, 0)), button->size())));
        // The label's height used as a y position is one past its last row, so a button may start
        // right below the text but not overlap it.
        QVERIFY(button->mapTo(&box, QPoint(0, 0)).y() >= label->mapTo(&box, QPoint(0, label->height())).y());
    }
}

void TestThemeGeometry::toastFitsItsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("short") << QStringLiteral("Saved");
    QTest::newRow("long") << QStringLiteral("The network is back; your chapters are being sent");
    QTest::newRow("Chinese") << QStringLiteral("网络已恢复，正在同步章节");
}

void TestThemeGeometry::toastFitsItsText()
{
    QFETCH(QString, text);
    QWidget host;
    host.resize(900, 300);
    auto *toast = new Widget_ClientTips(&host);
    // An explicitly hidden child is not shown along with its parent, so the toast has to appear
    // through showTips().
    toast->hide();
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    toast->showTips(text, 1, 1000);
    auto *label = toast->findChild<QLabel *>(QStringLiteral("labelTips"));
    QTRY_COMPARE(label->geometry().right() < toast->width(), true);
    // Room left over once the text is drawn; a negative value would mean the text is cut. The
    // upper limit is 40 pixels, or 50 at 1.25.
    const int spare = label->width() - label->fontMetrics().horizontalAdvance(text);
    // Whole, and with no more room than the right margin of the strip.
    QVERIFY2(spare >= 0 && spare <= scaled(40), qPrintable(QString::number(spare)));
    // This works both ways: an empty toast must be exactly scaled(78) wide, and a toast with text
    // must not be.
    QCOMPARE(text.isEmpty(), toast->width() == scaled(78));
}

void TestThemeGeometry::floatingTipFitsItsText()
{
    Float_Tips tip;
    tip.setText(QStringLiteral("Copyed"));
    // The exact size is compared at factor 1 alone; at 1.25 the label checks below decide.
    if (factor() == 1.0)
        QCOMPARE(tip.size(), QSize(78, 36));
    tip.move(100, 100);
    tip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tip));
    auto *label = tip.findChild<QLabel *>(QStringLiteral("label"));
    QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    QVERIFY(label->height() >= label->fontMetrics().height());

    tip.setText(QStringLiteral("Copied to the clipboard"));
    // The text changes while the tip is on screen and the layout may follow in a later event,
    // hence the retry.
    QTRY_VERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
    QVERIFY(tip.width() > 78);
}

void TestThemeGeometry::atFactorOneAndAQuarter()
{
    // The child run has the factor 1.25 and stops here. Without this it would start a child of its
    // own, and so on.
    if (factor() != 1.0)
        QSKIP("this is the run at 1.25");
    // An empty result means the child run passed; otherwise its text becomes this test's failure
    // message.
    const QByteArray failures = ScaledRun::failuresAt(1.25);
    QVERIFY2(failures.isEmpty(), failures.constData());
}

QUILLORY_TEST_MAIN_WITH_SCALED_RUN(TestThemeGeometry)
#include "tst_themegeometry.moc"
