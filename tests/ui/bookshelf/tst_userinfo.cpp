/*
 * Clicks the shelf's head button, answers the user information dialog it opens and checks what
 * reached the dialog's result, the record in memory, the tb_job queue and the local service.
 * Signing in and showing the shelf happen once in initTestCase(); the tests then share that shelf,
 * which still gives access to its dialog after it is closed. init() puts the name and the gender
 * back in the record only, so the service still holds what an earlier test sent.
 */
#include "testmain.h"

#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "../../manager/bookjobfixture.h"
#include "../../manager/localauthor.h"
#include "common/helpers.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/bookshelf/dialog_userinfo.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/common/crzheadbutton.h"
#include "ui/common/crzheadlabel.h"

// The user information as an author changes it: from the shelf's head
// image, against the local writing service and a real database.

using namespace bookjob;

namespace {
const QString kPhone = QStringLiteral("13800000003");
const QString kPassword = QStringLiteral("password-3");

void writePicture(const QString &path, const QColor &colour)
{
    QImage image(90, 90, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

// Counts the logged requests with exactly this path. The caller takes the count before and after
// and compares the two, so requests from earlier rows do not matter.
int profileRequests(StatefulWritingService &service, const QString &path)
{
    int count = 0;
    for (const FakeRequest &request : service.requests())
        count += request.path == path ? 1 : 0;
    return count;
}
}

class TestUserInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void confirmSendsOnlyChanges_data();
    void confirmSendsOnlyChanges();
    void formShowsTheRecordAtEachOpening();
    void profileWaitsWhileTheServiceIsAway();
    void newHeadImageReachesShelfAndService();
    void refusedUploadIsToldAndSentAgain();

private:
    // Opens the dialog with the shelf's head button; answer runs in it.
    void openWith(const std::function<void(Dialog_UserInfo *)> &answer);
    QJsonObject serviceProfile();

    LocalAuthor m_author;
    Widget_Bookshelf *m_shelf = nullptr;
};

// The record takes its uid from the author signed in just before, and the shelf has to be shown
// before currentWindow() can hand it out.
void TestUserInfo::initTestCase()
{
    QVERIFY(m_author.signIn(kPhone, kPassword));
    TS_Author_Info &record = CPublicManager::instance()->authorInfo;
    record.uid = int(m_author.uid);
    CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    CPublicManager::instance()->userConf.system.pwdLockType = 0;
    QVERIFY(CBookJobManager::instance()->loadBooks());
    QVERIFY(CUiManager::instance()->showBookshelf());
    m_shelf = qobject_cast<Widget_Bookshelf *>(CUiManager::instance()->currentWindow().data());
    QVERIFY(m_shelf);
}

void TestUserInfo::init()
{
    m_author.service->clearFaults();
    TS_Author_Info &record = CPublicManager::instance()->authorInfo;
    record.authorName = QStringLiteral("Author");
    record.sex = QStringLiteral("M");
    QVERIFY(dbtest::exec(QStringLiteral("delete from tb_job")));
    // The crop step hands the path back unchanged, so no crop dialog waits for an answer and the
    // picture's own path can be compared later.
    Dialog_CreateBook::setCropRunner([](ImageClipDlg *, const QString &path) { return path; });
}

void TestUserInfo::cleanup()
{
    Dialog_CreateBook::setCropRunner(nullptr);
}

// The answer is set up first, since click() does not return until the dialog has closed. Callers
// can therefore capture their locals by reference and read them on the next line.
void TestUserInfo::openWith(const std::function<void(Dialog_UserInfo *)> &answer)
{
    answerModal<Dialog_UserInfo>(answer);
    m_shelf->headButton()->click();
}

// Asks the service with a client of its own, so the result is the service's record and not the
// application's copy.
QJsonObject TestUserInfo::serviceProfile()
{
    LocalServiceClient client(m_author.service->baseUrl(), m_author.token);
    return client.get(QStringLiteral("/author/info"), QString()).object();
}

void TestUserInfo::confirmSendsOnlyChanges_data()
{
    QTest::addColumn<QString>("storedSex");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("sentSex");
    QTest::newRow("a new nickname") << "M" << "Pen Name" << "" << "M";
    QTest::newRow("only the gender") << "M" << "Author" << "radioButtonW" << "F";
    QTest::newRow("a first gender") << "O" << "Author" << "radioButtonM" << "M";
    QTest::newRow("unchanged") << "F" << "Author" << "" << "";
    // With O or 0 stored and no radio button clicked, confirming must not count the missing gender
    // as a change.
    QTest::newRow("unchanged without gender") << "O" << "Author" << "" << "";
    QTest::newRow("unchanged, the record's default") << "0" << "Author" << "" << "";
}

void TestUserInfo::confirmSendsOnlyChanges()
{
    QFETCH(QString, storedSex);
    QFETCH(QString, name);
    QFETCH(QString, check);
    QFETCH(QString, sentSex);
    CPublicManager::instance()->authorInfo.sex = storedSex;
    const int before = profileRequests(*m_author.service, QStringLiteral("/author/updateAuthor"));
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    openWith([&](Dialog_UserInfo *dialog) {
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("label_Id"))->text(), QString::number(m_author.uid));
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditName"));
        field->selectAll();
        // Typing over the selection replaces the old name. In the rows that type Author again the
        // field changes on the way but ends as it began, so only its final text may decide whether
        // there is a change.
        QTest::keyClicks(field, name);
        if (!check.isEmpty())
            dialog->findChild<QRadioButton *>(check)->click();
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    const int after = profileRequests(*m_author.service, QStringLiteral("/author/updateAuthor"));
    const int result = m_shelf->userInfoDialog()->result();
    // Confirming without a change ends like a cancel: rejected, no request and no tip.
    if (sentSex.isEmpty()) {
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(after, before);
        QCOMPARE(tips.count(), 0);
        return;
    }
    QCOMPARE(result, int(QDialog::Accepted));
    // Compared without waiting, so the request has to be in the service's log by the time the
    // dialog has closed.
    QCOMPARE(after, before + 1);
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.first().at(0).toString(), QStringLiteral("User modified successfully"));
    QCOMPARE(m_shelf->nameLabel()->text(), name);
    const QJsonObject profile = serviceProfile();
    QCOMPARE(profile.value(QStringLiteral("author_name")).toString(), name);
    QCOMPARE(profile.value(QStringLiteral("sex")).toString(), sentSex);
    QCOMPARE(CPublicManager::instance()->authorInfo.sex, sentSex);
}

// A cancelled change is not kept in the form, and a profile fetched after
// the first opening is what the next opening shows.
void TestUserInfo::formShowsTheRecordAtEachOpening()
{
    openWith([](Dialog_UserInfo *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEditName"))->setText(QStringLiteral("Abandoned"));
        dialog->findChild<QRadioButton *>(QStringLiteral("radioButtonW"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    CPublicManager::instance()->authorInfo.authorName = QStringLiteral("Fetched");
    QString shownName;
    bool male = false;
    openWith([&](Dialog_UserInfo *dialog) {
        shownName = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditName"))->text();
        male = dialog->findChild<QRadioButton *>(QStringLiteral("radioButtonM"))->isChecked();
        dialog->reject();
    });
    QCOMPARE(shownName, QStringLiteral("Fetched"));
    // init() set the gender to M, so a checked radioButtonM shows that the abandoned click on
    // radioButtonW is gone.
    QVERIFY(male);
}

void TestUserInfo::profileWaitsWhileTheServiceIsAway()
{
    m_author.service->refuseConnections();
    openWith([](Dialog_UserInfo *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEditName"))->setText(QStringLiteral("离线笔名"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    QCOMPARE(m_shelf->nameLabel()->text(), QStringLiteral("离线笔名"));
    QCOMPARE(dbtest::scalar(QStringLiteral("select count(*) from tb_job where jobType = 2")).toInt(), 1);
    QVERIFY(m_author.service->listenAgain());
    // Runs only after the service listens again, or the job would find it still away. The job's
    // row disappears once it is done, so an empty table is what the test waits for, up to 15
    // seconds.
    CJobManager::instance()->execUserJob();
    QTRY_COMPARE_WITH_TIMEOUT(dbtest::scalar(QStringLiteral("select count(*) from tb_job")).toInt(), 0, 15000);
    QCOMPARE(serviceProfile().value(QStringLiteral("author_name")).toString(), QStringLiteral("离线笔名"));
}

void TestUserInfo::newHeadImageReachesShelfAndService()
{
    const QString picture = m_author.dir.filePath(QStringLiteral("head.png"));
    writePicture(picture, Qt::darkCyan);
    QSignalSpy uploads(COrvaneHttp::instance(), &COrvaneHttp::uploadFileResult);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    openWith([&](Dialog_UserInfo *dialog) {
        // Emits the label's signal itself instead of picking a file, then waits until the dialog
        // shows the picture before it confirms.
        emit dialog->findChild<CRzHeadLabel *>(QStringLiteral("labelHeadImg"))->sigPath(picture);
        QTRY_COMPARE(dialog->shownHeadImage(), picture);
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    // The shelf shows it before the service answered.
    QCOMPARE(CPublicManager::instance()->authorInfo.localHeadImg, picture);
    QCOMPARE(tips.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(uploads.count(), 1, 10000);
    QVERIFY(uploads.first().at(0).toBool());
    const QString url = uploads.first().at(2).toString();
    // The upload's result comes first and the profile with the new address follows, so the service
    // is polled once more.
    QTRY_COMPARE_WITH_TIMEOUT(serviceProfile().value(QStringLiteral("head_img")).toString(), url, 10000);
    // The name goes along with the picture: when the whole class runs, an earlier test left
    // another name at the service, and here it is Author again.
    QCOMPARE(serviceProfile().value(QStringLiteral("author_name")).toString(), QStringLiteral("Author"));
    QCOMPARE(CPublicManager::instance()->authorInfo.headImgUrl, url);
    QCOMPARE(m_shelf->userInfoDialog()->pendingUpload(), QString());
}

void TestUserInfo::refusedUploadIsToldAndSentAgain()
{
    const QString picture = m_author.dir.filePath(QStringLiteral("refused.png"));
    writePicture(picture, Qt::darkMagenta);
    ServiceFault refuse;
    refuse.kind = ServiceFault::Kind::Code;
    refuse.code = 500;
    // Only the upload path fails; the profile requests still get through, which is why two tips
    // come: one for the confirm and one for the refused picture.
    m_author.service->setFault(QStringLiteral("/author/avatar/upload"), refuse);
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    openWith([&](Dialog_UserInfo *dialog) {
        dialog->usePicture(picture);
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    QTRY_COMPARE_WITH_TIMEOUT(tips.count(), 2, 10000);
    QCOMPARE(tips.at(1).at(1).toInt(), 0);  // an error toast
    // The dialog keeps the refused picture's path, which is what makes the next confirm send it.
    QCOMPARE(m_shelf->userInfoDialog()->pendingUpload(), picture);
    const QString before = serviceProfile().value(QStringLiteral("head_img")).toString();

    // The next confirm, with nothing else changed, uploads it again.
    m_author.service->clearFaults();
    openWith([](Dialog_UserInfo *dialog) { dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click(); });
    QTRY_COMPARE_WITH_TIMEOUT(m_shelf->userInfoDialog()->pendingUpload(), QString(), 10000);
    // The new address is not known here, so the test waits for a value other than the one read
    // while uploads failed.
    QTRY_VERIFY_WITH_TIMEOUT(serviceProfile().value(QStringLiteral("head_img")).toString() != before, 10000);
    QCOMPARE(CPublicManager::instance()->authorInfo.localHeadImg, picture);
}

QUILLORY_TEST_MAIN(TestUserInfo)
#include "tst_userinfo.moc"
