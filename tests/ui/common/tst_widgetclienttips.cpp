/*
 * Drives a toast through showTips and checks its look and its timing. Each test makes a shown host
 * with a hidden toast and reaches the toast's inner parts by object name or type. A call sets
 * text, icon and strip colour and starts a hold timer; when that runs out, an opacity animation
 * fades the toast, and at its end the toast is hidden. The style manager is shared by the tests,
 * so a test that changes the theme puts the light one back. A last test covers the small floating
 * tip.
 */
#include "testmain.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

#include "manager/cqssmanager.h"
#include "ui/common/float_tips.h"
#include "ui/common/widget_clienttips.h"

namespace {

// These are searched for as text in the strip's style sheet, letter case included, so their
// spelling has to match the sheet exactly. The eight-digit form begins with alpha.
const QString kPink = QStringLiteral("#FFC0CB");
const QString kBlue = QStringLiteral("#B251a8ff");
const QString kDarkTheme = QStringLiteral("#8FA3D4");
const QString kLightTheme = QStringLiteral("#D6E2FF");

// A shown host window with its hidden toast, as the main windows keep one.
struct ToastHost
{
    ToastHost()
    {
        host.resize(600, 400);
        toast = new Widget_ClientTips(&host);
        // Hidden before the host is shown, because showing a parent also shows the children that
        // were not hidden explicitly.
        toast->hide();
        host.show();
    }
    QWidget *child(const char *name) const { return toast->findChild<QWidget *>(QLatin1String(name)); }
    QPushButton *icon(const char *name) const { return toast->findChild<QPushButton *>(QLatin1String(name)); }
    // Found by type alone, so this relies on the toast having a single timer; fade() relies on the
    // same for its animation.
    QTimer *holdTimer() const { return toast->findChild<QTimer *>(); }
    QPropertyAnimation *fade() const { return toast->findChild<QPropertyAnimation *>(); }
    // The cast is unchecked: the toast's graphics effect has to be an opacity effect.
    qreal opacity() const { return static_cast<QGraphicsOpacityEffect *>(toast->graphicsEffect())->opacity(); }
    QString visibleIcons() const
    {
        QStringList names;
        for (const char *name : {"btnInfo", "btnInfo2", "btnTips"}) {
            // isVisibleTo asks whether the icon would show if the toast did, so the answer does
            // not depend on the host being on screen. No icon at all gives the empty string that
            // the plain kinds expect.
            if (icon(name)->isVisibleTo(toast))
                names << QLatin1String(name);
        }
        return names.join(QLatin1Char(' '));
    }

    // Owns the toast as its child, which is why there is no delete.
    QWidget host;
    Widget_ClientTips *toast = nullptr;
};

} // namespace

class TestWidgetClientTips : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void kinds_data();
    void kinds();
    void themeColour_data();
    void themeColour();
    void widthFollowsText();
    void secondCallRearmsHold();
    void callDuringFadeStartsOver();
    void floatTips();
};

void TestWidgetClientTips::initTestCase()
{
    // Sheets are registered before one is applied, and the tests start from the light theme.
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    CQssManager::instance()->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
}

void TestWidgetClientTips::kinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("icons");
    QTest::addColumn<int>("checked");  // -1: not looked at
    QTest::addColumn<QString>("colour");
    QTest::newRow("0 failure") << 0 << "btnTips" << 0 << kPink;
    QTest::newRow("1 success") << 1 << "btnTips" << 1 << kBlue;
    QTest::newRow("2 switch on") << 2 << "btnInfo" << 1 << kLightTheme;
    QTest::newRow("3 switch off") << 3 << "btnInfo" << 0 << kLightTheme;
    QTest::newRow("4 information") << 4 << "btnInfo2" << -1 << kLightTheme;
    QTest::newRow("5 information") << 5 << "btnInfo2" << -1 << kLightTheme;
    // 6 and -1 lie on either side of the known kinds 0 to 5 and must both fall back to the look
    // without an icon.
    QTest::newRow("6 plain") << 6 << "" << -1 << kBlue;
    QTest::newRow("-1 plain") << -1 << "" << -1 << kBlue;
}

void TestWidgetClientTips::kinds()
{
    QFETCH(int, kind);
    QFETCH(QString, icons);
    QFETCH(int, checked);
    QFETCH(QString, colour);
    // Kind 0 is preceded by kind 2, the rest by kind 0. Kind 1 therefore starts with its own icon
    // btnTips already showing, but unchecked and on pink, and must change both.
    ToastHost host;
    // A different look first, so that every kind has to replace it.
    host.toast->showTips(QStringLiteral("before"), kind == 0 ? 2 : 0, 1000);
    host.toast->showTips(QStringLiteral("Saved"), kind, 1000);
    QCOMPARE(host.visibleIcons(), icons);
    // Rows with a checked value name exactly one icon, so the list can serve as the name to look
    // up.
    if (checked >= 0)
        QCOMPARE(host.icon(qPrintable(icons))->isChecked(), bool(checked));
    QVERIFY2(host.child("Widget_ClientTips_Bg")->styleSheet().contains(colour),
             qPrintable(host.child("Widget_ClientTips_Bg")->styleSheet()));
    QCOMPARE(host.toast->findChild<QLabel *>(QStringLiteral("labelTips"))->text(), QStringLiteral("Saved"));
    QVERIFY(host.toast->isVisible());
    QCOMPARE(host.toast->height(), 52);
}

void TestWidgetClientTips::themeColour_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("colour");
    // The switch kinds follow the theme, while failure stays pink in dark and green alike.
    QTest::newRow("dark on") << int(STYLE_DARK) << 2 << kDarkTheme;
    QTest::newRow("dark off") << int(STYLE_DARK) << 3 << kDarkTheme;
    QTest::newRow("dark failure") << int(STYLE_DARK) << 0 << kPink;
    QTest::newRow("green on") << int(STYLE_GREEN) << 2 << kLightTheme;
    QTest::newRow("green failure") << int(STYLE_GREEN) << 0 << kPink;
}

void TestWidgetClientTips::themeColour()
{
    QFETCH(int, style);
    QFETCH(int, kind);
    QFETCH(QString, colour);
    CQssManager::instance()->applyStyle(style);
    ToastHost host;
    host.toast->showTips(QStringLiteral("Focus mode"), kind, 1000);
    // Restored before the check, since a failing QVERIFY returns at once and would leave the theme
    // to later tests. The strip must therefore keep the colour it got in showTips.
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    QVERIFY(host.child("Widget_ClientTips_Bg")->styleSheet().contains(colour));
}

void TestWidgetClientTips::widthFollowsText()
{
    ToastHost host;
    host.toast->showTips(QString(), 0, 1000);
    // An empty text gives the base width, which the long text then has to exceed by more than 100.
    QCOMPARE(host.toast->width(), 78);
    host.toast->showTips(QStringLiteral("A much longer notice for the author"), 1, 1000);
    QVERIFY(host.toast->width() > 78 + 100);
}

void TestWidgetClientTips::secondCallRearmsHold()
{
    ToastHost host;
    host.toast->showTips(QStringLiteral("first"), 1, 1000);
    QTimer *hold = host.holdTimer();
    QVERIFY(hold->isActive());
    // Lets over 300 ms of the hold pass. A fresh hold then gains more than 300 ms over the noted
    // rest, so asking for 200 leaves about 100 ms for slow execution.
    QTRY_VERIFY(hold->remainingTime() < Widget_ClientTips::kHoldMs - 300);
    const int remainingBefore = hold->remainingTime();
    host.toast->showTips(QStringLiteral("second"), 1, 1000);
    QVERIFY(hold->isActive());
    QVERIFY(hold->remainingTime() > remainingBefore + 200);
    QCOMPARE(host.fade()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(host.toast->findChild<QLabel *>(QStringLiteral("labelTips"))->text(), QStringLiteral("second"));
    // Once the renewed hold runs out the fade starts, lasting the third argument of showTips.
    QTRY_COMPARE(host.fade()->state(), QAbstractAnimation::Running);
    QCOMPARE(host.fade()->duration(), 1000);
}

void TestWidgetClientTips::callDuringFadeStartsOver()
{
    ToastHost host;
    host.toast->showTips(QStringLiteral("first"), 0, 1000);
    // Waits until the fade has visibly lowered the opacity; otherwise finding 1.0 after the next
    // call would prove nothing.
    QTRY_VERIFY(host.fade()->state() == QAbstractAnimation::Running && host.opacity() < 0.9);

    host.toast->showTips(QStringLiteral("again"), 0, 3000);
    QCOMPARE(host.fade()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(host.opacity(), 1.0);
    QVERIFY(host.holdTimer()->isActive());
    QVERIFY(host.toast->isVisible());

    QTRY_COMPARE_WITH_TIMEOUT(host.fade()->state(), QAbstractAnimation::Running, 3000);
    // The new duration counts, not the 1000 of the interrupted fade.
    QCOMPARE(host.fade()->duration(), 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!host.toast->isVisible(), 6000);
    // Opacity is back at full after hiding, so the next toast does not start transparent.
    QCOMPARE(host.opacity(), 1.0);
}

void TestWidgetClientTips::floatTips()
{
    Float_Tips tips;
    tips.setText(QStringLiteral("Copyed"));
    QCOMPARE(tips.size(), QSize(78, 36));
    // Equal minimum and maximum mean the tip is fixed at its size and cannot be stretched.
    QCOMPARE(tips.minimumSize(), tips.maximumSize());
    QVERIFY(tips.windowFlags() & Qt::Popup);
    QVERIFY(tips.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(tips.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(tips.findChild<QLabel *>(QStringLiteral("label"))->text(), QStringLiteral("Copyed"));
}

QUILLORY_TEST_MAIN(TestWidgetClientTips)
#include "tst_widgetclienttips.moc"
