/*
 * Runs the correction panel end to end in the writing window, from the key press to the text
 * stored locally and on the writing service. F12 opens the panel, its button starts a check,
 * TextCorrectionHandle reports the answer, and row clicks change the editor's text. The slots
 * share one signed-in session, one window and one two-chapter book, all made in initTestCase().
 * Tests that run a check therefore first set the chapter text and the fake service's rules, and do
 * so before pressing the start button.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <memory>

#include "../../manager/syncauthorfixture.h"
#include "authorsession.h"
#include "fakecorrection.h"
#include "servicestate.h"
#include "testmain.h"
#include "ui/creation/creation_textedit.h"
#include "ui/creation/textcorrection/textcorrectiondelegate.h"
#include "ui/creation/textcorrection/textcorrectionhandle.h"
#include "ui/creation/textcorrection/textcorrectionmodel.h"
#include "ui/creation/textcorrection/textcorrectionwidget.h"
#include "ui/creation/widget_creation.h"
#include "ui/creation/widget_creation_content.h"

using namespace scenario;
using namespace authorsession;

// A new author checks a chapter from F12 in the writing window: the local
// writing service hands out the credential set, the stand-in correction
// service answers over loopback, and every suggestion is applied or
// ignored by pressing its row's buttons.

namespace {
// The same set is stored in the writing service and given to the fake correction service, so the
// two sides agree. Tests that need another behaviour copy it and change only its rule, which keeps
// the credentials matching.
const FakeCorrection::Set kSet{QStringLiteral("a1a1a1a1"), QStringLiteral("abababababababababababababababab"),
                               QStringLiteral("the-secret-of-the-local-service!"), QStringLiteral("accept")};
// Holds three separate mistakes, 他门, 图书管 and 安净. How many of them are listed depends on the rules
// a test writes.
const QString kChapter = QStringLiteral("他门走进了图书管，里面很安净。");
}

class TestCorrectionAuthor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void checkAChapter();
    void failingServiceKeepsTheText();
    void closeUnchecksTheButton();
    void closedPanelMarksNothingLate();
    void anotherChapterStartsOver();

private:
    // Looked up through the window on each call instead of being kept, so no pointer goes stale
    // between the slots.
    Widget_Creation_Content *content() const { return writingWindow()->getContentWidget(); }
    Creation_TextEdit *edit() const { return content()->getTextEdit(); }
    // To be used after F12 has been pressed: openPanelAndRun() checks the pointer for null only
    // once the key was sent.
    TextCorrectionWidget *panel() const { return content()->correctionPanel(); }
    QString page() const
    {
        return panel()->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName();
    }
    void openPanelAndRun();
    void pressRow(int row, const QString &where);

    // Declared before the service and so destroyed after it: the directory holding state.db is
    // removed only when the service using it is gone.
    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
    FakeCorrection m_fake;
    TwoChapterBook m_made;
};

void TestCorrectionAuthor::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_fake.start());
    // Set before anything signs in or opens a window, so the first check already goes to the fake
    // service.
    TestEnvironment::instance().setSetting(QStringLiteral("correctionUrl"), m_fake.url());
    m_service = startLocalService(m_dir.filePath(QStringLiteral("state.db")));
    QVERIFY(m_service);
    const QJsonArray sets{QJsonObject{{"id", kSet.appId}, {"key", kSet.apiKey}, {"secret", kSet.apiSecret}}};
    // The sets are stored as JSON text in the service's state before the sign-in, so they are
    // there when the client asks for them.
    m_service->withState([&](ServiceState &state) {
        state.setSetting(QStringLiteral("correction_sets"),
                         QString::fromUtf8(QJsonDocument(sets).toJson(QJsonDocument::Compact)));
    });
    // Fills m_made, whose book and chapters are used by the later slots for showing, saving and
    // comparing.
    QVERIFY(signInWithTwoChapters(*m_service, QStringLiteral("13900004201"), QStringLiteral("correction"), &m_made));
    CUiManager::instance()->openCreation(m_made.book);
    QVERIFY(writingWindow());
    writingWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(writingWindow()));
    CUiManager::instance()->showCreationChapter(m_made.book, m_made.first);
}

void TestCorrectionAuthor::openPanelAndRun()
{
    QTest::keyClick(edit(), Qt::Key_F12);
    QVERIFY(panel());
    QTRY_VERIFY(panel()->isVisible());
    QCOMPARE(page(), QStringLiteral("pageDefault"));
    // Listens before the button is pressed, so the list signal cannot be missed however soon the
    // answer comes.
    QSignalSpy listed(panel(), &TextCorrectionWidget::sigCorrectionList);
    QPushButton *start = panel()->findChild<QPushButton *>("btnCorrection");
    // The credential set arrives from the writing service first.
    QTRY_VERIFY_WITH_TIMEOUT(!TextCorrectionHandle::instance()->isFetching(), 10000);
    QTest::mouseClick(start, Qt::LeftButton);
    QVERIFY(listed.wait(20000));
    QCOMPARE(page(), QStringLiteral("pageListview"));
}

// Clicks a row at the place named by "where": "ignore" and "apply" hit the delegate's squares, and
// any other word, such as "middle", hits the centre and selects the row. Callers press the middle
// first and a square afterwards.
void TestCorrectionAuthor::pressRow(int row, const QString &where)
{
    auto *list = panel()->findChild<QListView *>("listView");
    TextCorrectionDelegate *delegate = panel()->delegate();
    // Measured anew for each press, because rows move up when one above them is done.
    const QRect item = list->visualRect(panel()->model()->index(row));
    QVERIFY(item.isValid());
    QPoint at = item.center();
    if (where == QLatin1String("ignore"))
        at = delegate->ignoreSquare(item).center();
    else if (where == QLatin1String("apply"))
        at = delegate->applySquare(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void TestCorrectionAuthor::checkAChapter()
{
    content()->setChapterText(kChapter, false);
    // The third replacement looks like markup on purpose. It has to end up in the chapter as the
    // eight characters <b>&amp; and must be neither interpreted nor unescaped.
    m_fake.writeRules({kSet}, {{"char", "他门", "他们", "char"},
                               {"word", "图书管", "图书馆", "word"},
                               {"word", "安净", "<b>&amp;", "word"}});
    openPanelAndRun();
    TextCorrectionModel *model = panel()->model();
    QCOMPARE(model->rowCount(), 3);
    QVERIFY(content()->isMarked());

    // Row 0 is pressed throughout, since each applied or ignored suggestion leaves the list: three
    // rows become two, then one, and the last one ends the round.
    pressRow(0, "middle");
    QVERIFY(model->correctionAt(0).selected);
    pressRow(0, "apply");
    QCOMPARE(edit()->toPlainText(), QStringLiteral("他们走进了图书管，里面很安净。"));
    QCOMPARE(model->rowCount(), 2);
    pressRow(0, "middle");
    pressRow(0, "ignore");
    // Ignoring removes the row but leaves 图书管 in the text, which is why it still stands in the
    // final chapter.
    QCOMPARE(edit()->toPlainText(), QStringLiteral("他们走进了图书管，里面很安净。"));
    QCOMPARE(model->rowCount(), 1);
    QSignalSpy finished(panel(), &TextCorrectionWidget::sigFinish);
    pressRow(0, "middle");
    pressRow(0, "apply");
    const QString applied = QStringLiteral("他们走进了图书管，里面很<b>&amp;。");
    QCOMPARE(edit()->toPlainText(), applied);
    // The last one done: the panel starts over on the edited text.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(page(), QStringLiteral("pageDefault"));
    QVERIFY(panel()->findChild<QPushButton *>("btnCorrection")->isEnabled());

    // The text is checked at both of its stations: saving puts it into the local store, and
    // draining the queue brings it to the writing service.
    CUiManager::instance()->saveChapter();
    QCOMPARE(storedText(m_made.first->localId), applied);
    QVERIFY(drainQueue());
    QCOMPARE(serviceText(*m_service, CPublicManager::instance()->authorInfo.token, m_made.book->bookId,
                         m_made.first->chapterId),
             applied);
}

// However the service fails, the author is told and the text stays.
void TestCorrectionAuthor::failingServiceKeepsTheText()
{
    content()->setChapterText(kChapter, false);
    // Keeps id, key and secret, so the check fails because of the answer's status and not because
    // the credentials are unknown.
    FakeCorrection::Set failing = kSet;
    failing.rule = QStringLiteral("status:500");
    m_fake.writeRules({failing}, {{"char", "他门", "他们", "char"}});
    QTest::keyClick(edit(), Qt::Key_F12);
    QSignalSpy answers(TextCorrectionHandle::instance(), &TextCorrectionHandle::correctResult);
    QTest::mouseClick(panel()->findChild<QPushButton *>("btnCorrection"), Qt::LeftButton);
    QVERIFY(answers.wait(20000));
    // The signal's first argument tells whether the check succeeded and the second is its message,
    // which has to contain the status the service sent.
    QCOMPARE(answers.first().at(1).toString(), QStringLiteral("api ask exception[500]"));
    QCOMPARE(page(), QStringLiteral("pageDefault"));
    // After a failure the button must be usable again, or the author could not try once more.
    QVERIFY(panel()->findChild<QPushButton *>("btnCorrection")->isEnabled());
    QCOMPARE(edit()->toPlainText(), kChapter);
    QVERIFY(!content()->isMarked());
}

void TestCorrectionAuthor::closeUnchecksTheButton()
{
    QTest::keyClick(edit(), Qt::Key_F12);
    QTRY_VERIFY(panel()->isVisible());
    auto *toolbarButton = writingWindow()->findChild<QPushButton *>("btnCorrection", Qt::FindChildrenRecursively);
    // The toolbar's one, not the panel's start button.
    for (QPushButton *button : writingWindow()->findChildren<QPushButton *>("btnCorrection")) {
        if (button->isCheckable())
            toolbarButton = button;
    }
    QVERIFY(toolbarButton && toolbarButton->isCheckable());
    // Checked by hand, so the closing that follows has something to undo whatever state F12 left
    // the button in.
    toolbarButton->setChecked(true);
    QTest::mouseClick(panel()->findChild<QPushButton *>("btnClose"), Qt::LeftButton);
    QVERIFY(!panel()->isVisible());
    QTRY_VERIFY(!toolbarButton->isChecked());
}

// The author closes the panel while a segment is out: its answer, when it
// comes, neither lists nor marks anything.
void TestCorrectionAuthor::closedPanelMarksNothingLate()
{
    content()->setChapterText(kChapter, false);
    FakeCorrection::Set slow = kSet;
    slow.rule = QStringLiteral("late:700");
    m_fake.writeRules({slow}, {{"char", "他门", "他们", "char"}});
    // Forgets the requests of earlier tests; otherwise waitForRecords(1) would be satisfied at
    // once by an old one.
    m_fake.clearRecords();
    QTest::keyClick(edit(), Qt::Key_F12);
    QTRY_VERIFY(panel()->isVisible());
    QSignalSpy answers(TextCorrectionHandle::instance(), &TextCorrectionHandle::correctResult);
    QTest::mouseClick(panel()->findChild<QPushButton *>("btnCorrection"), Qt::LeftButton);
    // Closes only after the request has reached the service, so the answer is truly still out at
    // that moment.
    QVERIFY(m_fake.waitForRecords(1));
    QTest::mouseClick(panel()->findChild<QPushButton *>("btnClose"), Qt::LeftButton);
    QVERIFY(answers.wait(20000));
    // The late answer must arrive and be a success. If it failed, the empty list and the missing
    // marks below would prove nothing.
    QVERIFY(answers.first().at(0).toBool());
    // Gives anything still queued by the answer time to run before the test looks for marks.
    QTest::qWait(50);
    QVERIFY(!content()->isMarked());
    QCOMPARE(panel()->model()->rowCount(), 0);
    QCOMPARE(edit()->toPlainText(), kChapter);
}

// Showing another chapter beside the list gives the panel that chapter.
void TestCorrectionAuthor::anotherChapterStartsOver()
{
    CUiManager::instance()->showCreationChapter(m_made.book, m_made.first);
    content()->setChapterText(kChapter, false);
    m_fake.writeRules({kSet}, {{"char", "他门", "他们", "char"}});
    openPanelAndRun();
    // Makes sure there is a suggestion to lose, so the empty list after the change of chapter
    // means something.
    QCOMPARE(panel()->model()->rowCount(), 1);
    CUiManager::instance()->showCreationChapter(m_made.book, m_made.second);
    QCOMPARE(page(), QStringLiteral("pageDefault"));
    QCOMPARE(panel()->model()->rowCount(), 0);
    // The count is taken from the editor after the switch, so the label has to describe the second
    // chapter. No translator is installed, hence the bare key "curCount".
    QCOMPARE(panel()->findChild<QLabel *>("labelCurNum")->text(),
             QStringLiteral("curCount:%1").arg(CUiManager::getWordCount(edit()->toPlainText())));
    QVERIFY(!content()->isMarked());
}

QUILLORY_TEST_MAIN(TestCorrectionAuthor)
#include "tst_correctionauthor.moc"
