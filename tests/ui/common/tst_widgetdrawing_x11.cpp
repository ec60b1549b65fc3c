#include "testmain.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "common/bookrecords.h"
#include "manager/cqssmanager.h"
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
    std::unique_ptr<QWidget> window;
    QWidget *subject = nullptr;
};

using SceneMaker = std::function<Scene(const QString &picture)>;

Scene inHost(QWidget *subject, const QSize &hostSize)
{
    Scene scene;
    scene.window = std::make_unique<QWidget>();
    scene.window->resize(hostSize);
    auto *layout = new QHBoxLayout(scene.window.get());
    subject->setParent(scene.window.get());
    layout->addWidget(subject);
    scene.subject = subject;
    return scene;
}

Scene alone(QWidget *subject)
{
    Scene scene;
    scene.window.reset(subject);
    scene.subject = subject;
    return scene;
}

T_Chapter *tabChapter()
{
    static T_Chapter chapter;
    chapter.name = QStringLiteral("第一章 开端");
    return &chapter;
}

const QMap<QString, SceneMaker> &sceneMakers()
{
    static const QMap<QString, SceneMaker> makers{
        {QStringLiteral("message box"),
         [](const QString &) {
             auto *box = new RzMessageBox(1, QStringLiteral("Notice"), QStringLiteral("The chapter was exported."));
             box->addButton(QMessageBox::Ok);
             box->addButton(QMessageBox::Cancel);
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
             toast->showTips(QStringLiteral("Focus mode is on"), 2, 3000);
             toast->move(40, 40);
             scene.subject = toast;
             return scene;
         }},
        {QStringLiteral("floating tip"),
         [](const QString &) {
             auto *tips = new Float_Tips;
             tips->setText(QStringLiteral("Copyed"));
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

// What the display shows of the widget.
QImage screenshot(QWidget *subject)
{
    QWidget *window = subject->window();
    const QPoint origin = subject->mapTo(window, QPoint(0, 0));
    return window->screen()
        ->grabWindow(window->winId(), origin.x(), origin.y(), subject->width(), subject->height())
        .toImage();
}

int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y) & 0xFFFFFF);
    }
    return colours.size();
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

private:
    QImage shoot(const QString &family, int style);

    QTemporaryDir m_dir;
    QString m_picture;
};

void TestWidgetDrawing::initTestCase()
{
    QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb"));
    QVERIFY(m_dir.isValid());
    for (const auto &sheet : {qMakePair(int(STYLE_LIGHT), QStringLiteral(":/res/qss/light.qss")),
                              qMakePair(int(STYLE_DARK), QStringLiteral(":/res/qss/dark.qss")),
                              qMakePair(int(STYLE_GREEN), QStringLiteral(":/res/qss/green.qss")),
                              qMakePair(int(STYLE_KRAFT), QStringLiteral(":/res/qss/kraft.qss")),
                              qMakePair(int(STYLE_CUSTOM), QStringLiteral(":/res/qss/custom.qss"))})
        CQssManager::instance()->setQssStyle(sheet.first, sheet.second);

    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(QStringLiteral("#3F7FBF")));
    QPainter painter(&picture);
    painter.fillRect(0, 150, 400, 150, QColor(QStringLiteral("#E0A040")));
    painter.end();
    m_picture = m_dir.filePath(QStringLiteral("picture.png"));
    QVERIFY(picture.save(m_picture));
}

QImage TestWidgetDrawing::shoot(const QString &family, int style)
{
    CQssManager::instance()->applyStyle(style);
    Scene scene = sceneMakers().value(family)(m_picture);
    scene.window->show();
    if (!QTest::qWaitForWindowExposed(scene.window.get()))
        return QImage();
    QImage shot;
    // The first frames may still be on their way to the display.
    const bool drawn = QTest::qWaitFor([&] {
        shot = screenshot(scene.subject);
        return colourCount(shot) > 2;
    });
    return drawn ? shot : QImage();
}

void TestWidgetDrawing::drawn_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("style");
    for (const QString &family : sceneMakers().keys()) {
        QTest::newRow(qPrintable(family + QStringLiteral(", light"))) << family << int(STYLE_LIGHT);
        QTest::newRow(qPrintable(family + QStringLiteral(", dark"))) << family << int(STYLE_DARK);
    }
}

void TestWidgetDrawing::drawn()
{
    QFETCH(QString, family);
    QFETCH(int, style);
    const QImage shot = shoot(family, style);
    QVERIFY(!shot.isNull());
    QVERIFY2(colourCount(shot) > 2, qPrintable(QStringLiteral("%1 colours").arg(colourCount(shot))));
}

void TestWidgetDrawing::themesDiffer_data()
{
    QTest::addColumn<QString>("family");
    for (const char *family : {"message box", "title bar", "toast", "tab button", "image clip dialog"})
        QTest::newRow(family) << QString::fromLatin1(family);
}

void TestWidgetDrawing::themesDiffer()
{
    QFETCH(QString, family);
    const QImage light = shoot(family, STYLE_LIGHT);
    const QImage dark = shoot(family, STYLE_DARK);
    QVERIFY(!light.isNull() && !dark.isNull());
    QVERIFY(light != dark);
}

QUILLORY_TEST_MAIN(TestWidgetDrawing)
#include "tst_widgetdrawing_x11.moc"
