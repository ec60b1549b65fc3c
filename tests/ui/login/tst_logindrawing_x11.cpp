/*
 * Renders the sign-in dialog in real windows under several styles and judges the screenshots by
 * pixel colour and widget geometry. themeOf gives the expected colours, near and pixelsNear
 * compare them with the shot, and inFrame turns widget positions into coordinates of the
 * photographed frame. Both drawing tests bring a page into a state with an error line and an
 * enabled button, wait until a shot shows the theme, and then assert on that last shot. The style
 * sheets have to be registered in initTestCase before a test applies a style.
 */
#include "testmain.h"

#include "loginfixture.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "ui/login/widget_bindwechat.h"
#include "ui/login/widget_login.h"

namespace {

// The colours a shot is expected to hold. They are written out in themeOf and not read from the
// style sheets, so a colour changed in a sheet by more than the tolerance has to be changed there
// too.
struct Theme
{
    QColor background;
    QColor accent;
    QColor error;
};

Theme themeOf(int style)
{
    // Dark is tested as a bit, so a style value that carries it among others still gets the dark
    // colours. Green is compared as a whole value, and what is left counts as light.
    if (style & STYLE_DARK)
        return {QColor(0x2B2F33), QColor(0x5B8DEF), QColor(0xFF6B73)};
    if (style == STYLE_GREEN)
        return {QColor(0xF4FAF6), QColor(0x3FA463), QColor(0xE5484D)};
    return {QColor(0xFFFFFF), QColor(0x51A8FF), QColor(0xF5505A)};
}

// Compares each channel on its own and ignores alpha. With the default tolerance the light
// accent's red of 0x51, which is 81, accepts 57 to 105.
bool near(QRgb pixel, const QColor &colour, int tolerance = 24)
{
    return qAbs(qRed(pixel) - colour.red()) <= tolerance && qAbs(qGreen(pixel) - colour.green()) <= tolerance
        && qAbs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The bounds are inclusive because QRect::bottom() and right() name the last pixel inside: a width
// of 10 from x = 5 ends at 14. An empty rectangle gives 0. The area must lie within the shot, as
// QImage::pixel has no colour to give outside it.
int pixelsNear(const QImage &shot, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += near(shot.pixel(x, y), colour) ? 1 : 0;
    return count;
}

// The widget's rectangle in the coordinates of the frame.
QRect inFrame(QWidget *widget, QWidget *frame)
{
    // mapTo needs the frame to be an ancestor of the widget.
    return QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
}

}

class TestLoginDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void drawn_data();
    void drawn();
    void bindPageDrawn_data();
    void bindPageDrawn();

private:
    LoginFixture f;
};

void TestLoginDrawing::initTestCase()
{
    // The colours are checked on windows drawn through X11, so another platform plugin fails the
    // suite here and not later in a pixel comparison.
    QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb"));
    QVERIFY(f.start());
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->setQssStyle(STYLE_DARK, QStringLiteral(":/res/qss/dark.qss"));
    CQssManager::instance()->setQssStyle(STYLE_GREEN, QStringLiteral(":/res/qss/green.qss"));
}

// The page is an index for onDealToggle, and the action is the object name of the button whose
// click fills the error line.
void TestLoginDrawing::drawn_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("action");
    QTest::newRow("sign-in, light") << 0 << int(STYLE_LIGHT) << "btnLogin";
    QTest::newRow("sign-in, dark") << 0 << int(STYLE_DARK) << "btnLogin";
    QTest::newRow("registration, light") << 1 << int(STYLE_LIGHT) << "btnRegister";
    QTest::newRow("registration, dark") << 1 << int(STYLE_DARK) << "btnRegister";
    QTest::newRow("reset with toast, light") << 2 << int(STYLE_LIGHT) << "btnResetPwd";
    QTest::newRow("reset with toast, dark") << 2 << int(STYLE_DARK) << "btnResetPwd";
}

void TestLoginDrawing::drawn()
{
    QFETCH(int, page);
    QFETCH(int, style);
    QFETCH(QString, action);
    CQssManager::instance()->applyStyle(style);
    const Theme theme = themeOf(style);
    Dialog_LoginMain dialog;
    dialog.onDealToggle(page);
    QWidget *form = LoginFixture::currentPage(dialog);
    // An error line with text, and the action button enabled.
    LoginFixture::type(form, "lineEditAccount", QStringLiteral("13944440001"));
    LoginFixture::type(form, "lineEditPwd", QStringLiteral("password-1"));
    // These pages also have a repeat field. The repeat differs from the password, which leaves an
    // error line to photograph while the button stays enabled.
    if (page != 0) {
        LoginFixture::type(form, "lineEditCode", QStringLiteral("123456"));
        LoginFixture::type(form, "lineEditPwdV", QStringLiteral("password-2"));
    }
    LoginFixture::click(form, qPrintable(action));
    // The error is already there when the click returns, before the dialog is even shown.
    QVERIFY(!LoginFixture::text(form, "labelError").isEmpty());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (page == 2)
        dialog.onDealTips(QStringLiteral("Password reset Successful"));

    QWidget *frame = dialog.findChild<QWidget *>(QStringLiteral("widget_frame"));
    auto *error = LoginFixture::child<QLabel>(form, "labelError");
    auto *button = LoginFixture::child<QPushButton>(form, qPrintable(action));
    const QRect pageArea = inFrame(form, frame);
    auto *toast = dialog.findChild<QWidget *>(QStringLiteral("widget_tips"));
    const QPoint toastCentre = inFrame(toast, frame).center() + QPoint(40, 0);
    // Declared outside the wait so that the last shot is still at hand afterwards, also when the
    // wait timed out.
    QImage shot;
    // Drawn in the theme's background, the toast over it where one is up.
    const bool drawn = QTest::qWaitFor([&] {
        shot = screenshot(frame);
        return near(shot.pixel(pageArea.topLeft() + QPoint(4, 4)), theme.background)
            && (!toast->isVisible() || !near(shot.pixel(toastCentre), theme.background));
    });
    // Kept before the first check on it, because a failing QVERIFY leaves the function at once and
    // the picture of the failure would be lost.
    keep(shot, QStringLiteral("login-%1-%2").arg(page).arg(style));

    QVERIFY(drawn);
    // The carousel shows its picture, not the grey of a missing one.
    QVERIFY(!near(shot.pixel(20, 20), QColor(0xD8D8D8), 4));
    // The caption takes some pixels of the button, so just over half must be accent: more than
    // 4000 of the 8000 in a button of 200 by 40. Thin letters cover little, so the error line
    // needs only more than 10.
    QVERIFY(pixelsNear(shot, inFrame(button, frame), theme.accent) > button->width() * button->height() / 2);
    QVERIFY(pixelsNear(shot, inFrame(error, frame), theme.error) > 10);
    // The error line sits between the password and the button.
    QVERIFY(error->y() > LoginFixture::child<QLineEdit>(form, "lineEditPwd")->y());
    // y() counts from the parent of each widget, so these comparisons need the field, the error
    // line and the button to share one.
    QVERIFY(error->y() + error->height() <= button->y());
    // Nothing of the form is cut off by the page.
    for (QWidget *child : form->findChildren<QWidget *>()) {
        // Children hidden within the form are left out, as their geometry says nothing about what
        // is drawn.
        if (child->isVisibleTo(form))
            QVERIFY2(pageArea.contains(inFrame(child, frame)), qPrintable(child->objectName()));
    }
}

void TestLoginDrawing::bindPageDrawn_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("light") << int(STYLE_LIGHT);
    QTest::newRow("dark") << int(STYLE_DARK);
    QTest::newRow("green") << int(STYLE_GREEN);
}

// Over the sign-in pages in the theme's colours; the long sentence of an
// unanswered binding fits on the card with every field.
void TestLoginDrawing::bindPageDrawn()
{
    QFETCH(int, style);
    CQssManager::instance()->applyStyle(style);
    const Theme theme = themeOf(style);
    Dialog_LoginMain dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.onDealToggle(4);
    // Polled with a null test first, since the page need not exist yet when the toggle returns.
    QTRY_VERIFY(dialog.bindPhonePage() && dialog.bindPhonePage()->isVisible());
    QWidget *page = dialog.bindPhonePage();
    LoginFixture::type(page, "lineEditAccount", QStringLiteral("13944440002"));
    LoginFixture::type(page, "lineEditCode", QStringLiteral("123456"));
    // The service is away just for this click, so the request goes unanswered and the error line
    // gets its long sentence. It listens again before the next check that could end the test, so
    // that a failure does not leave later rows without a service.
    f.service->refuseConnections();
    LoginFixture::click(page, "btnConfirm");
    QVERIFY(f.service->listenAgain());
    QVERIFY(!LoginFixture::text(page, "labelError").isEmpty());

    QWidget *frame = dialog.findChild<QWidget *>(QStringLiteral("widget_frame"));
    auto *card = page->findChild<QWidget *>(QStringLiteral("widgetContent"));
    auto *button = LoginFixture::child<QPushButton>(page, "btnConfirm");
    auto *error = LoginFixture::child<QLabel>(page, "labelError");
    const QRect pageArea = inFrame(page, frame);
    QImage shot;
    // Drawn once the error line shows in the theme's error colour.
    const bool drawn = QTest::qWaitFor([&] {
        shot = screenshot(frame);
        return near(shot.pixel(pageArea.topLeft() + QPoint(4, 4)), theme.background)
            && pixelsNear(shot, inFrame(error, frame), theme.error) > 10;
    });
    keep(shot, QStringLiteral("bindphone-%1").arg(style));

    QVERIFY(drawn);
    // The binding page has to cover exactly the area of the stacked pages beneath it.
    QCOMPARE(pageArea, inFrame(dialog.findChild<QWidget *>(QStringLiteral("stackedWidget")), frame));
    QVERIFY(pixelsNear(shot, inFrame(button, frame), theme.accent) > button->width() * button->height() / 2);
    const QRect cardArea = inFrame(card, frame);
    QVERIFY(pageArea.contains(cardArea));
    // Measured against the card and not the page, which is the tighter limit: a long error
    // sentence could push a field off the card and still stay on the page.
    for (QWidget *child : card->findChildren<QWidget *>()) {
        if (child->isVisibleTo(card))
            QVERIFY2(cardArea.contains(inFrame(child, frame)), qPrintable(child->objectName()));
    }
    QVERIFY(error->y() + error->height() <= button->y());
}

QUILLORY_TEST_MAIN(TestLoginDrawing)
#include "tst_logindrawing_x11.moc"
