/*
 * Opens the correction panel in the real writing window once per theme and judges it by the pixels
 * of its screenshots. Two fake services answer the requests, one for the credential sets and one
 * for the corrections. Each run checks the start page first, then starts a check and selects the
 * middle row, because the list's colours and buttons exist only after that. Pixels are counted
 * against one shared threshold, and row rectangles from the list view serve directly as areas of
 * the viewport's picture.
 */
#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

#include "fakecorrection.h"
#include "fakewritingservice.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "themesheets.h"
#include "testmain.h"
#include "ui/creation/textcorrection/textcorrectiondelegate.h"
#include "ui/creation/textcorrection/textcorrectionhandle.h"
#include "ui/creation/textcorrection/textcorrectionmodel.h"
#include "ui/creation/textcorrection/textcorrectionwidget.h"
#include "writingwindow_fixture.h"

// The correction panel as the display shows it beside the chapter, in
// every theme: the start page and the list with a row open, every text
// legible. With QUILLORY_SHOT_DIR set the pictures are kept there.

namespace {
// Given to the program through its settings and to the fake service with the rules; both have to
// hold the same values for a request to be accepted.
const FakeCorrection::Set kDefault{QStringLiteral("d1d1d1d1"), QStringLiteral("dadadadadadadadadadadadadadadada"),
                                   QStringLiteral("drawing-suite-secret-0123456789a"), QStringLiteral("accept")};
// The light pictures on the kraft paper stand out less than text does.
const int kThreshold = 50;
}

class TestCorrectionDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void bothPages_data();
    void bothPages();

private:
    void verifyLegible(QWidget *panel, const QStringList &names);

    WritingWindowFixture f;
    // A member and not a local, because the application keeps using an installed translator for as
    // long as the tests run.
    QTranslator m_translator;
    FakeWritingService m_writing;
    FakeCorrection m_fake;
};

void TestCorrectionDrawing::initTestCase()
{
    QVERIFY(m_writing.isListening());
    // Answers with an empty list of sets, which leaves the set from the settings below as the one
    // to be used.
    m_writing.setReply(QStringLiteral("/correct/config/enabled"), FakeReply::envelope(200, QJsonArray()));
    QVERIFY(m_fake.start());
    const TestEnvironment &environment = TestEnvironment::instance();
    environment.setSetting(QStringLiteral("apiBaseUrl"), m_writing.baseUrl());
    environment.setSetting(QStringLiteral("correctionUrl"), m_fake.url());
    environment.setSetting(QStringLiteral("correctionAppId"), kDefault.appId);
    environment.setSetting(QStringLiteral("correctionApiKey"), kDefault.apiKey);
    environment.setSetting(QStringLiteral("correctionApiSecret"), kDefault.apiSecret);
    // Three mistakes of different kinds, so the list has three rows and the bars can be told apart
    // by colour.
    m_fake.writeRules({kDefault}, {{"char", "他门", "他们", "char"},
                                   {"punc", "，，", "，", "连续标点"},
                                   {"addr", "北晶", "北京", "addr_S"}});
    registerThemeSheets();
    QVERIFY(f.start());
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    // With the translation installed, legibility is judged on the texts that authors see and not
    // on their keys.
    QCoreApplication::installTranslator(&m_translator);
}

void TestCorrectionDrawing::cleanup()
{
    // Runs after each theme, failed or not, so the next one starts from the light style and a
    // finished fixture.
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    f.finish();
}

void TestCorrectionDrawing::bothPages_data()
{
    addThemeRows();
}

// Expects an empty string when all the named children can be read; otherwise the returned text
// becomes the failure message. A failure here does not stop the calling test.
void TestCorrectionDrawing::verifyLegible(QWidget *panel, const QStringList &names)
{
    const QString illegible = illegibleChild(panel, names, kThreshold);
    QVERIFY2(illegible.isEmpty(), qPrintable(illegible));
}

void TestCorrectionDrawing::bothPages()
{
    QFETCH(int, style);
    QVERIFY(f.reset(1));
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    // Applied before the panel is opened, so its first picture is already in the theme under test.
    CQssManager::instance()->applyStyle(style);
    Widget_Creation_Content *content = window->getContentWidget();
    content->setChapterText(QStringLiteral("他门从北晶出发，，一路向南。"), true);
    // Sent as the hot key signal and not as a key press on the editor. The event lives on the
    // stack, so it has to be handled before this function ends.
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    emit CUiManager::instance()->sig_Creation_HotKey_Press(&f12);
    TextCorrectionWidget *panel = content->correctionPanel();
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    // Repeated until it holds, since a visible widget may not have been painted on the display
    // yet. The pictures that follow rely on this wait.
    QTRY_VERIFY(pixelsStandingOut(screenshot(panel->findChild<QPushButton *>("btnCorrection")), kThreshold) > 10);
    keep(screenshot(panel), QStringLiteral("correction-start-%1").arg(tag));
    verifyLegible(panel, {"labelCurNum", "btnCorrection"});
    for (const char *picture : {"labelDefImg", "btnClose"})
        QVERIFY2(pixelsStandingOut(screenshot(panel->findChild<QWidget *>(picture)), kThreshold) > 10, picture);

    QSignalSpy listed(panel, &TextCorrectionWidget::sigCorrectionList);
    QTRY_VERIFY_WITH_TIMEOUT(!TextCorrectionHandle::instance()->isFetching(), 10000);
    QTest::mouseClick(panel->findChild<QPushButton *>("btnCorrection"), Qt::LeftButton);
    QVERIFY(listed.wait(20000));
    auto *list = panel->findChild<QListView *>("listView");
    QCOMPARE(panel->model()->rowCount(), 3);
    const QRect second = list->visualRect(panel->model()->index(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QVERIFY(panel->model()->correctionAt(1).selected);
    // Measured again after the click, because selecting a row can change its size; the earlier
    // rectangle served only to aim the click.
    const QRect open = list->visualRect(panel->model()->index(1));
    // The advanced group's bar is drawn nowhere on the start page.
    QTRY_VERIFY(holdsColour(screenshot(list->viewport()), open, QColor(QStringLiteral("#FFD36D"))));
    QTRY_VERIFY(holdsColour(screenshot(list->viewport()), open, QColor(QStringLiteral("#51A8FF"))));
    keep(screenshot(panel), QStringLiteral("correction-list-%1").arg(tag));
    verifyLegible(panel, {"labelCount1", "labelError1", "labelCount4", "labelError4"});
    QLabel *dot = panel->findChild<QLabel *>("labelColor3");
    // The third dot of the summary must have the same colour as the bar of row 2, which is looked
    // for below, so that summary and list match.
    QVERIFY(holdsColour(screenshot(dot), dot->rect(), QColor(QStringLiteral("#FF8AA6"))));
    // One picture serves all the remaining row checks. It is taken after the waits above have seen
    // the open row painted.
    const QImage rows = screenshot(list->viewport());
    QVERIFY(holdsColour(rows, list->visualRect(panel->model()->index(0)), QColor(QStringLiteral("#9292FB"))));
    QVERIFY(holdsColour(rows, list->visualRect(panel->model()->index(2)), QColor(QStringLiteral("#FF8AA6"))));
    // Right of the row's bar, where its background starts.
    const QRect last = list->visualRect(panel->model()->index(2)).adjusted(10, 0, 0, 0);
    QVERIFY(pixelsStandingOut(rows.copy(last), kThreshold) > 30);
    // The square is derived from the open row's rectangle, so it has to be the one measured after
    // the selection.
    QVERIFY(pixelsStandingOut(rows.copy(panel->delegate()->applySquare(open)), kThreshold) > 10);
}

QUILLORY_TEST_MAIN(TestCorrectionDrawing)
#include "tst_correctiondrawing_x11.moc"
