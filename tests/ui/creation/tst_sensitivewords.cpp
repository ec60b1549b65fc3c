/*
 * Runs the sensitive-word dialog against a real writing window and checks what it counts, how it
 * rewrites the chapter and where it stores the custom words. Before each test init() resets the
 * fixture, empties two tables, opens the window, fills both word lists and only then opens the
 * dialog through the F7 signal. The lists, the hits and the ticked boxes live in the
 * CPublicManager singleton and not in the dialog, so tests read them there and they outlast the
 * window. The dialog belongs to the window's content widget, so cleanup() lets go of it before the
 * window is finished.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include "dbtestutil.h"
#include "manager/cpublicmanager.h"
#include "testmain.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/creation/sub/widget_sensitivewords.h"
#include "writingwindow_fixture.h"

// The sensitive-word check as the author uses it from the writing window:
// F7 opens it over the open chapter, the buttons check, treat and keep the
// author's own list.

namespace {
// The ideographic comma parts the words of a list, so this one holds two, which is why the
// common-only row expects 2.
const QString kCommon = QStringLiteral("赌博、毒品");
const QString kStored = QStringLiteral("旧词");
}

class TestSensitiveWords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void checkCountsTheListsAsked_data();
    void checkCountsTheListsAsked();
    void treatmentsChangeTheChapter_data();
    void treatmentsChangeTheChapter();
    void editingCancelledOrSaved();
    void showingStartsAgain();
    void withoutWritingWindowNothingIsFound();

private:
    Widget_SensitiveWords *openDialog();
    template<typename T> T *child(const char *name) const
    {
        return m_dialog->findChild<T *>(QLatin1String(name));
    }
    // The result page's buttons carry the settings page's names: each
    // page is searched on its own.
    void clickOn(const char *page, const char *name)
    {
        QTest::mouseClick(child<QWidget>(page)->findChild<QPushButton *>(QLatin1String(name)), Qt::LeftButton);
    }
    void click(const char *name) { clickOn("pageSetting", name); }
    QString chapterText() const { return m_content->getTextEdit()->toPlainText(); }

    WritingWindowFixture m_fixture;
    Widget_Creation_Content *m_content = nullptr;
    Widget_SensitiveWords *m_dialog = nullptr;
};

void TestSensitiveWords::initTestCase()
{
    QVERIFY(m_fixture.start());
}

void TestSensitiveWords::init()
{
    QVERIFY(m_fixture.reset(1));
    QVERIFY(dbtest::clearTables({QStringLiteral("tb_sensitive_words"), QStringLiteral("tb_job")}));
    Widget_Creation *window = m_fixture.open(m_fixture.book);
    QVERIFY(window);
    m_content = window->getContentWidget();
    CSensitiveWordFilter &filter = CPublicManager::instance()->sensitiveFilter;
    filter.setCommonWords(kCommon);
    filter.setCustomWords(kStored);
    m_dialog = openDialog();
    QVERIFY(m_dialog);
}

void TestSensitiveWords::cleanup()
{
    // The pointer is null when opening failed or when the test has already ended the window
    // itself. In the second case finish() below runs a second time for the same test, so it has to
    // bear that.
    if (m_dialog)
        m_dialog->close();
    m_dialog = nullptr;
    m_fixture.finish();
}

Widget_SensitiveWords *TestSensitiveWords::openDialog()
{
    // The event lives on the stack, so a receiver may use it during the emit but must not keep the
    // pointer.
    QKeyEvent f7(QEvent::KeyPress, Qt::Key_F7, Qt::NoModifier);
    emit CUiManager::instance()->sig_Creation_HotKey_Press(&f7);
    auto *dialog = m_content->findChild<Widget_SensitiveWords *>();
    if (!dialog || !QTest::qWaitFor([dialog] { return dialog->isVisible(); }))
        return nullptr;
    return dialog;
}

void TestSensitiveWords::checkCountsTheListsAsked_data()
{
    QTest::addColumn<bool>("common");
    QTest::addColumn<bool>("custom");
    QTest::addColumn<QString>("result");
    // The expected text goes through the dialog's own translation context, so it matches whether
    // or not a translation is loaded.
    const QString found = Widget_SensitiveWords::tr("In this test, a total of %1 sensitive word was found!");
    QTest::newRow("both lists") << true << true << found.arg(3);
    QTest::newRow("common only") << true << false << found.arg(2);
    QTest::newRow("custom only") << false << true << found.arg(1);
    QTest::newRow("neither") << false << false << Widget_SensitiveWords::tr("No sensitive words were found in this test!");
}

void TestSensitiveWords::checkCountsTheListsAsked()
{
    QFETCH(bool, common);
    QFETCH(bool, custom);
    QFETCH(QString, result);
    m_content->setChapterText(QStringLiteral("赌博和毒品，旧词。"), true);
    child<QCheckBox>("checkBoxNormal")->setChecked(common);
    child<QCheckBox>("checkBoxCustom")->setChecked(custom);
    // Ticking a box updates the setting at once, before confirm is clicked: 1 stands for the
    // common list and 2 for the custom one, so both together give 3 and neither gives 0.
    QCOMPARE(CPublicManager::instance()->userConf.system.sensitiveStatus, (common ? 1 : 0) | (custom ? 2 : 0));
    click("btnConfirm");
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QStringLiteral("pageResult"));
    QCOMPARE(child<QLabel>("labelResult")->text(), result);
}

void TestSensitiveWords::treatmentsChangeTheChapter_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("treated");
    QTest::newRow("highlight keeps the text") << "radioButton" << QStringLiteral("仙侠传，旧词仙侠传");
    // The treatments change the length of a hit, and the last two hits touch. Here the first hit
    // grows from 3 characters to 12, so the places of the later ones move by 9 and must not be
    // taken from the old text.
    QTest::newRow("pinyin") << "radioButton_2" << QStringLiteral("xianxiachuan，jiucixianxiachuan");
    // One star per character: three for the first hit, then two and three that run together into
    // five.
    QTest::newRow("stars in every place") << "radioButton_3" << QStringLiteral("***，*****");
    QTest::newRow("hyphens") << "radioButton_4" << QStringLiteral("仙-侠-传，旧-词仙-侠-传");
}

void TestSensitiveWords::treatmentsChangeTheChapter()
{
    QFETCH(QString, radio);
    QFETCH(QString, treated);
    // Replaces the common list from init(), so the sample holds three hits: two of this word and
    // one of the stored custom word between them.
    CPublicManager::instance()->sensitiveFilter.setCommonWords(QStringLiteral("仙侠传"));
    m_content->setChapterText(QStringLiteral("仙侠传，旧词仙侠传"), true);
    click("btnConfirm");
    QCOMPARE(child<QLabel>("labelResult")->text(),
             Widget_SensitiveWords::tr("In this test, a total of %1 sensitive word was found!").arg(3));
    // A radio button reacts to clicks on its indicator and label, and the centre of a wide one can
    // lie beyond both, so the click goes near the left edge.
    QTest::mouseClick(child<QRadioButton>(qPrintable(radio)), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(child<QRadioButton>(qPrintable(radio))->isChecked());
    clickOn("pageResult", "btnConfirm");
    QCOMPARE(chapterText(), treated);
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QStringLiteral("pageSetting"));
}

void TestSensitiveWords::editingCancelledOrSaved()
{
    auto *text = child<QPlainTextEdit>("textEdit");
    QCOMPARE(text->toPlainText(), kStored);
    QVERIFY(text->isReadOnly());
    click("btnEdit");
    QVERIFY(!text->isReadOnly());
    QVERIFY(child<QPushButton>("btnSaveEdit")->isVisible());
    text->setPlainText(QStringLiteral("改过"));
    click("btnCancelEdit");
    // Cancel has to bring back the stored words, not merely lock the field with the typed text
    // still in it.
    QCOMPARE(text->toPlainText(), kStored);
    QVERIFY(text->isReadOnly());
    QVERIFY(child<QPushButton>("btnEdit")->isVisible());

    click("btnEdit");
    text->selectAll();
    text->insertPlainText(QStringLiteral("仙侠、魔道"));
    click("btnSaveEdit");
    QCOMPARE(text->toPlainText(), QStringLiteral("仙侠、魔道"));
    QVERIFY(text->isReadOnly());
    // Saving has to reach three places: the filter in memory, the row of type 2 and the job table.
    // The single job covers both rounds of editing, since the table was emptied in init(), so the
    // cancelled round may not add one.
    QCOMPARE(CPublicManager::instance()->sensitiveFilter.customText(), QStringLiteral("仙侠、魔道"));
    QCOMPARE(dbtest::scalar(QStringLiteral("SELECT words FROM tb_sensitive_words WHERE type = 2")).toString(),
             QStringLiteral("仙侠、魔道"));
    QCOMPARE(dbtest::countRows(QStringLiteral("SELECT count(*) FROM tb_job WHERE jobType = 2003")), 1);
    // The next check uses the saved words.
    m_content->setChapterText(QStringLiteral("魔道旧词"), true);
    child<QCheckBox>("checkBoxNormal")->setChecked(false);
    click("btnConfirm");
    QCOMPARE(child<QLabel>("labelResult")->text(),
             Widget_SensitiveWords::tr("In this test, a total of %1 sensitive word was found!").arg(1));
}

// Closing while editing, with a treatment picked and the custom list
// unticked: the next showing starts from the settings page, the stored
// words read-only, the first treatment, and the box as left.
void TestSensitiveWords::showingStartsAgain()
{
    auto *text = child<QPlainTextEdit>("textEdit");
    click("btnEdit");
    text->setPlainText(QStringLiteral("未保存"));
    child<QCheckBox>("checkBoxCustom")->setChecked(false);
    click("btnConfirm");
    child<QRadioButton>("radioButton_3")->setChecked(true);
    m_dialog->findChild<CBaseTitleBar *>()->sig_close();
    QVERIFY(!m_dialog->isVisible());
    // Only the common list's 1 is left, although the dialog was closed without saving the edit:
    // the boxes are kept apart from the words.
    QCOMPARE(CPublicManager::instance()->userConf.system.sensitiveStatus, 1);

    // The same dialog object comes back, so the fresh start has to happen on showing and cannot be
    // left to the constructor.
    QCOMPARE(openDialog(), m_dialog);
    QCOMPARE(child<QStackedWidget>("stackedWidget")->currentWidget()->objectName(), QStringLiteral("pageSetting"));
    QCOMPARE(text->toPlainText(), kStored);
    QVERIFY(text->isReadOnly());
    QVERIFY(child<QRadioButton>("radioButton")->isChecked());
    QVERIFY(child<QCheckBox>("checkBoxNormal")->isChecked());
    QVERIFY(!child<QCheckBox>("checkBoxCustom")->isChecked());
}

// The writing window gone: the check finds nothing and the hits of the
// last check stay for nobody to treat.
void TestSensitiveWords::withoutWritingWindowNothingIsFound()
{
    CSensitiveWordFilter &filter = CPublicManager::instance()->sensitiveFilter;
    m_content->setChapterText(QStringLiteral("赌博"), true);
    QCOMPARE(CUiManager::instance()->checkSensitiveWords(3), 1);
    // Dropped before the window goes, so that cleanup() does not call close() on a dialog that
    // ended with its window.
    m_dialog = nullptr;
    m_fixture.finish();
    QVERIFY(!WritingWindowFixture::creation());
    QCOMPARE(CUiManager::instance()->checkSensitiveWords(3), 0);
    QCOMPARE(filter.matches().size(), 1);
    // Nothing is compared after this call; it passes by returning while there is no window to show
    // the hit in.
    CUiManager::instance()->locateSensitiveWord(3);
}

QUILLORY_TEST_MAIN(TestSensitiveWords)
#include "tst_sensitivewords.moc"
