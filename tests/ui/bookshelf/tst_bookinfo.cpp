/*
 * Drives the dialog's widgets by object name and judges it by its result, the jobs it queued and
 * the book record. One author is signed in for the whole run, while the book tables, the category
 * tree and the upload replies are reset before a test starts. A typical test inserts a book row,
 * opens the dialog on it without blocking, edits and clicks confirm. Books are inserted with
 * service id 0, so their edits stay in the job table where they can be read. The shelf test uses a
 * book the service knows and follows the edit there. Crop, file and menu prompts are answered by
 * functions installed beforehand.
 */
#include "testmain.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStringListModel>
#include <QTextEdit>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "../../manager/bookjobfixture.h"
#include "../../manager/localauthor.h"
#include "../../remote/localservice_client.h"
#include "categorytree.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "remote/apirecords_books.h"
#include "statefulwritingservice.h"
#include "ui/bookshelf/bookshelf_book.h"
#include "ui/bookshelf/cbooklistdelegate.h"
#include "ui/bookshelf/cbooklistmodel.h"
#include "ui/bookshelf/dialog_bookinfo.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/common/ctextedit.h"

// The book information dialog against a real database and the local
// writing service: what it counts as a change and sends, the custom
// cover's upload, and the edit of a book as the author makes it from the
// shelf, read back after a restart.

using namespace bookjob;
using categorytree::setCategoryTree;

namespace {
const QString kPhone = QStringLiteral("13800000121");
const QString kPassword = QStringLiteral("password-121");

// The file type follows from the path's suffix. A failed save marks the test as failed but returns
// from this helper alone, so the caller goes on.
void writeCover(const QString &path, const QColor &colour)
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
}

// Finds a widget by object name and type. The result is null when either does not match and the
// helpers below use it unchecked, so a widget renamed in the form must be renamed here too.
template <typename T>
T *child(QWidget *dialog, const char *name)
{
    return dialog->findChild<T *>(QLatin1String(name));
}

void typeName(QWidget *dialog, const QString &text)
{
    child<QLineEdit>(dialog, "lineEdit")->setText(text);
}

// Set as plain text, so that markup in the argument stays characters and is not turned into
// formatting.
void typeIntro(QWidget *dialog, const QString &text)
{
    child<QTextEdit>(dialog, "textEdit")->setPlainText(text);
}

// The channel comes first, then the parent, then the sub category, because the second box lists
// the children of the chosen parent. With 0 and 1 the tests expect category 212 under parent 201,
// "Historical".
void chooseWomen(QWidget *dialog, int primary, int sub)
{
    child<QRadioButton>(dialog, "radioWomen")->click();
    child<QComboBox>(dialog, "comPrimaryWomen")->setCurrentIndex(primary);
    child<QComboBox>(dialog, "comSubWomen")->setCurrentIndex(sub);
}

// Both pages have their "btnConfirm" and "btnCancel".
QPushButton *pageButton(QWidget *dialog, const char *page, const char *name)
{
    // The search starts at the page, not at the dialog, as a search by name from the dialog could
    // return the other page's button.
    return child<QWidget>(dialog, page)->findChild<QPushButton *>(QLatin1String(name));
}

QPushButton *infoButton(QWidget *dialog, const char *name)
{
    return pageButton(dialog, "pageInfo", name);
}

// "保存" or "取消" on the cover page.
void pickSystemCover(QWidget *dialog, int row, bool save)
{
    // This button brings up the cover page. Rows follow the list of system covers, so row 1 stands
    // for 2.png and is expected to be stored as "2".
    child<QPushButton>(dialog, "btnSystemCover")->click();
    auto *covers = child<QListView>(dialog, "listView");
    covers->setCurrentIndex(covers->model()->index(row, 0));
    pageButton(dialog, "pageCover", save ? "btnConfirm" : "btnCancel")->click();
}

using Edit = std::function<void(Dialog_BookInfo *)>;

// Builds the part of a queued edit that changeTest compares. The sub category comes before its
// parent here, while the book lists in the test data have the parent first: a book {1, 101, 112}
// that keeps its category is fields(1, 112, 101).
QVariantMap fields(int channel, int cateId, int cateFid, const QString &name = QStringLiteral("book"),
                   const QString &intro = QStringLiteral("old intro"), const QString &cover = QStringLiteral("1"))
{
    return {{QStringLiteral("channelType"), channel}, {QStringLiteral("cateId"), cateId},
            {QStringLiteral("cateFid"), cateFid},     {QStringLiteral("bookName"), name},
            {QStringLiteral("intro"), intro},         {QStringLiteral("coverUrl"), cover}};
}
}

// Lets a std::function travel through a test data column, which stores its values as QVariant. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Edit)

class TestBookInfo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void changeTest_data();
    void changeTest();
    void leavingSavesNothing_data();
    void leavingSavesNothing();
    void introShownAsWritten_data();
    void introShownAsWritten();
    void uploadAccepted();
    void uploadRefusedPutsTheCoverBack();
    void answerWhileTheCropIsOpen();
    void confirmWaitsForTheUpload();
    void answerToNoUploadOfItsOwn();
    void editedFromTheShelf();
    void refusedEditMovesNothing();

private:
    // Inserts the row and returns the loaded record. The tests do not delete it, as it belongs to
    // the store's shelf.
    T_Book *shelfBook(int channel, int cateFid, int cateId, const QString &intro = QStringLiteral("old intro"));
    std::unique_ptr<Dialog_BookInfo> open(T_Book *book);
    QJsonObject serviceBook(qint64 bookId);

    // Signed in once and shared by the tests, so faults and replies set on its service must be
    // undone between them.
    LocalAuthor m_author;
    // Handed to the dialogs by pointer. As a member it outlives the dialogs that the tests open.
    QStringListModel m_covers;
    QString m_coverFolder;
};

void TestBookInfo::initTestCase()
{
    QVERIFY(m_author.signIn(kPhone, kPassword));
    // The book rows are inserted with this same author id, so the shelf and the signed-in author
    // agree.
    CPublicManager::instance()->authorInfo.uid = int(m_author.uid);
    CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);
    m_coverFolder = appDirPath() + QStringLiteral("/data/cover");
    QVERIFY(QDir().mkpath(m_coverFolder));
    // The base name is what a book stores as its cover: "1" in the column stands for 1.png in this
    // folder. The two colours differ so that a change of cover shows in the pixels.
    writeCover(m_coverFolder + QStringLiteral("/1.png"), Qt::red);
    writeCover(m_coverFolder + QStringLiteral("/2.png"), Qt::blue);
    // The folder is listed here, after both files exist.
    m_covers.setStringList(Widget_BookShelfList::systemCovers(m_coverFolder));
}

void TestBookInfo::init()
{
    // An earlier test may have left the upload refused or answered by a computed reply. Both are
    // removed here, so an upload is answered by the service itself unless the test arranges
    // otherwise.
    m_author.service->clearFaults();
    m_author.service->setComputedReply(QStringLiteral("/file/upload"), nullptr);
    // Some rows of changeTest run without a tree, so it is put back for the next test.
    setCategoryTree(true);
    QVERIFY(dbtest::clearBookTables());
    // Reloading after the tables are emptied brings the shelf in memory in line with them. Record
    // pointers must not be carried from one test to the next.
    QVERIFY(CBookJobManager::instance()->loadBooks());
    // Stands in for the crop window: the picture's own path is returned, so the whole picture is
    // used and nothing blocks.
    Dialog_CreateBook::setCropRunner([](ImageClipDlg *, const QString &path) { return path; });
}

void TestBookInfo::cleanup()
{
    // One test installs a crop runner that refers to its local variables, which are gone once it
    // returns. It must not stay installed.
    Dialog_CreateBook::setCropRunner(nullptr);
    Dialog_CreateBook::setFileChooser(nullptr);
    // Dropped here and not at the end of its test, because cleanup also runs after a check has
    // failed. Left in place, the trigger would refuse updates of books in later tests.
    QVERIFY(dbtest::exec(QStringLiteral("drop trigger if exists refuse_update")));
}

// A book not yet on the service: an edit is queued, not sent.
T_Book *TestBookInfo::shelfBook(int channel, int cateFid, int cateId, const QString &intro)
{
    // The introduction is pasted between single quotes in the statement, so it must not contain
    // one. It is the last argument, so a percent sign followed by a digit in it is not replaced.
    const int localId = insertRow(QStringLiteral("insert into tb_book(authorId,bookName,status,bookId,channelType,"
                                                 "cateFid,cateId,intro,coverUrl) values(%1,'book',1,0,%2,%3,%4,'%5','1')")
                                      .arg(m_author.uid)
                                      .arg(channel)
                                      .arg(cateFid)
                                      .arg(cateId)
                                      .arg(intro));
    return loadBook(localId);
}

std::unique_ptr<Dialog_BookInfo> TestBookInfo::open(T_Book *book)
{
    // Shown without running a modal loop, so the test gets the dialog back at once and can click,
    // wait and read its result. The caller owns it, and it is destroyed at the end of the test,
    // also when a check fails.
    std::unique_ptr<Dialog_BookInfo> dialog(new Dialog_BookInfo);
    dialog->setCoverModel(&m_covers);
    dialog->loadBookInfo(book);
    dialog->show();
    return dialog;
}

QJsonObject TestBookInfo::serviceBook(qint64 bookId)
{
    // Asks the service over a connection of the test's own, so the answer shows what arrived there
    // and not what the application holds in memory.
    LocalServiceClient client(m_author.service->baseUrl(), m_author.token);
    return client.get(QStringLiteral("/books/bookinfo"), QStringLiteral("book_id=%1").arg(bookId)).object();
}

void TestBookInfo::changeTest_data()
{
    QTest::addColumn<bool>("tree");
    QTest::addColumn<QList<int>>("book");  // channel, cateFid, cateId
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariantMap>("sent");  // the queued row; empty for none

    const Edit none = [](Dialog_BookInfo *) {};
    // The parent is 101 and the sub category 112, a pair the tree contains, so the dialog can show
    // it as it is and finds no change.
    const QList<int> mountains{1, 101, 112};
    QTest::newRow("male, untouched") << true << mountains << none << false << QVariantMap();
    QTest::newRow("female, untouched") << true << QList<int>{2, 201, 212} << none << false << QVariantMap();
    // With channel 0 and no category the dialog falls back to the first male pair, 111 under 101.
    // That differs from the stored zeros, so confirming an untouched dialog still queues an edit.
    QTest::newRow("a new book") << true << QList<int>{0, 0, 0} << none << true << fields(1, 111, 101);
    QTest::newRow("only the introduction")
        << true << mountains << Edit([](Dialog_BookInfo *d) { typeIntro(d, QStringLiteral("new intro")); }) << true
        << fields(1, 112, 101, QStringLiteral("book"), QStringLiteral("new intro"));
    // Parent 999 cannot be shown, so the same fallback applies and the stored category 5 is
    // replaced, even though the author touched nothing.
    QTest::newRow("parent category not in the tree") << true << QList<int>{1, 999, 5} << none << true
                                                     << fields(1, 111, 101);
    QTest::newRow("each channel keeps its selection")
        << true << mountains << Edit([](Dialog_BookInfo *d) {
               chooseWomen(d, 0, 1);
               child<QRadioButton>(d, "radioMan")->click();
               QCOMPARE(child<QComboBox>(d, "comSubMan")->currentText(), QStringLiteral("Mountains"));
               child<QRadioButton>(d, "radioWomen")->click();
               QCOMPARE(child<QComboBox>(d, "comSubWomen")->currentText(), QStringLiteral("Historical"));
           })
        << true << fields(2, 212, 201);
    // The category chosen under the female channel does not count once the male channel is
    // selected again: what is compared is the selection of the checked channel.
    QTest::newRow("back to male after choosing female")
        << true << mountains << Edit([](Dialog_BookInfo *d) {
               chooseWomen(d, 0, 0);
               child<QRadioButton>(d, "radioMan")->click();
           })
        << false << QVariantMap();
    QTest::newRow("a system cover, then cancel")
        << true << mountains << Edit([](Dialog_BookInfo *d) {
               pickSystemCover(d, 1, false);
               QCOMPARE(d->coverValue(), QStringLiteral("1"));
               QCOMPARE(d->localCover(), QString());
           })
        << false << QVariantMap();
    QTest::newRow("a system cover, saved")
        << true << mountains << Edit([](Dialog_BookInfo *d) { pickSystemCover(d, 1, true); }) << true
        << fields(1, 112, 101, QStringLiteral("book"), QStringLiteral("old intro"), QStringLiteral("2"));
    // Saving with no row selected returns to the first page and leaves the cover as it was.
    QTest::newRow("save with no cover chosen")
        << true << mountains << Edit([](Dialog_BookInfo *d) {
               child<QPushButton>(d, "btnSystemCover")->click();
               pageButton(d, "pageCover", "btnConfirm")->click();
               QCOMPARE(child<QStackedWidget>(d, "stackedWidget")->currentIndex(), 0);
           })
        << false << QVariantMap();
    // The three blanks are sent as typed, neither trimmed nor refused.
    QTest::newRow("a name of blanks")
        << true << mountains << Edit([](Dialog_BookInfo *d) { typeName(d, QStringLiteral("   ")); }) << true
        << fields(1, 112, 101, QStringLiteral("   "));
    // The second male parent has no sub category to send, so confirming does not accept the dialog
    // and queues nothing.
    QTest::newRow("a category without children")
        << true << mountains
        << Edit([](Dialog_BookInfo *d) { child<QComboBox>(d, "comPrimaryMan")->setCurrentIndex(1); }) << false
        << QVariantMap();
    QTest::newRow("no tree, untouched") << false << mountains << none << false << QVariantMap();
    // Without a tree the boxes have nothing to offer, yet the edit must still carry the book's own
    // 112 and 101, or changing the introduction would lose its category.
    QTest::newRow("no tree, only the introduction")
        << false << mountains << Edit([](Dialog_BookInfo *d) { typeIntro(d, QStringLiteral("new intro")); }) << true
        << fields(1, 112, 101, QStringLiteral("book"), QStringLiteral("new intro"));
}

// "确定" queues an edit only when something differs from the book.
void TestBookInfo::changeTest()
{
    QFETCH(bool, tree);
    QFETCH(QList<int>, book);
    QFETCH(Edit, edit);
    QFETCH(bool, accepted);
    QFETCH(QVariantMap, sent);
    // Replaced before the dialog opens, so that the book is loaded into it with this row's tree.
    setCategoryTree(tree);
    T_Book *shown = shelfBook(book.at(0), book.at(1), book.at(2));
    QVERIFY(shown);
    auto dialog = open(shown);
    edit(dialog.get());
    // A failed comparison inside the edit function returns from that function alone, so the
    // failure has to be picked up here to stop the test.
    QVERIFY(!QTest::currentTestFailed());
    infoButton(dialog.get(), "btnConfirm")->click();
    QCOMPARE(dialog->result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    const QList<T_JobData> rows = jobRows();
    // The table was emptied in init, so a row found here comes from this confirm.
    QCOMPARE(rows.size(), sent.isEmpty() ? 0 : 1);
    if (sent.isEmpty())
        return;
    QCOMPARE(rows.first().jobType, int(WriteJob_BookEdit));
    QCOMPARE(rows.first().localBookId, shown->localId);
    const QJsonObject content = jsonObject(rows.first().content);
    // JSON numbers come back in a wider type than the int values in the map. Comparing as QVariant
    // goes by value, so 112 matches either way. Keys of the job that the map does not name are not
    // checked.
    for (auto field = sent.cbegin(); field != sent.cend(); ++field)
        QCOMPARE(content.value(field.key()).toVariant(), field.value());
}

void TestBookInfo::leavingSavesNothing_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("取消") << "取消";
    QTest::newRow("title bar") << "title bar";
    QTest::newRow("Escape") << "Escape";
}

// Changes two fields and then leaves without confirming. Neither the job table nor the record in
// memory may show the typed text.
void TestBookInfo::leavingSavesNothing()
{
    QFETCH(QString, leave);
    T_Book *book = shelfBook(1, 101, 112);
    auto dialog = open(book);
    typeName(dialog.get(), QStringLiteral("not kept"));
    typeIntro(dialog.get(), QStringLiteral("not kept either"));
    if (leave == QLatin1String("Escape"))
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else if (leave == QLatin1String("title bar"))
        child<QPushButton>(dialog.get(), "btn_close_popup")->click();
    else
        infoButton(dialog.get(), "btnCancel")->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    // Rejected is also the result of a dialog that has not been closed yet, so it is the
    // visibility that proves the dialog went away.
    QVERIFY(!dialog->isVisible());
    QVERIFY(jobRows().isEmpty());
    QCOMPARE(book->bookName, QStringLiteral("book"));
    QCOMPARE(book->intro, QStringLiteral("old intro"));
}

void TestBookInfo::introShownAsWritten_data()
{
    QTest::addColumn<QString>("intro");
    QTest::newRow("markup and an entity") << QStringLiteral("<b>bold</b> &amp; plain");
    // Longer than the usual limit of 500, so it shows that an old, longer text is kept whole.
    QTest::newRow("600 characters") << QStringLiteral("0123456789").repeated(60);
}

// Whole and as written: no markup taken, nothing cut; another field's
// edit sends it unchanged.
void TestBookInfo::introShownAsWritten()
{
    QFETCH(QString, intro);
    T_Book *book = shelfBook(1, 101, 112, intro);
    auto dialog = open(book);
    auto *text = child<CTextEdit>(dialog.get(), "textEdit");
    QCOMPARE(text->toPlainText(), intro);
    // The limit shown is 500 or the length of the loaded text, whichever is larger: the 23
    // characters of the first row give "23/500", the 600 of the second give "600/600".
    QCOMPARE(text->counter->text(), QStringLiteral("%1/%2").arg(intro.size()).arg(qMax(500, int(intro.size()))));
    // Some other field has to differ, since confirming an unchanged book queues no job to look at.
    typeName(dialog.get(), QStringLiteral("renamed"));
    infoButton(dialog.get(), "btnConfirm")->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(jsonObject(jobRows().first().content).value(QStringLiteral("intro")).toString(), intro);
}

// Chosen with "自定义封面" as the author does, cropped, uploaded, saved.
void TestBookInfo::uploadAccepted()
{
    const QString picture = m_author.dir.filePath(QStringLiteral("own.png"));
    writeCover(picture, Qt::green);
    Dialog_CreateBook::setFileChooser([picture](QWidget *) { return picture; });
    auto dialog = open(shelfBook(1, 101, 112));
    auto *confirm = infoButton(dialog.get(), "btnConfirm");
    child<QPushButton>(dialog.get(), "btnCustomCover")->click();
    // The upload is still waiting for its answer, so the dialog keeps the old value. The new one
    // is an address that only the service can supply.
    QCOMPARE(dialog->coverValue(), QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(dialog->uploadState(), Dialog_BookInfo::Upload::Done, 10000);
    QVERIFY(confirm->isEnabled());
    QVERIFY2(dialog->coverValue().startsWith(m_author.service->baseUrl() + QStringLiteral("/files/")),
             qPrintable(dialog->coverValue()));
    // The local cover is a file in the application's data folder under the picture's own name, not
    // the file the author picked.
    QCOMPARE(dialog->localCover(), appDataPath() + QStringLiteral("/data/bookImg/own.png"));
    QVERIFY(QFile::exists(dialog->localCover()));
    confirm->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(jsonObject(jobRows().first().content).value(QStringLiteral("coverUrl")).toString(), dialog->coverValue());
}

void TestBookInfo::uploadRefusedPutsTheCoverBack()
{
    const QString picture = m_author.dir.filePath(QStringLiteral("refused.png"));
    writeCover(picture, Qt::yellow);
    ServiceFault refuse;
    refuse.kind = ServiceFault::Kind::Code;
    refuse.code = 500;
    m_author.service->setFault(QStringLiteral("/file/upload"), refuse);
    auto dialog = open(shelfBook(1, 101, 112));
    // Another cover is chosen first, so that the test can tell the two ways of going back apart:
    // the dialog must return to "2", the cover it showed before the upload, and not to the book's
    // stored "1".
    pickSystemCover(dialog.get(), 1, true);
    const QImage before = child<QLabel>(dialog.get(), "labelPixmap")->pixmap(Qt::ReturnByValue).toImage();
    dialog->useCustomPicture(picture);
    // The picture is shown at once, before the service has answered, which is why a refusal has to
    // put the old one back.
    QVERIFY(child<QLabel>(dialog.get(), "labelPixmap")->pixmap(Qt::ReturnByValue).toImage() != before);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->uploadState(), Dialog_BookInfo::Upload::Failed, 10000);
    auto *error = child<QLabel>(dialog.get(), "labelError");
    QVERIFY(error->isVisible());
    QCOMPARE(error->text(), Dialog_BookInfo::tr("The cover could not be uploaded; the book keeps its cover."));
    QCOMPARE(dialog->coverValue(), QStringLiteral("2"));
    QCOMPARE(dialog->localCover(), m_coverFolder + QStringLiteral("/2.png"));
    QCOMPARE(child<QLabel>(dialog.get(), "labelPixmap")->pixmap(Qt::ReturnByValue).toImage(), before);
    // A refused upload does not block the dialog. The system cover chosen before it is still a
    // change and is sent with its local path.
    infoButton(dialog.get(), "btnConfirm")->click();
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    const QJsonObject content = jsonObject(jobRows().first().content);
    QCOMPARE(content.value(QStringLiteral("coverUrl")).toString(), QStringLiteral("2"));
    QCOMPARE(content.value(QStringLiteral("localCover")).toString(), m_coverFolder + QStringLiteral("/2.png"));
}

// The first crop's answer arrives while the second crop is still open: it
// is taken, and then the second upload's answer takes its place.
void TestBookInfo::answerWhileTheCropIsOpen()
{
    const QString first = m_author.dir.filePath(QStringLiteral("first.png"));
    const QString second = m_author.dir.filePath(QStringLiteral("second.png"));
    writeCover(first, Qt::magenta);
    writeCover(second, Qt::darkGreen);
    // Counts the answers from before the first upload, so entry 0 belongs to the first picture and
    // entry 1 to the second. Argument 2 of the signal is the address.
    QSignalSpy answers(COrvaneHttp::instance(), &COrvaneHttp::uploadFileResult);
    auto dialog = open(shelfBook(1, 101, 112));
    dialog->useCustomPicture(first);
    QString firstUrl;
    // Installed after the first picture has gone through the plain runner. It runs inside the
    // second useCustomPicture call and keeps events going until the first answer is in, then notes
    // the cover the dialog holds at that moment. If no answer comes it returns an empty path and
    // the noted address stays empty.
    Dialog_CreateBook::setCropRunner([&](ImageClipDlg *, const QString &path) {
        if (!QTest::qWaitFor([&] { return answers.count() == 1; }, 10000))
            return QString();
        firstUrl = dialog->coverValue();
        return path;
    });
    dialog->useCustomPicture(second);
    QCOMPARE(firstUrl, answers.first().at(2).toString());
    QCOMPARE(dialog->uploadState(), Dialog_BookInfo::Upload::Running);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->uploadState(), Dialog_BookInfo::Upload::Done, 10000);
    QCOMPARE(dialog->coverValue(), answers.at(1).at(2).toString());
    QVERIFY(dialog->coverValue() != firstUrl);
    QCOMPARE(dialog->localCover(), appDataPath() + QStringLiteral("/data/bookImg/second.png"));
}

void TestBookInfo::confirmWaitsForTheUpload()
{
    const QString picture = m_author.dir.filePath(QStringLiteral("slow.png"));
    writeCover(picture, Qt::cyan);
    const QString url = m_author.service->baseUrl() + QStringLiteral("/files/slow.png");
    // The delay keeps the upload running long enough to try the button while it is disabled. The
    // fixed address lets the last check name the exact cover.
    m_author.service->setComputedReply(QStringLiteral("/file/upload"), [url](const FakeRequest &) {
        return std::optional<FakeReply>(
            FakeReply::envelope(200, QJsonObject{{QStringLiteral("url"), url}}).withDelay(1500));
    });
    T_Book *book = shelfBook(1, 101, 112);
    auto dialog = open(book);
    dialog->useCustomPicture(picture);
    auto *confirm = infoButton(dialog.get(), "btnConfirm");
    QCOMPARE(dialog->uploadState(), Dialog_BookInfo::Upload::Running);
    QVERIFY(!confirm->isEnabled());
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(dialog->isVisible());
    QVERIFY(jobRows().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(confirm->isEnabled(), 10000);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    // Accepting the dialog also updates the record in memory, so the shelf does not have to wait
    // for the service.
    QCOMPARE(book->coverUrl, url);
}

// Another dialog's late answer is not this book's cover.
void TestBookInfo::answerToNoUploadOfItsOwn()
{
    auto dialog = open(shelfBook(1, 101, 112));
    // The signal comes from an object that the dialogs share, so a dialog also hears answers meant
    // for others. This one has started no upload, so no ticket may match, not even 0 or 1.
    for (int ticket : {0, 1, 1000})
        emit COrvaneHttp::instance()->uploadFileResult(true, COrvaneHttp::kUploadCover,
                                                       QStringLiteral("http://elsewhere/cover.png"), ticket);
    QCOMPARE(dialog->uploadState(), Dialog_BookInfo::Upload::None);
    QCOMPARE(dialog->coverValue(), QStringLiteral("1"));
    infoButton(dialog.get(), "btnConfirm")->click();
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

// As a new author edits a book of the service from its menu on the shelf.
void TestBookInfo::editedFromTheShelf()
{
    qint64 bookId = 0;
    m_author.service->withState([&](ServiceState &state) { bookId = state.createDemoBook(m_author.uid); });
    // These get update times 100 to 103 against 1 for the edited book, so that it starts behind
    // them and the edit has a move to show.
    for (int i = 0; i < 4; ++i)
        insertRow(QStringLiteral("insert into tb_book(authorId,bookName,status,bookId,updateTime) "
                                 "values(%1,'other %2',1,0,%3)")
                      .arg(m_author.uid)
                      .arg(i)
                      .arg(100 + i));
    // Carries the service's id, unlike the books from shelfBook, so the edit can be sent on and
    // read back there.
    const int localId = insertRow(QStringLiteral("insert into tb_book(authorId,bookName,status,bookId,updateTime) "
                                                 "values(%1,'demo',1,%2,1)")
                                      .arg(m_author.uid)
                                      .arg(bookId));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    CPublicManager *store = CPublicManager::instance();
    const int row = store->bookList.indexOf(store->getBook(localId));
    QVERIFY(row > 0);
    CUiManager *ui = CUiManager::instance();
    store->userConf.system.pwdLockType = 0;
    QVERIFY(ui->showBookshelf());
    auto *window = qobject_cast<Widget_Bookshelf *>(ui->currentWindow().data());
    QVERIFY(window);
    Widget_BookShelfList &grid = *window->getShelfContent()->bookList();
    // The tiles need their final places before a click position is worked out from them.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QSignalSpy repainted(grid.model(), &QAbstractItemModel::dataChanged);

    const QString intro = QStringLiteral("A <b>tale</b> of salt &amp; rope");
    // The answer is arranged before the click, because the dialog opens during the click and holds
    // it up until it is closed.
    answerModal<Dialog_BookInfo>([&](Dialog_BookInfo *dialog) {
        typeName(dialog, QStringLiteral("新的书名"));
        chooseWomen(dialog, 0, 1);
        pickSystemCover(dialog, 1, true);
        typeIntro(dialog, intro);
        infoButton(dialog, "btnConfirm")->click();
    });
    // Triggers the second entry of the book menu directly. A real popup would wait for input that
    // the test does not give.
    grid.delegate()->setMenuRunner([](QMenu *menu, const QPoint &) { menu->actions().at(1)->trigger(); });
    const QRect cover = grid.delegate()->hitArea(grid.listView()->visualRect(grid.model()->index(row)));
    QTest::mouseClick(grid.listView()->viewport(), Qt::RightButton, Qt::NoModifier, cover.center());
    grid.delegate()->setMenuRunner(nullptr);

    QCOMPARE(store->bookList.first()->localId, localId);
    const BookShelf_Book first = grid.model()->index(0).data().value<BookShelf_Book>();
    QCOMPARE(first.localBookId, localId);
    QCOMPARE(first.bookName, QStringLiteral("新的书名"));
    QCOMPARE(first.coverPath, m_coverFolder + QStringLiteral("/2.png"));
    // One notification spans the rows that shifted. If the book stood at row 4, tiles 0 to 4 show
    // other books now and have to be repainted, and those below stay as they were.
    QCOMPARE(repainted.count(), 1);
    QCOMPARE(repainted.first().at(0).toModelIndex().row(), 0);
    QCOMPARE(repainted.first().at(1).toModelIndex().row(), row);
    // The job is sent in the background, so the service is asked again until the new name is
    // there. The other fields are then read from a single answer.
    QTRY_COMPARE_WITH_TIMEOUT(serviceBook(bookId).value(QStringLiteral("book_name")).toString(),
                              QStringLiteral("新的书名"), 10000);
    const QJsonObject onService = serviceBook(bookId);
    QCOMPARE(onService.value(QStringLiteral("channel_type")).toInt(), 2);
    QCOMPARE(onService.value(QStringLiteral("cate_id")).toInt(), 212);
    QCOMPARE(onService.value(QStringLiteral("first_cate_id")).toInt(), 201);
    QCOMPARE(onService.value(QStringLiteral("cover")).toString(), QStringLiteral("2"));
    QCOMPARE(onService.value(QStringLiteral("intro")).toString(), intro);
    ui->showLoginWindow();

    // After a restart the dialog shows what was saved.
    QVERIFY(CBookJobManager::instance()->loadBooks());
    auto again = open(store->getBook(localId));
    QCOMPARE(child<QLineEdit>(again.get(), "lineEdit")->text(), QStringLiteral("新的书名"));
    QVERIFY(child<QRadioButton>(again.get(), "radioWomen")->isChecked());
    QCOMPARE(child<QComboBox>(again.get(), "comPrimaryWomen")->currentText(), QStringLiteral("Romance"));
    QCOMPARE(child<QComboBox>(again.get(), "comSubWomen")->currentText(), QStringLiteral("Historical"));
    QCOMPARE(child<QTextEdit>(again.get(), "textEdit")->toPlainText(), intro);
    QCOMPARE(again->localCover(), m_coverFolder + QStringLiteral("/2.png"));
    // Confirming without a change must find nothing to save. This fails if any value the dialog
    // compares was stored or loaded differently from what it shows.
    infoButton(again.get(), "btnConfirm")->click();
    QCOMPARE(again->result(), int(QDialog::Rejected));
}

// The database refuses the edit: the dialog says so and stays, the book
// keeps its place and its values.
void TestBookInfo::refusedEditMovesNothing()
{
    // A first book, so that the edited one is not at the front already and a wrong move would be
    // noticed.
    shelfBook(1, 101, 112);
    T_Book *book = shelfBook(1, 101, 112);
    // Created after the inserts. It aborts updates of the table, while reading the books still
    // works.
    QVERIFY(dbtest::exec(QStringLiteral("create trigger refuse_update before update on tb_book "
                                        "begin select raise(abort, 'refused'); end")));
    Widget_BookShelfList grid;
    grid.initData();
    const int row = CPublicManager::instance()->bookList.indexOf(book);
    QVERIFY(row > 0);
    bool stayed = false;
    QString told;
    // What the dialog shows is copied out while it is open, since it is closed by the time
    // showBookInfo returns. The cancel at the end is needed for that call to return.
    answerModal<Dialog_BookInfo>([&](Dialog_BookInfo *dialog) {
        typeName(dialog, QStringLiteral("refused"));
        infoButton(dialog, "btnConfirm")->click();
        stayed = dialog->isVisible();
        told = child<QLabel>(dialog, "labelError")->text();
        infoButton(dialog, "btnCancel")->click();
    });
    grid.showBookInfo(book->localId, row);
    QVERIFY(stayed);
    QCOMPARE(told, Dialog_BookInfo::tr("The book could not be saved. Please try again."));
    QCOMPARE(CPublicManager::instance()->bookList.indexOf(book), row);
    QCOMPARE(book->bookName, QStringLiteral("book"));
    QVERIFY(jobRows().isEmpty());
}

QUILLORY_TEST_MAIN(TestBookInfo)
#include "tst_bookinfo.moc"
