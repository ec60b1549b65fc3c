/*
 * Checks the in-memory store of shelf books, recycled books, memos and picture downloads by
 * filling its lists, calling it and comparing the records afterwards. The slots share one
 * CPublicManager, so init() empties the three lists and sets the author and the import flag before
 * each of them. Edits name their record by local id, a server reply by server id, and many checks
 * are about how the store gets from one to the other.
 */
#include "testmain.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QUrl>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_memo.h"

namespace {

constexpr int kAuthor = 7;

T_Book *newBook(int localId, int bookId, const QString &name)
{
    auto *book = new T_Book(localId, name);
    book->bookId = bookId;
    return book;
}

// The chapter's own book ids are not set, so getChapter() can find it only through the list of the
// book that holds it.
T_Chapter *newChapter(int localId, int chapterId, const QString &name)
{
    auto *chapter = new T_Chapter;
    chapter->localId = localId;
    chapter->chapterId = chapterId;
    chapter->name = name;
    chapter->status = 1;
    return chapter;
}

// Both times start at 10, far below any real clock value, so a test can tell a time that was left
// alone (still 10) from one stamped during the call.
T_Memo *newMemo(int localId, int memoId)
{
    auto *memo = new T_Memo;
    memo->localId = localId;
    memo->memoId = memoId;
    memo->color = QStringLiteral("#ffffff");
    memo->content = QStringLiteral("note");
    memo->updateTime = 10;
    memo->colorUpdateTime = 10;
    return memo;
}

T_Http_Custom bookHeader(int localBookId)
{
    T_Http_Custom custom;
    custom.localBookId = localBookId;
    return custom;
}

TC_Memo_Edit memoEdit(int localMemoId)
{
    TC_Memo_Edit request;
    request.custom.localMemoId = localMemoId;
    return request;
}

QList<int> localIds(const QList<T_Book *> &books)
{
    QList<int> ids;
    for (const T_Book *book : books)
        ids.append(book->localId);
    return ids;
}

}

Q_DECLARE_METATYPE(T_Download_Img *)

class TestPublicManager : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void constructionValues();
    void bookLookups();
    void addBook();
    void recycleAndRestore();
    void addChapter();
    void bookFlags();
    void memoLookupsAndLifetime();
    void memoColorAndContent();
    void memoLocation();
    void memoFromServer();
    void pictureReplies();

private:
    CPublicManager *store = CPublicManager::instance();
};

void TestPublicManager::initTestCase()
{
    qRegisterMetaType<T_Download_Img *>();
}

// Runs before each slot, the first included. qDeleteAll() frees the records but leaves their
// pointers in the list, so each clear() has to follow before the store looks at the list again.
// pendingImages is not emptied here: a slot that fills it must clear it.
void TestPublicManager::init()
{
    qDeleteAll(store->bookList);
    store->bookList.clear();
    qDeleteAll(store->recycledBookList);
    store->recycledBookList.clear();
    qDeleteAll(store->memoList);
    store->memoList.clear();
    store->authorInfo.uid = kAuthor;
    CUiManager::instance()->setImportFlag(false);
}

void TestPublicManager::constructionValues()
{
    QCOMPARE(store->clientStatistics.uvList.size(), 13);
    QCOMPARE(store->updateType, QStringLiteral("pc"));
    QCOMPARE(store->updateChannel, QStringLiteral("0"));
    QCOMPARE(store->updateVersion, 1);
    QVERIFY(store->imageManager);
    QVERIFY(store->pendingImages && store->pendingImages->isEmpty());
    QCOMPARE(store->jobData.jobId, 0);
    QVERIFY(CUiManager::exists());
}

void TestPublicManager::bookLookups()
{
    T_Book *shelf = newBook(1, 100, QStringLiteral("shelf"));
    T_Book *recycled = newBook(2, 200, QStringLiteral("bin"));
    auto *volume = new T_Volume;
    volume->localId = 5;
    shelf->volumes.append(volume);
    shelf->chapters.append(newChapter(10, 1000, QStringLiteral("live")));
    shelf->recycledChapters.append(newChapter(11, 1100, QStringLiteral("recycled")));
    recycled->chapters.append(newChapter(20, 2000, QStringLiteral("in a recycled book")));
    store->bookList.append(shelf);
    store->recycledBookList.append(recycled);

    // The names hide which id is meant: getBook() takes a local id, getRecycledBook() a server id.
    // Hence 1 finds the shelf book and 200 the recycled one, and each list's ids give null in the
    // other.
    QCOMPARE(store->getBook(1), shelf);
    QCOMPARE(store->getBook(2), nullptr);
    QCOMPARE(store->getBookByBookId(100), shelf);
    QCOMPARE(store->getBookByBookId(200), nullptr);
    QCOMPARE(store->getRecycledBook(200), recycled);
    QCOMPARE(store->getRecycledBook(100), nullptr);
    // Books not yet sent have the server id 0; no lookup by server id finds them.
    store->bookList.append(newBook(3, 0, QStringLiteral("unsent")));
    store->recycledBookList.append(newBook(4, 0, QStringLiteral("unsent, recycled")));
    QCOMPARE(store->getBookByBookId(0), nullptr);
    QCOMPARE(store->getRecycledBook(0), nullptr);
    QCOMPARE(store->getRecycledBookByLocalId(2), recycled);
    // getChapter() looks through a shelf book's live and recycled chapters alike, 10 and 11 here.
    // The book itself has to be on the shelf: chapter 20 exists, but its book 2 is recycled, so
    // the result is null.
    QCOMPARE(store->getChapter(1, 10)->name, QStringLiteral("live"));
    QCOMPARE(store->getChapter(1, 11)->name, QStringLiteral("recycled"));
    QCOMPARE(store->getChapter(2, 20), nullptr);
    QCOMPARE(store->getVolume(1, 5), volume);
    QCOMPARE(store->getVolume(1, 6), nullptr);
    QCOMPARE(store->getVolume(2, 5), nullptr);
}

void TestPublicManager::addBook()
{
    store->bookList.append(newBook(1, 100, QStringLiteral("older")));
    TC_Books_AddBook refused;
    refused.bookName = QStringLiteral("no id");
    QCOMPARE(store->addBook(refused), nullptr);
    QCOMPARE(store->bookList.size(), 1);

    TC_Books_AddBook request;
    request.custom.localBookId = 9;
    request.custom.bookId = 900;
    request.bookName = QStringLiteral("新书");
    request.createTime = 1700000000;
    request.isImport = true;
    request.cover = QStringLiteral("2");
    request.localCover = QStringLiteral("/covers/2.png");
    T_Book *book = store->addBook(request);
    QVERIFY(book);
    QCOMPARE(store->bookList.first(), book);
    QCOMPARE(book->localId, 9);
    QCOMPARE(book->bookId, 900);
    QCOMPARE(book->bookName, QStringLiteral("新书"));
    QCOMPARE(book->createTime, 1700000000);
    QCOMPARE(book->authorId, kAuthor);
    QVERIFY(book->importing);
    // A book just made has no chapters left to load, so it counts as loaded and addChapter() can
    // append to it at once.
    QVERIFY(book->chaptersLoaded);
    QCOMPARE(book->coverUrl, QStringLiteral("2"));
    QCOMPARE(book->localCover, QStringLiteral("/covers/2.png"));
}

void TestPublicManager::recycleAndRestore()
{
    for (int id : {1, 2, 3})
        store->bookList.append(newBook(id, id * 100, QString::number(id)));
    store->moveBookToRecycle(bookHeader(2));
    store->moveBookToRecycle(bookHeader(42));
    QCOMPARE(localIds(store->bookList), (QList<int>{1, 3}));
    QCOMPARE(localIds(store->recycledBookList), (QList<int>{2}));

    // A restored book comes back first, not at its old place.
    store->restoreBook(bookHeader(2));
    QCOMPARE(localIds(store->bookList), (QList<int>{2, 1, 3}));
    QVERIFY(store->recycledBookList.isEmpty());
    // Book 1 is on the shelf, not in the bin, so restoring it neither adds it twice nor moves it
    // to the front.
    store->restoreBook(bookHeader(1));
    QCOMPARE(localIds(store->bookList), (QList<int>{2, 1, 3}));

    store->moveBookToRecycle(bookHeader(3));
    // Deletion looks in the bin alone: id 1 belongs to a shelf book, which stays. The shelf reads
    // {2, 1} only because book 3 was recycled just before.
    store->deleteRecycledBook(bookHeader(1));
    QCOMPARE(localIds(store->bookList), (QList<int>{2, 1}));
    store->deleteRecycledBook(bookHeader(3));
    QVERIFY(store->recycledBookList.isEmpty());
}

// addChapter() acts on the book it is given and takes the chapter's data from the request. Null is
// returned without a book, but also for a book whose chapters are not loaded, so a caller cannot
// read null as a sign that nothing was changed.
void TestPublicManager::addChapter()
{
    TC_Chapter_Add request;
    request.custom.localBookId = 1;
    request.custom.bookId = 100;
    request.custom.localChapterId = 12;
    request.custom.localVolumeId = 3;
    request.custom.volumeId = 30;
    request.chapterName = QStringLiteral("第二章");
    request.updateTime = 1700000001;
    request.orderNum = 2;
    QCOMPARE(store->addChapter(nullptr, request), nullptr);

    // Chapters not loaded yet: the book counts the change, the chapter comes
    // with the book's chapters later.
    T_Book *unloaded = newBook(1, 100, QStringLiteral("unloaded"));
    store->bookList.append(unloaded);
    const qint64 before = serverNow();
    QCOMPARE(store->addChapter(unloaded, request), nullptr);
    QCOMPARE(unloaded->syncProgress, 1);
    QVERIFY(unloaded->updateTime >= before);
    QVERIFY(unloaded->chapters.isEmpty());

    // This book is never put on the shelf, so addChapter() has to work through the pointer alone,
    // and the slot deletes the book itself at the end because init() will not find it.
    T_Book *loaded = newBook(2, 200, QStringLiteral("loaded"));
    loaded->chaptersLoaded = true;
    loaded->chapters.append(newChapter(11, 1100, QStringLiteral("第一章")));
    T_Chapter *chapter = store->addChapter(loaded, request);
    QVERIFY(chapter);
    QCOMPARE(loaded->chapters.last(), chapter);
    QCOMPARE(loaded->syncProgress, 1);
    QCOMPARE(chapter->localId, 12);
    // The ids come from the request's header, not from the book passed in: that book has local id
    // 2 and server id 200, yet the chapter gets 1 and 100.
    QCOMPARE(chapter->localBookId, 1);
    QCOMPARE(chapter->bookId, 100);
    QCOMPARE(chapter->localVolumeId, 3);
    QCOMPARE(chapter->volumeId, 30);
    QCOMPARE(chapter->orderNum, 2);
    QCOMPARE(chapter->name, QStringLiteral("第二章"));
    QCOMPARE(chapter->createTime, 1700000001);
    QCOMPARE(chapter->status, 1);
    QVERIFY(chapter->content.isEmpty());
    delete loaded;
}

// Marking counts each call, so two calls give changeCount 2, and a null book is accepted.
// Resetting walks the shelf only: the recycled book keeps both its flags through it.
void TestPublicManager::bookFlags()
{
    T_Book *quiet = newBook(1, 100, QStringLiteral("quiet"));
    T_Book *recycled = newBook(2, 200, QStringLiteral("bin"));
    store->bookList.append(quiet);
    store->recycledBookList.append(recycled);
    store->markBookChanged(nullptr);
    store->markBookChanged(quiet);
    store->markBookChanged(quiet);
    QVERIFY(quiet->changed);
    QCOMPARE(quiet->changeCount, 2);

    // Another import's flag stays while no shelf book is importing.
    recycled->importing = true;
    recycled->changed = true;
    CUiManager::instance()->setImportFlag(true);
    store->resetBookFlags();
    QVERIFY(CUiManager::instance()->importFlag());
    QVERIFY(!quiet->changed);
    QCOMPARE(quiet->changeCount, 0);
    QVERIFY(recycled->importing);
    QVERIFY(recycled->changed);

    // One importing book on the shelf is enough for the reset to end the import: the book's flag
    // and the shared one go off together, and its counters fall from 4 and 6 to 0.
    T_Book *imported = newBook(3, 0, QStringLiteral("imported"));
    imported->importing = true;
    imported->syncProgress = 4;
    imported->changeCount = 6;
    store->bookList.append(imported);
    store->resetBookFlags();
    QVERIFY(!CUiManager::instance()->importFlag());
    QVERIFY(!imported->importing);
    QCOMPARE(imported->syncProgress, 0);
    QCOMPARE(imported->changeCount, 0);
    store->clearBookFlags(nullptr);
}

void TestPublicManager::memoLookupsAndLifetime()
{
    store->memoList.append(newMemo(1, 100));
    TC_Memo_Add refused;
    QCOMPARE(store->addMemo(refused), nullptr);
    QCOMPARE(store->memoList.size(), 1);

    TC_Memo_Add request;
    request.custom.localMemoId = 2;
    request.custom.memoId = 0;
    request.color = QStringLiteral("#ff0000");
    request.content = QStringLiteral("buy ink");
    request.updateTime = 1700000000;
    T_Memo *memo = store->addMemo(request);
    QVERIFY(memo);
    QCOMPARE(store->memoList.first(), memo);
    QCOMPARE(memo->color, QStringLiteral("#ff0000"));
    QCOMPARE(memo->content, QStringLiteral("buy ink"));
    QCOMPARE(memo->updateTime, 1700000000);
    QCOMPARE(memo->colorUpdateTime, 1700000000);
    QVERIFY(!memo->isHold);

    QCOMPARE(store->getMemo(2), memo);
    QCOMPARE(store->getMemoByMemoId(100), store->getMemo(1));
    QCOMPARE(store->indexOfMemo(1), 1);
    QCOMPARE(store->indexOfMemo(99), -1);

    TC_Memo_Del unknown;
    unknown.custom.localMemoId = 99;
    store->deleteMemo(unknown);
    TC_Memo_Del remove;
    remove.custom.localMemoId = 2;
    store->deleteMemo(remove);
    QCOMPARE(store->memoList.size(), 1);
    QCOMPARE(store->getMemo(2), nullptr);
}

// Colour and text edits differ in the times they set. A colour edit stamps updateTime and leaves
// colorUpdateTime at 10, whatever the field's name suggests; a text edit stamps both with the same
// value.
void TestPublicManager::memoColorAndContent()
{
    T_Memo *memo = newMemo(1, 100);
    store->memoList.append(memo);
    QCOMPARE(store->updateMemoColor(memoEdit(0)), nullptr);
    QCOMPARE(store->updateMemoColor(memoEdit(5)), nullptr);

    const qint64 before = serverNow();
    // An edit without a colour still finds and stamps the memo but keeps its #ffffff, so a field
    // left out means unchanged, not cleared.
    QCOMPARE(store->updateMemoColor(memoEdit(1)), memo);
    QCOMPARE(memo->color, QStringLiteral("#ffffff"));
    QVERIFY(memo->updateTime >= before);
    QCOMPARE(memo->colorUpdateTime, 10);

    TC_Memo_Edit color = memoEdit(1);
    color.color = QStringLiteral("#00ff00");
    store->updateMemoColor(color);
    QCOMPARE(memo->color, QStringLiteral("#00ff00"));
    QCOMPARE(memo->colorUpdateTime, 10);

    // A new text moves the memo to the top at the next load.
    TC_Memo_Edit text = memoEdit(1);
    text.content = QStringLiteral("new text");
    QCOMPARE(store->updateMemoContent(text), memo);
    QCOMPARE(memo->content, QStringLiteral("new text"));
    QVERIFY(memo->colorUpdateTime >= before);
    QCOMPARE(memo->colorUpdateTime, memo->updateTime);
    QCOMPARE(store->updateMemoContent(memoEdit(5)), nullptr);
}

void TestPublicManager::memoLocation()
{
    T_Book *book = newBook(1, 100, QStringLiteral("书"));
    book->chapters.append(newChapter(10, 1000, QStringLiteral("第一章")));
    store->bookList.append(book);
    T_Memo *memo = newMemo(1, 100);
    memo->width = 300;
    memo->height = 200;
    store->memoList.append(memo);

    // The request has only local ids. The store looks up book 1 and chapter 10 on the shelf and
    // fills in the names and the server ids 100 and 1000.
    TC_Memo_Edit pin = memoEdit(1);
    pin.localBookId = 1;
    pin.localChapterId = 10;
    pin.x = 12.5f;
    pin.y = 40.0f;
    pin.width = 10;
    QCOMPARE(store->updateMemoLocation(pin), memo);
    QVERIFY(memo->isHold);
    QCOMPARE(memo->bookName, QStringLiteral("书"));
    QCOMPARE(memo->bookId, 100);
    QCOMPARE(memo->chapterName, QStringLiteral("第一章"));
    QCOMPARE(memo->chapterId, 1000);
    QCOMPARE(memo->x, 12.5f);
    QCOMPARE(memo->y, 40.0f);
    // Size is not part of a location update: the request's width of 10 is ignored and 300 by 200
    // stays.
    QCOMPARE(memo->width, 300);
    QCOMPARE(memo->height, 200);

    // No chapter frees the memo whatever else the request says.
    TC_Memo_Edit release = pin;
    release.localChapterId = 0;
    QCOMPARE(store->updateMemoLocation(release), memo);
    QVERIFY(!memo->isHold);
    QCOMPARE((QList<int>{memo->bookId, memo->chapterId, memo->localBookId, memo->localChapterId}),
             (QList<int>{0, 0, 0, 0}));
    // QCOMPARE allows floats a small relative difference, but against 0 only exactly 0 passes, so
    // the coordinates must really be reset.
    QCOMPARE(memo->x, 0.0f);
    QCOMPARE(memo->y, 0.0f);
    QVERIFY(memo->bookName.isEmpty() && memo->chapterName.isEmpty());

    // A book that is not on the shelf leaves the names to a later load.
    TC_Memo_Edit elsewhere = pin;
    elsewhere.localBookId = 7;
    elsewhere.localChapterId = 70;
    store->updateMemoLocation(elsewhere);
    QVERIFY(memo->isHold);
    QCOMPARE(memo->localBookId, 7);
    QCOMPARE(memo->localChapterId, 70);
    QVERIFY(memo->bookName.isEmpty());
    QCOMPARE(store->updateMemoLocation(memoEdit(9)), nullptr);
}

// The opposite way from memoLocation(): a reply names memo, book and chapter by server id, and the
// store has to find the local ids. Colour, text and both times are copied from the reply, not
// stamped with the clock.
void TestPublicManager::memoFromServer()
{
    T_Book *book = newBook(1, 100, QStringLiteral("书"));
    book->recycledChapters.append(newChapter(11, 1100, QStringLiteral("回收")));
    store->bookList.append(book);
    T_Memo *memo = newMemo(1, 500);
    store->memoList.append(memo);

    TS_Memo_Detail unknown;
    unknown.memoId = 501;
    QCOMPARE(store->updateMemoFromServer(unknown), nullptr);

    // A reply without a memo id leaves the memo not yet sent as it is.
    T_Memo *unsent = newMemo(2, 0);
    store->memoList.prepend(unsent);
    TS_Memo_Detail withoutId;
    withoutId.color = QStringLiteral("#000000");
    withoutId.content = QStringLiteral("overwritten");
    withoutId.updateTime = 99;
    QCOMPARE(store->getMemoByMemoId(0), nullptr);
    QCOMPARE(store->updateMemoFromServer(withoutId), nullptr);
    QCOMPARE(unsent->color, QStringLiteral("#ffffff"));
    QCOMPARE(unsent->content, QStringLiteral("note"));
    QCOMPARE(unsent->updateTime, 10);

    TS_Memo_Detail elsewhere;
    elsewhere.memoId = 500;
    elsewhere.color = QStringLiteral("#123456");
    elsewhere.content = QStringLiteral("from the service");
    elsewhere.updateTime = 20;
    elsewhere.colorUpdateTime = 30;
    // Chapter 1100 exists but book 999 is not on the shelf, so the text is taken over and the
    // binding is not: the memo stays free and its bookId 0.
    elsewhere.bookId = 999;
    elsewhere.chapterId = 1100;
    QCOMPARE(store->updateMemoFromServer(elsewhere), memo);
    QCOMPARE(memo->color, QStringLiteral("#123456"));
    QCOMPARE(memo->content, QStringLiteral("from the service"));
    QCOMPARE(memo->updateTime, 20);
    QCOMPARE(memo->colorUpdateTime, 30);
    QVERIFY(!memo->isHold);
    QCOMPARE(memo->bookId, 0);

    // The chapter is found in the recycle bin too.
    TS_Memo_Detail bound = elsewhere;
    // Only the book id differs from the reply before. 100 leads to local book 1, 1100 to local
    // chapter 11, and both pairs end up in the memo with their names.
    bound.bookId = 100;
    store->updateMemoFromServer(bound);
    QVERIFY(memo->isHold);
    QCOMPARE((QList<int>{memo->bookId, memo->localBookId, memo->chapterId, memo->localChapterId}),
             (QList<int>{100, 1, 1100, 11}));
    QCOMPARE(memo->bookName, QStringLiteral("书"));
    QCOMPARE(memo->chapterName, QStringLiteral("回收"));
}

void TestPublicManager::pictureReplies()
{
    const QString path = TestEnvironment::instance().userDataRoot() + QStringLiteral("/picture.png");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("picture bytes");
    file.close();
    const QUrl url = QUrl::fromLocalFile(path);
    // The table gets the address of this stack object, so the entry must be gone before the slot
    // returns; init() would not remove it.
    T_Download_Img image;
    image.data = "head:";
    store->pendingImages->insert(url.toString(), &image);

    QSignalSpy finished(store, &CPublicManager::sig_downloadImgFinished);
    store->imageManager->get(QNetworkRequest(url));
    QVERIFY(finished.wait());
    // takeFirst() also empties the spy, which the count of 0 after the failed reply depends on.
    QCOMPARE(finished.takeFirst().at(0).value<T_Download_Img *>(), &image);
    QVERIFY(image.finished);
    QCOMPARE(image.data, QByteArray("head:picture bytes"));
    QVERIFY(store->pendingImages->contains(url.toString()));

    // An address nobody asked for is announced without a record.
    const QString other = TestEnvironment::instance().userDataRoot() + QStringLiteral("/other.png");
    QVERIFY(QFile::copy(path, other));
    store->imageManager->get(QNetworkRequest(QUrl::fromLocalFile(other)));
    QVERIFY(finished.wait());
    QCOMPARE(finished.takeFirst().at(0).value<T_Download_Img *>(), nullptr);

    // A failed reply is dropped without a signal.
    QNetworkReply *failed = store->imageManager->get(QNetworkRequest(QUrl::fromLocalFile(path + ".missing")));
    // With no signal to wait for, the reply's destruction marks the end of its handling. The slot
    // does not delete the reply, so the wait succeeds only if the store's side does.
    QSignalSpy failedDone(failed, &QObject::destroyed);
    QVERIFY(failedDone.wait());
    QCOMPARE(finished.count(), 0);
    store->pendingImages->clear();
}

QUILLORY_TEST_MAIN(TestPublicManager)
#include "tst_publicmanager.moc"
