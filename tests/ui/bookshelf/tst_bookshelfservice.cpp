/*
 * Drives the bookshelf as an author would, with the local writing service answering the network
 * requests and a real database below. Most tests empty the book tables, load them, build a shelf
 * or grid and act on it, then compare the tiles, the database and the service. Modal dialogs are
 * answered by functions arranged before the blocking call, and file choosers and the cropper are
 * replaced through static hooks. What the service does arrives later, so those results are polled
 * with a time limit. The slot init resets the faults, the import flag and the dialog's hooks, but
 * leaves the database to the tests.
 */
#include "testmain.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <optional>

#include <functional>
#include <memory>

#include "../../manager/bookjobfixture.h"
#include "../../manager/localauthor.h"
#include "../../remote/localservice_client.h"
#include "bookshelfwindow.h"
#include "common/helpers.h"
#include "manager/cjobmanager.h"
#include "manager/cqssmanager.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "screentext.h"
#include "remote/apirecords_books.h"
#include "statefulwritingservice.h"
#include "ui/bookshelf/bookshelf_book.h"
#include "ui/bookshelf/cbooklistdelegate.h"
#include "ui/bookshelf/cbooklistmodel.h"
#include "ui/bookshelf/dialog_bookimportrule.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/common/rzmessagebox.h"

// The bookshelf as a new author meets it, against the local writing service
// and a real database: the shelf, a new book with a system or a custom
// cover, deleting a book and starting an import.

using namespace bookjob;

namespace {
// The mouse moved over the grid's viewport to the point, without a button.
void moveMouse(QListView *view, const QPoint &at)
{
    // The event carries no button, which makes it a hover and not a drag. It is sent straight to
    // the viewport and handled before this returns, so the delegate and the tool tip can be
    // checked on the next line.
    QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
}

const QString kPhone = QStringLiteral("13800000002");
const QString kPassword = QStringLiteral("password-2");

void writeCover(const QString &path, const QColor &colour)
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(colour);
    // A failed check here returns from this helper alone: the test is marked as failed, but its
    // caller runs on.
    QVERIFY(image.save(path));
}

int insertOwnBook(qint64 uid)
{
    // The book is on the shelf (status 1), and its bookId of 0 says that it has no id from the
    // service yet.
    return insertRow(QStringLiteral("insert into tb_book(authorId,bookName,status,bookId,wordNum) "
                                    "values(%1,'book',1,0,1200)")
                         .arg(uid));
}

CBookListModel *gridModel(Widget_Bookshelf &window)
{
    return window.getShelfContent()->bookList()->model();
}

BookShelf_Book tile(Widget_Bookshelf &window, int row)
{
    // For the tile that adds a book the model gives an invalid value, which turns into a default
    // BookShelf_Book here; tests about that tile ask the model directly.
    return gridModel(window)->data(gridModel(window)->index(row)).value<BookShelf_Book>();
}
}

class TestBookshelfService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void shelfShowsTheBooksAndTheAddTile();
    void createWithSystemCover();
    void customCoverUploaded();
    void customCoverRefused();
    void onlyTheLastCropsUploadCounts();
    void bookNameShownAsTyped_data();
    void bookNameShownAsTyped();
    void hoverEndsWithTheMouse_data();
    void hoverEndsWithTheMouse();
    void deleteAsks_data();
    void deleteAsks();
    void createRefusedShowsAToast();
    void secondImportRefused();
    void unwrittenJobRowLeavesNoBook();

private:
    QString serviceText(const QString &path, const QString &query, const char *key);

    LocalAuthor m_author;
    // These references are shorthand for parts of m_author, which is declared before them and so
    // exists when they are bound. They see what signIn puts there later, because they refer to the
    // pointer and the strings themselves.
    QTemporaryDir &m_dir = m_author.dir;
    std::unique_ptr<StatefulWritingService> &m_service = m_author.service;
    QString &m_token = m_author.token;
    qint64 &m_uid = m_author.uid;
    QString m_coverFolder;
};

void TestBookshelfService::initTestCase()
{
    QVERIFY(m_author.signIn(kPhone, kPassword));
    // Rows are inserted with m_uid as their author, so the manager needs the same number to load
    // them.
    CPublicManager::instance()->authorInfo.uid = int(m_uid);
    CPublicManager::instance()->authorInfo.authorName = QStringLiteral("New Author");
    CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
    CQssManager::instance()->setQssStyle(STYLE_LIGHT, QStringLiteral(":/res/qss/light.qss"));
    CQssManager::instance()->applyStyle(STYLE_LIGHT);

    m_coverFolder = appDirPath() + QStringLiteral("/data/cover");
    QVERIFY(QDir().mkpath(m_coverFolder));
    writeCover(m_coverFolder + QStringLiteral("/1.png"), Qt::red);
    writeCover(m_coverFolder + QStringLiteral("/2.png"), Qt::blue);
    // This picture lies in the same folder but is not one of the covers to choose from: the cover
    // list is expected to have 2 entries, not 3.
    writeCover(m_coverFolder + QStringLiteral("/notebook.png"), Qt::black);
}

void TestBookshelfService::init()
{
    m_service->clearFaults();
    CUiManager::instance()->setImportFlag(false);
    // The hooks are static and would outlive the dialog of the test that set them, lambdas
    // included.
    Dialog_CreateBook::setFileChooser(nullptr);
    Dialog_CreateBook::setCropRunner(nullptr);
}

QString TestBookshelfService::serviceText(const QString &path, const QString &query, const char *key)
{
    // Asks the service over its own interface with the author's token, so the answer is what the
    // service stored and not what the program believes. A missing key, or a value that is not a
    // string, gives an empty text.
    LocalServiceClient client(m_service->baseUrl(), m_token);
    return client.get(path, query).object().value(QLatin1String(key)).toString();
}

void TestBookshelfService::shelfShowsTheBooksAndTheAddTile()
{
    QVERIFY(dbtest::clearBookTables());
    insertOwnBook(m_uid);
    const int counted = insertOwnBook(m_uid);
    // This chapter gives one of the two books 1200 words; the other has the number in its row but
    // no chapter.
    insertChapter(counted, insertVolume(counted, 0, 1), 0, 1, 1, 1200);
    QVERIFY(CBookJobManager::instance()->loadBooks());
    Widget_Bookshelf window;
    window.reloadBookList();
    window.show();
    QCOMPARE(window.nameLabel()->text(), QStringLiteral("New Author"));
    // Two books and the tile that adds one.
    QCOMPARE(gridModel(window)->rowCount(), 3);
    QCOMPARE(tile(window, 0).bookName, QStringLiteral("book"));
    // The sum is compared because the order of the two books does not matter. It is 1200 and not
    // 2400, since a count comes from the chapters and the number in the row is not used.
    QCOMPARE(tile(window, 0).wordCount + tile(window, 1).wordCount, 1200);
    QVERIFY(!gridModel(window)->data(gridModel(window)->index(2)).isValid());
    QCOMPARE(window.getShelfContent()->bookList()->coverModel()->rowCount(), 2);
}

void TestBookshelfService::createWithSystemCover()
{
    QVERIFY(dbtest::clearBookTables());
    QVERIFY(CBookJobManager::instance()->loadBooks());
    Widget_Bookshelf window;
    window.reloadBookList();
    window.show();
    // createBook below opens the dialog and returns when it is closed, so what the author does in
    // it has to be arranged first.
    answerModal<Dialog_CreateBook>([](Dialog_CreateBook *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("新书"));
        auto *covers = dialog->findChild<QListView *>(QStringLiteral("listView"));
        covers->setCurrentIndex(covers->model()->index(1, 0));
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    window.getShelfContent()->bookList()->createBook();

    QCOMPARE(dbtest::scalar(QStringLiteral("select bookName from tb_book")).toString(), QStringLiteral("新书"));
    // The local row exists as soon as createBook returns, with bookId 0; the service's id is
    // filled in later, once the service has accepted the book.
    QVERIFY(QTest::qWaitFor([] { return dbtest::scalar(QStringLiteral("select bookId from tb_book")).toInt() > 0; },
                            10000));
    const int bookId = dbtest::scalar(QStringLiteral("select bookId from tb_book")).toInt();
    const QString query = QStringLiteral("book_id=%1").arg(bookId);
    QCOMPARE(serviceText(QStringLiteral("/books/bookinfo"), query, "book_name"), QStringLiteral("新书"));
    // A system cover is stored as its number and not as a path. The second entry in the list is
    // 2.png, so "2" is expected, and after the reload it becomes the full path again.
    QCOMPARE(dbtest::scalar(QStringLiteral("select coverUrl from tb_book")).toString(), QStringLiteral("2"));

    // After a restart the shelf reads the book back from the database.
    QVERIFY(CBookJobManager::instance()->loadBooks());
    Widget_Bookshelf again;
    again.reloadBookList();
    QCOMPARE(gridModel(again)->rowCount(), 2);
    QCOMPARE(tile(again, 0).bookName, QStringLiteral("新书"));
    QCOMPARE(tile(again, 0).coverPath, m_coverFolder + QStringLiteral("/2.png"));
}

void TestBookshelfService::customCoverUploaded()
{
    const QString picture = m_dir.filePath(QStringLiteral("mine.png"));
    writeCover(picture, Qt::green);
    // The cropper hands the picture back uncut, so no crop dialog waits for input.
    Dialog_CreateBook::setCropRunner([](ImageClipDlg *, const QString &path) { return path; });
    Dialog_CreateBook dialog;
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Mine"));
    dialog.findChild<QPushButton *>(QStringLiteral("btnCustomCover"))->click();
    auto *save = dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"));
    dialog.useCustomPicture(picture);
    QCOMPARE(dialog.uploadState(), Dialog_CreateBook::Upload::Running);
    // Saving is blocked while the upload runs, because the book would have no cover address yet.
    QVERIFY(!save->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(dialog.uploadState(), Dialog_CreateBook::Upload::Done, 10000);
    QVERIFY(save->isEnabled());
    QVERIFY2(dialog.coverUrl().startsWith(m_service->baseUrl() + QStringLiteral("/files/")),
             qPrintable(dialog.coverUrl()));
    QCOMPARE(dialog.coverPath(), appDataPath() + QStringLiteral("/data/bookImg/mine.png"));
    QVERIFY(QFile::exists(dialog.coverPath()));
    const QString uploaded = dialog.coverUrl();
    // The signal is shared by the whole program, so a dialog also hears the results of uploads it
    // did not start. Such a result must not replace its own address.
    emit COrvaneHttp::instance()->uploadFileResult(true, 0, QStringLiteral("http://elsewhere/head.png"));
    QCOMPARE(dialog.coverUrl(), uploaded);
    dialog.findChild<QPushButton *>(QStringLiteral("btnSysCover"))->click();
    // On the system page the custom address is hidden but not forgotten: going back to the custom
    // page brings it up again without another upload.
    QCOMPARE(dialog.coverUrl(), QString());
    dialog.findChild<QPushButton *>(QStringLiteral("btnCustomCover"))->click();
    QCOMPARE(dialog.coverUrl(), uploaded);

    // A second crop takes the place of the first at once, its address when
    // its own upload answers.
    const QString second = m_dir.filePath(QStringLiteral("second.png"));
    writeCover(second, Qt::cyan);
    dialog.useCustomPicture(second);
    QCOMPARE(dialog.coverPath(), appDataPath() + QStringLiteral("/data/bookImg/second.png"));
    QVERIFY(!save->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(dialog.uploadState(), Dialog_CreateBook::Upload::Done, 10000);
    // The address is known to be new only now; until the upload is done, the path already belongs
    // to the second picture.
    QVERIFY(dialog.coverUrl() != uploaded);
}

void TestBookshelfService::customCoverRefused()
{
    const QString picture = m_dir.filePath(QStringLiteral("refused.png"));
    writeCover(picture, Qt::yellow);
    ServiceFault refuse;
    refuse.kind = ServiceFault::Kind::Code;
    refuse.code = 500;
    // The service refuses uploads from here until clearFaults is called further down, where the
    // same picture is tried again.
    m_service->setFault(QStringLiteral("/file/upload"), refuse);
    Dialog_CreateBook::setCropRunner([](ImageClipDlg *, const QString &path) { return path; });
    Dialog_CreateBook dialog;
    // The dialog has to be shown, since isVisible on the error label is false as long as its
    // window is hidden.
    dialog.show();
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Refused"));
    dialog.findChild<QPushButton *>(QStringLiteral("btnCustomCover"))->click();
    auto *save = dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"));
    auto *error = dialog.findChild<QLabel *>(QStringLiteral("labelUploadError"));
    dialog.useCustomPicture(picture);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.uploadState(), Dialog_CreateBook::Upload::Failed, 10000);
    QVERIFY(error->isVisible());
    QVERIFY(!save->isEnabled());
    QCOMPARE(dialog.coverUrl(), QString());

    dialog.findChild<QPushButton *>(QStringLiteral("btnSysCover"))->click();
    // A failed upload blocks saving on the custom page alone; with a system cover the book can
    // still be saved.
    QVERIFY(save->isEnabled());
    dialog.findChild<QPushButton *>(QStringLiteral("btnCustomCover"))->click();
    QVERIFY(!save->isEnabled());
    m_service->clearFaults();
    dialog.useCustomPicture(picture);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.uploadState(), Dialog_CreateBook::Upload::Done, 10000);
    QVERIFY(save->isEnabled());
    QVERIFY(!error->isVisible());
}

// The first crop's upload answers late, after the second crop's: only the
// answer to the last crop counts.
void TestBookshelfService::onlyTheLastCropsUploadCounts()
{
    const QString first = m_dir.filePath(QStringLiteral("earlier.png"));
    const QString second = m_dir.filePath(QStringLiteral("later.png"));
    writeCover(first, Qt::magenta);
    writeCover(second, Qt::darkGreen);
    const QString lateUrl = m_service->baseUrl() + QStringLiteral("/files/late.png");
    // The counter is shared with the reply function that the service keeps, and it is atomic so
    // that the function may count on another thread than the one that reads it here.
    auto uploads = std::make_shared<std::atomic_int>(0);
    m_service->setComputedReply(QStringLiteral("/file/upload"), [uploads, lateUrl](const FakeRequest &) {
        std::optional<FakeReply> reply;
        // The first request is answered after three seconds with an address of the test's own. For
        // later ones the empty optional leaves the answer to the service, which replies at once.
        if (uploads->fetch_add(1) == 0)
            reply = FakeReply::envelope(200, QJsonObject{{QStringLiteral("url"), lateUrl}}).withDelay(3000);
        return reply;
    });
    Dialog_CreateBook::setCropRunner([](ImageClipDlg *, const QString &path) { return path; });
    Dialog_CreateBook dialog;
    dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Two crops"));
    dialog.findChild<QPushButton *>(QStringLiteral("btnCustomCover"))->click();
    QSignalSpy answers(COrvaneHttp::instance(), &COrvaneHttp::uploadFileResult);

    dialog.useCustomPicture(first);
    // The second crop waits until the first upload has arrived; otherwise the second request might
    // come first and get the slow answer.
    QTRY_COMPARE_WITH_TIMEOUT(uploads->load(), 1, 10000);
    dialog.useCustomPicture(second);
    QTRY_COMPARE_WITH_TIMEOUT(answers.count(), 2, 20000);
    m_service->setComputedReply(QStringLiteral("/file/upload"), nullptr);

    // The answers come in reverse order: index 0 is the second crop's, index 1 the late one of the
    // first. Argument 2 of the signal is the address. Without this check the test could pass
    // although nothing had been late.
    QCOMPARE(answers.at(1).at(2).toString(), lateUrl);
    QCOMPARE(dialog.uploadState(), Dialog_CreateBook::Upload::Done);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("btnConfirm"))->isEnabled());
    QCOMPARE(dialog.coverUrl(), answers.at(0).at(2).toString());
    QVERIFY(dialog.coverUrl() != lateUrl);
    QCOMPARE(dialog.coverPath(), appDataPath() + QStringLiteral("/data/bookImg/later.png"));
}

void TestBookshelfService::bookNameShownAsTyped_data()
{
    QTest::addColumn<QString>("name");
    // Each name would look different if it were taken for markup: the tags would vanish, and "a
    // &amp; b" would be shown as "a & b". None holds a single quote, because the test puts the
    // name into an SQL string.
    QTest::newRow("a heading") << QStringLiteral("<h1>BIG</h1>");
    QTest::newRow("markup and an ampersand") << QStringLiteral("Tom & <b>Jerry</b>");
    QTest::newRow("an entity") << QStringLiteral("a &amp; b");
}

void TestBookshelfService::hoverEndsWithTheMouse_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("the mouse leaves the grid") << false;
    QTest::newRow("the grid is hidden under it") << true;
}

// A tile lit by the mouse goes dark when the mouse leaves the grid, or when
// the bookshelf goes away under it (a book opened): coming back, no tile is
// lit that the mouse is not over.
void TestBookshelfService::hoverEndsWithTheMouse()
{
    QFETCH(bool, hidden);
    QVERIFY(dbtest::clearBookTables());
    insertOwnBook(m_uid);
    QVERIFY(CBookJobManager::instance()->loadBooks());
    Widget_BookShelfList grid;
    grid.initData();
    grid.resize(900, 600);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    auto *view = grid.findChild<QListView *>();
    auto *delegate = qobject_cast<CBookListDelegate *>(view->itemDelegate());
    // The point is the middle of the tile's hit area and not of the whole grid cell, so the tile
    // is sure to light up; the check below confirms it before the mouse goes away.
    moveMouse(view, delegate->hitArea(view->visualRect(grid.model()->index(0))).center());
    QCOMPARE(delegate->hoverRow(), 0);
    if (hidden) {
        // No leave event is sent in this case: hiding the grid has to clear the lit tile by
        // itself. In both cases -1 means that no tile is lit.
        grid.hide();
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view->viewport(), &leave);
    }
    QCOMPARE(delegate->hoverRow(), -1);
}

// A book's name is the author's text: the tile's tool tip and the delete
// question show its characters, never markup made from it.
void TestBookshelfService::bookNameShownAsTyped()
{
    QFETCH(QString, name);
    QVERIFY(dbtest::clearBookTables());
    const int localId = insertOwnBook(m_uid);
    // The table holds this one book, so the update needs no condition.
    QVERIFY(dbtest::exec(QStringLiteral("update tb_book set bookName = '%1'").arg(name)));
    QVERIFY(CBookJobManager::instance()->loadBooks());
    Widget_BookShelfList grid;
    grid.initData();
    grid.resize(900, 600);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    auto *view = grid.findChild<QListView *>();
    auto *delegate = qobject_cast<CBookListDelegate *>(view->itemDelegate());
    const QRect cover = delegate->hitArea(view->visualRect(grid.model()->index(0)));
    // The mouse comes straight onto the first tile's title, then over the
    // cover and back to the title below it.
    const QPoint title(cover.left() + 5, cover.bottom() + 20);
    moveMouse(view, title);
    QCOMPARE(screenText(view->toolTip()), name);
    moveMouse(view, cover.center());
    // Over the cover the tool tip must go away, so that the last step shows it coming back and not
    // merely staying.
    QVERIFY(view->toolTip().isEmpty());
    moveMouse(view, title);
    QCOMPARE(screenText(view->toolTip()), name);

    QString asked;
    answerModal<RzMessageBox>([&](RzMessageBox *box) {
        asked = screenText(box->textLabel());
        clickAnswer(box, QStringLiteral("Cancel"));
    });
    // The box takes its name from this argument, so the characters pass through the question
    // unchanged or the comparison fails.
    grid.deleteBook(localId, name, 0);
    QCOMPARE(asked, QStringLiteral("Are you sure to delete %1?").arg(name));
}

void TestBookshelfService::deleteAsks_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("status");
    // Whatever is not an OK leaves the book on the shelf with status 1; OK moves it to the bin,
    // status 0, and keeps its row.
    QTest::newRow("Cancel") << "Cancel" << 1;
    QTest::newRow("closed") << "close" << 1;
    QTest::newRow("OK") << "OK" << 0;
}

void TestBookshelfService::deleteAsks()
{
    QFETCH(QString, answer);
    QFETCH(int, status);
    QVERIFY(dbtest::clearBookTables());
    const int localId = insertOwnBook(m_uid);
    QVERIFY(CBookJobManager::instance()->loadBooks());
    Widget_BookShelfList grid;
    grid.initData();
    QString asked;
    answerModal<RzMessageBox>([&](RzMessageBox *box) {
        asked = box->textLabel()->text();
        clickAnswer(box, answer);
    });
    grid.deleteBook(localId, QStringLiteral("book"), 0);
    QCOMPARE(asked, QStringLiteral("Are you sure to delete book?"));
    QCOMPARE(dbtest::scalar(QStringLiteral("select status from tb_book")).toInt(), status);
}

void TestBookshelfService::createRefusedShowsAToast()
{
    // Without an author the book cannot be added. The uid is put back right after the attempt and
    // before the checks, as a failed check would return and leave the later tests without an
    // author.
    CPublicManager::instance()->authorInfo.uid = 0;
    Widget_BookShelfList grid;
    grid.initData();
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    answerModal<Dialog_CreateBook>([](Dialog_CreateBook *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Nobody's"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    grid.createBook();
    CPublicManager::instance()->authorInfo.uid = int(m_uid);
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.first().at(0).toString(), QStringLiteral("Failed to add book"));
    QCOMPARE(tips.first().at(1).toInt(), 0);
}

void TestBookshelfService::secondImportRefused()
{
    CUiManager::instance()->setImportFlag(true);
    int asked = 0;
    // The chooser counts how often it is asked. It refers to a local variable, so it must be taken
    // out again before the test ends.
    Widget_BookShelfList::setImportFileChooser([&] {
        ++asked;
        return QString();
    });
    Widget_BookShelfList grid;
    QSignalSpy tips(CUiManager::instance(), &CUiManager::sig_tipsShown);
    grid.importBook();
    // While an import is running the author is told so, and neither the rules nor the file chooser
    // appear.
    QCOMPARE(asked, 0);
    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.first().at(0).toString(), QStringLiteral("importing book"));
    CUiManager::instance()->setImportFlag(false);
    // With the flag cleared the rules come first, and the file chooser is asked once they are
    // confirmed.
    answerModal<Dialog_BookImportRule>([](Dialog_BookImportRule *notice) {
        notice->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    grid.importBook();
    QCOMPARE(asked, 1);
    Widget_BookShelfList::setImportFileChooser(nullptr);
}

// The book's job row cannot be written: the shelf, the memory and the
// database hold nothing of the book, and the author is told.
void TestBookshelfService::unwrittenJobRowLeavesNoBook()
{
    QVERIFY(dbtest::clearBookTables());
    QVERIFY(CBookJobManager::instance()->loadBooks());
    CUiManager *ui = CUiManager::instance();
    Widget_Bookshelf *window = showBookshelfWindow();
    QVERIFY(window);
    // Job rows are refused after the window is up and accepted again before the checks, so the
    // refusal meets the creation alone and cannot spill into the next test.
    QVERIFY(refuseJobRows(true));
    QSignalSpy tips(ui, &CUiManager::sig_tipsShown);
    answerModal<Dialog_CreateBook>([](Dialog_CreateBook *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("Unsent"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    window->getShelfContent()->bookList()->createBook();
    QVERIFY(refuseJobRows(false));

    QCOMPARE(tips.count(), 1);
    QCOMPARE(tips.first().at(0).toString(), QStringLiteral("Failed to add book"));
    // The one row left is the tile that adds a book, so the new book's tile is not on the shelf.
    // The book row must be undone too, or a later load would bring back a book the service never
    // hears of.
    QCOMPARE(gridModel(*window)->rowCount(), 1);
    QVERIFY(CPublicManager::instance()->bookList.isEmpty());
    QCOMPARE(dbtest::scalar(QStringLiteral("select count(*) from tb_book")).toInt(), 0);
    QVERIFY(jobRows().isEmpty());
    ui->showLoginWindow();
}

QUILLORY_TEST_MAIN(TestBookshelfService)
#include "tst_bookshelfservice.moc"
