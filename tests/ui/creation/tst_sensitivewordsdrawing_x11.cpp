/*
 * Opens the sensitive-word dialog and the name generator over a real writing window, once per
 * theme row, and judges them by their pixels. Each test resets the fixture, opens the window,
 * applies the theme and then emits the hot key, so the dialog is first shown with the theme in
 * force. Drawing on a display lags behind the calls, so the tests wait for exposure and for enough
 * standing-out pixels before they keep a picture or check legibility. cleanup() returns to the
 * light theme before it finishes the window.
 */
#include <QCheckBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTranslator>

#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "screenshots.h"
#include "themesheets.h"
#include "testmain.h"
#include "ui/common/float_tips.h"
#include "ui/creation/random/widget_randomname.h"
#include "ui/creation/sub/widget_sensitivewords.h"
#include "writingwindow_fixture.h"

// The sensitive-word check and the name generator as the display shows
// them in every theme: both pages of the check and the generator with its
// tip drawn in the theme's colours, every text legible and whole. With
// QUILLORY_SHOT_DIR set the pictures are kept there.

class TestSensitiveWordsDrawing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void bothPages_data();
    void bothPages();
    void nameGenerator_data();
    void nameGenerator();

private:
    void verifyLegible(QWidget *dialog, const QStringList &names);

    WritingWindowFixture f;
    // A member because installTranslator() does not take ownership: the translator has to live as
    // long as the texts are looked up.
    QTranslator m_translator;
};

void TestSensitiveWordsDrawing::initTestCase()
{
    registerThemeSheets();
    QVERIFY(f.start());
    QVERIFY(m_translator.load(QStringLiteral(":/res/client.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestSensitiveWordsDrawing::cleanup()
{
    // The style manager is shared by the whole run, so without this the next test would open its
    // window in the last row's theme.
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    f.finish();
}

void TestSensitiveWordsDrawing::bothPages_data()
{
    addThemeRows();
}

// illegibleChild() gives an empty string when the named children pass, and otherwise the text that
// is printed with the failure. A failed QVERIFY2 returns from this helper and not from its caller,
// so the test goes on to its next step though it is already marked as failed.
void TestSensitiveWordsDrawing::verifyLegible(QWidget *dialog, const QStringList &names)
{
    const QString illegible = illegibleChild(dialog, names);
    QVERIFY2(illegible.isEmpty(), qPrintable(illegible));
}

void TestSensitiveWordsDrawing::bothPages()
{
    QFETCH(int, style);
    QVERIFY(f.reset(1));
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    CQssManager::instance()->applyStyle(style);
    CPublicManager::instance()->sensitiveFilter.setCustomWords(QStringLiteral("仙侠、魔道、飞升"));
    window->getContentWidget()->setChapterText(QStringLiteral("仙侠小说里，魔道中人也想飞升。"), true);
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    emit CUiManager::instance()->sig_Creation_HotKey_Press(&f7);
    auto *dialog = window->findChild<Widget_SensitiveWords *>();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    keep(screenshot(dialog), QStringLiteral("sensitivewords-settings-%1").arg(tag));
    verifyLegible(dialog, {"checkBoxNormal", "checkBoxCustom", "btnEdit", "labelExplain"});
    // The word list is checked by counting pixels that differ from their surroundings: an empty
    // field, or words drawn in the background's colour, would stay under the limit.
    QVERIFY(pixelsStandingOut(screenshot(dialog->findChild<QPlainTextEdit *>("textEdit"))) > 30);

    // Both pages have a btnConfirm, so the search starts at the settings page.
    QTest::mouseClick(dialog->findChild<QWidget *>("pageSetting")->findChild<QPushButton *>("btnConfirm"),
                      Qt::LeftButton);
    // The display shows the result page once its last radio is drawn.
    QTRY_VERIFY(pixelsStandingOut(screenshot(dialog->findChild<QRadioButton *>("radioButton_4"))) > 10);
    keep(screenshot(dialog), QStringLiteral("sensitivewords-result-%1").arg(tag));
    verifyLegible(dialog, {"labelResult", "radioButton", "radioButton_2", "radioButton_3", "radioButton_4"});
    dialog->close();
}

void TestSensitiveWordsDrawing::nameGenerator_data()
{
    bothPages_data();
}

// The twenty names fit the list whole; the tip over a clicked name is drawn.
void TestSensitiveWordsDrawing::nameGenerator()
{
    QFETCH(int, style);
    QVERIFY(f.reset(1));
    Widget_Creation *window = f.open(f.book);
    QVERIFY(window);
    CQssManager::instance()->applyStyle(style);
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    emit CUiManager::instance()->sig_Creation_HotKey_Press(&f4);
    auto *generator = window->findChild<Widget_RandomName *>();
    QVERIFY(generator);
    QVERIFY(QTest::qWaitForWindowExposed(generator));
    QTest::mouseClick(generator->findChild<QPushButton *>("btnToponym"), Qt::LeftButton);
    QTRY_VERIFY(pixelsStandingOut(screenshot(generator->findChild<QWidget *>("btnWestToponym"))) > 10);
    auto *list = generator->findChild<QListView *>("listView");
    QCOMPARE(list->model()->rowCount(), 20);
    // visualRect() is in viewport coordinates, so a row that is scrolled out or cut at an edge is
    // not contained in the viewport's rectangle and fails with its row number.
    for (int row = 0; row < 20; ++row)
        QVERIFY2(list->viewport()->rect().contains(list->visualRect(list->model()->index(row, 0))), qPrintable(QString::number(row)));
    QTRY_VERIFY(pixelsStandingOut(screenshot(list)) > 500);
    verifyLegible(generator, {"btnName", "btnChineseName", "btnEnglishName", "btnToponym", "btnWestToponym",
                              "btnGong", "labelName", "btnSingle", "btnDouble", "label_2", "radioButton_man",
                              "radioButton_women", "label_3", "radioButton_unlimited", "radioButton_two",
                              "btnConfirm"});
    const QRect cell = list->visualRect(list->model()->index(2, 0));
    // The click goes to the viewport because the cell's rectangle is measured there and the
    // viewport is what receives the list's mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    Float_Tips *tip = nullptr;
    // The tip is looked for among the application's top-level windows and not under the generator;
    // if several exist, the last one found is used.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<Float_Tips *>(widget))
            tip = found;
    }
    QVERIFY(tip);
    QVERIFY(QTest::qWaitForWindowExposed(tip));
    QTRY_VERIFY(pixelsStandingOut(screenshot(tip)) > 10);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    keep(screenshot(generator), QStringLiteral("randomname-%1").arg(tag));
    keep(screenshot(tip), QStringLiteral("randomname-tip-%1").arg(tag));
    tip->close();
    generator->close();
}

QUILLORY_TEST_MAIN(TestSensitiveWordsDrawing)
#include "tst_sensitivewordsdrawing_x11.moc"
