/*
 * Drives one scenario end to end: sign in, make a book through its dialog, add, name and drag a
 * chapter in the directory page, then load everything again from the local database. initTestCase
 * has to put the service's address into the settings before the job manager is first used. The
 * scenario keeps local ids rather than pointers or rows, which is why they still find the same
 * book, volume and chapter after the reload. Requests recorded by the service are compared only
 * for the stretch that starts once the first chapter is shown.
 */
#include "testmain.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "../manager/syncauthorfixture.h"
#include "directorypagedriver.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "modalanswer.h"
#include "statefulwritingservice.h"
#include "testenvironment.h"
#include "ui/bookshelf/dialog_createbook.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "volume/cbookchaptermodel.h"
#include "volume/cbookchaptersortmodel.h"
#include "volume/cbookvolumecontroller.h"
#include "volume/cbookvolumemodel.h"

// The directory as a new author meets it: signed in against the local
// writing service, a book made on the shelf, its directory used with the
// mouse, and the program started again.

namespace {

const QString kPhone = QStringLiteral("13800000026");
// Narrows the recorded requests to chapter changes, so other traffic does not disturb the
// comparison. Both move paths are listed: a drag sent to the second one would appear as
// appMoveChapter and fail the test instead of going unseen.
const QStringList kChapterPaths{QStringLiteral("/chapter/addChapter"), QStringLiteral("/chapter/editChapter"),
                                QStringLiteral("/chapter/move"), QStringLiteral("/chapter/appMoveChapter")};

CBookVolumeController *controller()
{
    return CBookVolumeController::instance();
}

// Reads through the sort model, so the names come in the order displayed, not in the order of the
// book's own list. A volume without a model yields an empty list.
QStringList shownNames(int localVolumeId)
{
    QStringList names;
    const CBookChapterSortModel *chapters = controller()->volumeModel()->chapterSortModel(localVolumeId);
    for (int row = 0; chapters && row < chapters->rowCount(); ++row)
        names << chapters->index(row, 0).data(CBookChapterModel::ChapterNameRole).toString();
    return names;
}

// QVERIFY returns from this helper only: a failed save is recorded as a failure, but the caller
// carries on.
void writeCover(const QString &path)
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path));
}

}

using namespace directory;

class TestDirectoryService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void newAuthorWritesADirectory();

private:
    // Holds the service's state.db. Members are destroyed in reverse order, so the service goes
    // before the directory its file lies in.
    QTemporaryDir m_dir;
    std::unique_ptr<StatefulWritingService> m_service;
};

void TestDirectoryService::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_service.reset(new StatefulWritingService(m_dir.filePath(QStringLiteral("state.db"))));
    QVERIFY(m_service->isListening());
    scenario::useFastPasswords(*m_service);
    TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service->baseUrl());
    QVERIFY(COrvaneDb::instance()->init());
    CJobManager::instance();
    QVERIFY(scenario::createAuthor(*m_service, kPhone) > 0);
    const QString covers = appDirPath() + QStringLiteral("/data/cover");
    QVERIFY(QDir().mkpath(covers));
    writeCover(covers + QStringLiteral("/1.png"));
}

void TestDirectoryService::cleanupTestCase()
{
    // Unloaded first, while the page that displays the book still exists.
    controller()->loadBook(nullptr, nullptr);
    delete page();
}

void TestDirectoryService::newAuthorWritesADirectory()
{
    QVERIFY(scenario::signIn(kPhone));
    QVERIFY(CUiManager::instance()->showBookshelf());
    auto *shelf = qobject_cast<Widget_Bookshelf *>(CUiManager::instance()->currentWindow().data());
    QVERIFY(shelf);
    // The answer is prepared before createBook is called, because the dialog is modal and has to
    // be filled in and confirmed while that call is still running.
    answerModal<Dialog_CreateBook>([](Dialog_CreateBook *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(QStringLiteral("新书"));
        auto *covers = dialog->findChild<QListView *>(QStringLiteral("listView"));
        covers->setCurrentIndex(covers->model()->index(0, 0));
        dialog->findChild<QPushButton *>(QStringLiteral("btnConfirm"))->click();
    });
    shelf->getShelfContent()->bookList()->createBook();
    // bookId is checked only after the queue has been worked off.
    QVERIFY(scenario::drainQueue());
    QCOMPARE(CPublicManager::instance()->bookList.size(), 1);
    T_Book *book = CPublicManager::instance()->bookList.first();
    QVERIFY(book->bookId > 0);
    const int localBookId = book->localId;

    // The page in a window of its own, as the writing window holds it.
    page()->resize(300, 700);
    page()->show();
    QVERIFY(QTest::qWaitForWindowExposed(page()));
    // Fills book->chapters, which the next lines read with first(). A new book already has one
    // volume with one chapter.
    QVERIFY(CJobManager::instance()->chapterList(book));
    QCOMPARE(book->chapters.size(), 1);
    controller()->loadBook(book, book->chapters.first());
    QCOMPARE(controller()->volumeModel()->rowCount(), 1);
    const int volume = book->volumes.first()->localId;
    const QString firstName = book->chapters.first()->name;
    const int firstId = book->chapters.first()->localId;
    QTRY_VERIFY(item(QStringLiteral("chapter_%1").arg(firstId)));
    QCOMPARE(shownNames(volume), QStringList{firstName});
    // Baseline for the comparison below: requests made while the book and its first chapter were
    // created are left out.
    const int requestsBefore = m_service->requests().size();

    QQuickItem *create = item(QStringLiteral("createChapterButton"));
    QVERIFY(create);
    QTest::mouseClick(page(), Qt::LeftButton, {}, pointIn(create, create->height() / 2));
    QTRY_COMPARE(book->chapters.size(), 2);
    const int newId = controller()->currentChapter()->localId;
    QVERIFY(newId != firstId);
    QQuickItem *newRow = nullptr;
    QTRY_VERIFY((newRow = item(QStringLiteral("chapter_%1").arg(newId))));
    QQuickItem *editor = nullptr;
    QTRY_VERIFY((editor = findItem(newRow, QStringLiteral("chapterEditor"))));
    // The editor opens by itself on the new row. It must hold the focus before the text is set, or
    // moving the focus away would not end an edit.
    QTRY_VERIFY(editor->hasActiveFocus());
    editor->setProperty("text", QStringLiteral("楔子"));
    // Losing the focus commits the name; no Enter key is sent.
    item(QStringLiteral("toolbar"))->forceActiveFocus();
    QTRY_COMPARE(book->getChapter(newId)->name, QStringLiteral("楔子"));

    // Grabbed 20 below the top of the new row and dropped 8 below the top of the first one, so the
    // new chapter lands above it.
    dragTo(pointIn(newRow, 20), pointIn(item(QStringLiteral("chapter_%1").arg(firstId)), 8));
    const QStringList reordered{QStringLiteral("楔子"), firstName};
    QTRY_COMPARE(shownNames(volume), reordered);
    QVERIFY(scenario::drainQueue());

    QStringList sent;
    const QList<FakeRequest> requests = m_service->requests();
    for (int i = requestsBefore; i < requests.size(); ++i) {
        if (kChapterPaths.contains(requests.at(i).path))
            sent << requests.at(i).path.section('/', -1);
    }
    // Compares order and number too: one request each for the click, the name and the drag, with
    // no repeats.
    QCOMPARE(sent, (QStringList{"addChapter", "editChapter", "move"}));

    // Started again: the store is read back from the database.
    controller()->loadBook(nullptr, nullptr);
    QVERIFY(CBookJobManager::instance()->loadBooks());
    // Looked up again by local id, since the earlier pointer belongs to the state before the
    // reload.
    book = CPublicManager::instance()->getBook(localBookId);
    QVERIFY(book && CJobManager::instance()->chapterList(book));
    controller()->loadBook(book, book->getChapter(newId));
    QCOMPARE(shownNames(volume), reordered);
}

QUILLORY_TEST_MAIN(TestDirectoryService)

#include "tst_directoryservice.moc"
