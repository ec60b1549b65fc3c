/*
 * Carries out the changes to a book's directory: making, renaming, recycling and restoring its
 * volumes and chapters. An action fills a request with ids, a job type and the current time, hands
 * it to the job facade or, for a new volume, to the book job manager, and then brings the
 * directory models and the open chapter into line with the records. Where success matters, the
 * result is read back from the record or the request after the call, so model updates have to stay
 * behind it. The models live only as long as the page, so hasModels or isShown is asked before
 * they are touched, and asked again inside the timers.
 */
#include "volume/cbookvolumecontroller.h"

#include <QDebug>
#include <QTimer>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cbookjobmanager.h"
#include "manager/cjobmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_chapters.h"
#include "remote/apirecords_volumes.h"
#include "ui/common/rzmessagebox.h"
#include "volume/cbookchaptermodel.h"
#include "volume/cbookchaptersortmodel.h"
#include "volume/cbookvolumemodel.h"

namespace {
constexpr int kToastMs = 1000;
constexpr int kVolumeEditorMs = 10;
constexpr int kChapterEditorMs = 100;

// The first of the highest order number wins.
template <typename Item, typename Accept>
const Item *highestBy(const QList<Item *> &items, Accept accept)
{
    const Item *highest = nullptr;
    for (const Item *item : items) {
        // The strict comparison keeps the earlier of two equal items: with orders 3, 5 and 5 the
        // first 5 stays. With no accepted item the result is null, which the callers have to
        // handle.
        if (accept(*item) && (!highest || item->orderNum > highest->orderNum))
            highest = item;
    }
    return highest;
}

const T_Volume *highestLiveVolume(const T_Book &book)
{
    // Status 0 means the volume is in the bin, so its name does not serve as the model for the
    // next one.
    return highestBy(book.volumes, [](const T_Volume &volume) { return volume.status != 0; });
}

// Deleted volumes keep their numbers, so a new one never repeats them.
int nextVolumeOrder(const T_Book &book)
{
    const T_Volume *highest = highestBy(book.volumes, [](const T_Volume &) { return true; });
    // Live volumes 1 and 2 with a deleted 3 give 4; a book with no volumes starts at 1.
    return highest ? highest->orderNum + 1 : 1;
}

// Recycled chapters keep their numbers as well.
int nextChapterOrder(const T_Book &book, int localVolumeId)
{
    const auto inVolume = [localVolumeId](const T_Chapter &chapter) { return chapter.localVolumeId == localVolumeId; };
    const T_Chapter *live = highestBy(book.chapters, inVolume);
    const T_Chapter *recycled = highestBy(book.recycledChapters, inVolume);
    // A volume with live chapters up to 4 and a recycled chapter 6 gets 7 next. When both searches
    // find nothing, the zeros make the first chapter number 1.
    return qMax(live ? live->orderNum : 0, recycled ? recycled->orderNum : 0) + 1;
}

// Status 0 asks for the move into the bin and 1 for the way back, the same values the chapter's
// own status is checked against once the job has run.
TC_Chapter_Recycle recycleRequest(const T_Chapter &chapter, int status)
{
    TC_Chapter_Recycle request;
    request.custom.localBookId = chapter.localBookId;
    request.custom.localChapterId = chapter.localId;
    request.custom.localVolumeId = chapter.localVolumeId;
    request.custom.jobType = WriteJob_ChapterRecycle;
    request.updateTime = int(serverNow());
    request.status = status;
    return request;
}

// type 0 into the bin, 1 back.
TC_Volume_Delete volumeBinRequest(const T_Book &book, const T_Volume &volume, int type)
{
    TC_Volume_Delete request;
    request.custom.localBookId = book.localId;
    request.custom.bookId = book.bookId;
    request.custom.localVolumeId = volume.localId;
    request.custom.volumeId = volume.volumeId;
    request.custom.jobType = WriteJob_VolumeDelete;
    request.type = type;
    request.updateTime = int(serverNow());
    return request;
}

bool confirmed(const QString &title, const QString &text, const QString &confirm)
{
    // Only the result 0, taken as the first button, counts as consent. Any other answer leaves the
    // records alone.
    return RzMessageBox::question(nullptr, title, text, confirm, CBookVolumeController::tr("Cancel"), 0) == 0;
}
}

// Name and number come from different volumes: with live volumes 1 and 2 and a deleted 3, the name
// follows on from volume 2 while the order number becomes 4. The two lookups must stay apart, or a
// deleted volume would influence the naming.
T_Volume *CBookVolumeController::createVolume(T_Book *book, bool fromReplay)
{
    if (!book)
        return nullptr;
    const T_Volume *highest = highestLiveVolume(*book);
    const QString previous = highest ? highest->volumeName : QString();
    const int orderNum = nextVolumeOrder(*book);
    qDebug() << "createVolume" << orderNum << previous;
    TC_Volume_Add request(book->localId, book->bookId, -1, orderNum, int(serverNow()), nextVolumeName(previous));
    request.custom.jobType = WriteJob_VolumeAdd;
    request.custom.synFlag = fromReplay ? 1 : 0;
    // The book job manager's own path: a new book's first volume is made
    // before the facade may exist.
    if (!CBookJobManager::instance()->volume_add(request)) {
        m_ui->showErrorTips(tr("create volume failure"), kToastMs);
        return nullptr;
    }
    // The new record is found by the local id the request holds after the call. For a book the
    // directory does not show, the volume is still returned, but the model, the name editor and
    // the signal are left out.
    T_Volume *volume = book->getVolume(request.custom.localVolumeId);
    if (!volume || !isShown(book))
        return volume;
    m_volumeModel->appendVolume(*volume);
    editVolumeLater(volume->localId);
    emit sigVolumeAdd(m_book->orderType);
    return volume;
}

T_Chapter *CBookVolumeController::createChapter(T_Book *book, int localVolumeId, bool show)
{
    if (!hasModels() || !book)
        return nullptr;
    // The id is settled once here, because the name, the order number, the request and the chapter
    // model below must all refer to the same volume.
    const int volumeId = localVolumeId == -1 ? m_volumeModel->currentVolume().localId : localVolumeId;
    // The name continues from the highest live chapter, while the order number also counts the
    // recycled ones.
    const T_Chapter *highest = highestBy(
        book->chapters, [volumeId](const T_Chapter &chapter) { return chapter.localVolumeId == volumeId; });
    const int orderNum = nextChapterOrder(*book, volumeId);

    TC_Chapter_Add request;
    request.custom.localBookId = book->localId;
    request.custom.bookId = book->bookId;
    request.custom.localVolumeId = volumeId;
    request.custom.volumeId = book->serverVolumeIdOf(volumeId);
    request.custom.jobType = WriteJob_ChapterAdd;
    request.chapterName = nextChapterName(highest ? highest->name : QString());
    request.updateTime = int(serverNow());
    request.orderNum = orderNum;
    jobs()->chapter_create(request);

    CBookChapterModel *chapters = m_volumeModel->chapterModel(volumeId);
    // The facade reports the new chapter through the request's local id; a value of 0 or less
    // means that there is none.
    T_Chapter *chapter = request.custom.localChapterId > 0 ? book->getChapter(request.custom.localChapterId) : nullptr;
    if (!chapters || !chapter)
        return nullptr;
    chapters->appendRow(T_ChapterRow(*chapter, volumeId));
    // The row has just been appended, so it is the last one and its index is the row count less
    // one. If the chapter is already the current one after this selection, the opening, the name
    // editor and the expanding below are skipped.
    m_volumeModel->selectChapter(volumeId, chapters->rowCount() - 1);
    if (m_currentChapter == chapter)
        return chapter;
    m_currentChapter = chapter;
    if (show) {
        m_ui->showCreationChapter(book, chapter);
        jobs()->book_setLastEditChapter(book->localId, chapter->localId);
    }
    editChapterLater(volumeId, chapter->localId);
    m_volumeModel->setExpand(volumeId, true);
    return chapter;
}

// The editor opens on the item the timer was started for, found again by
// its id: by then its row position may belong to another item.
void CBookVolumeController::editVolumeLater(int localVolumeId)
{
    // The page may be gone when the timer fires, so the models are checked again then. With this
    // as the timer's context, the call is dropped if the controller is destroyed first.
    QTimer::singleShot(kVolumeEditorMs, this, [this, localVolumeId] {
        if (hasModels())
            m_volumeModel->setEditing(m_volumeModel->rowOf(localVolumeId), true);
    });
}

void CBookVolumeController::editChapterLater(int localVolumeId, int localChapterId)
{
    QTimer::singleShot(kChapterEditorMs, this, [this, localVolumeId, localChapterId] {
        CBookChapterModel *chapters = hasModels() ? m_volumeModel->chapterModel(localVolumeId) : nullptr;
        if (chapters)
            chapters->setEditing(chapters->rowOf(localChapterId), true);
    });
}

void CBookVolumeController::createNewVolume()
{
    if (hasModels())
        createVolume(m_book, false);
}

void CBookVolumeController::createNewChapter()
{
    if (hasModels())
        createChapter(m_book, -1, true);
}

void CBookVolumeController::editVolume(int index, bool edit)
{
    // Starting or ending an edit discards the text kept from an earlier one, so that a later
    // refresh cannot apply it to a name the author is no longer editing.
    m_typedName = TypedName();
    // The index is a row of the page, which sorts its rows, so it is converted to the model's row
    // first.
    if (hasModels())
        m_volumeModel->setEditing(volumeModelRow(index), edit);
}

void CBookVolumeController::editChapter(int localVolumeId, int index, bool edit)
{
    m_typedName = TypedName();
    CBookChapterModel *chapters = hasModels() ? m_volumeModel->chapterModel(localVolumeId) : nullptr;
    if (chapters)
        chapters->setEditing(chapterModelRow(localVolumeId, index), edit);
}

void CBookVolumeController::changeVolumeName(int index, const QString &name)
{
    // No job is started here, unlike for a chapter: the new name goes to the model's renameRow
    // alone.
    if (hasModels())
        m_volumeModel->renameRow(volumeModelRow(index), name);
}

void CBookVolumeController::changeChapterName(int localVolumeId, int localChapterId, int index, const QString &name)
{
    CBookChapterModel *chapters = hasModels() ? m_volumeModel->chapterModel(localVolumeId) : nullptr;
    if (chapters)
        renameChapter(chapters, chapterModelRow(localVolumeId, index), localChapterId, name);
}

void CBookVolumeController::keepTypedName(int localVolumeId, int localChapterId, const QString &text)
{
    // One typed name is held at a time, and each call replaces the one before.
    m_typedName = {localVolumeId, localChapterId, text};
}

// A volume the page shows read-only (its rows cannot be renamed either)
// carries this book id.
constexpr int kReadOnlyVolumeBookId = -1024;

// Applies a kept name to the refreshed models. The item is looked up by its ids, since its row may
// have changed, and a name equal to the stored one is skipped so that no needless rename is made.
// Text typed for chapter 7 of volume 2, for example, is dropped when volume 2's model has no row
// for chapter 7 any more.
void CBookVolumeController::takeTypedName(const TypedName &typed)
{
    const T_Volume *volume = m_book ? m_book->getVolume(typed.localVolumeId) : nullptr;
    if (typed.text.isEmpty() || !volume || volume->bookId == kReadOnlyVolumeBookId)
        return;
    if (typed.localChapterId == 0) {
        const int row = m_volumeModel->rowOf(typed.localVolumeId);
        if (row >= 0 && volume->volumeName != typed.text)
            m_volumeModel->renameRow(row, typed.text);
        return;
    }
    CBookChapterModel *chapters = m_volumeModel->chapterModel(typed.localVolumeId);
    const int row = chapters ? chapters->rowOf(typed.localChapterId) : -1;
    const T_Chapter *chapter = m_book->getChapter(typed.localChapterId);
    if (row >= 0 && chapter && chapter->name != typed.text)
        renameChapter(chapters, row, typed.localChapterId, typed.text);
}

// The row tells the model what to rename and the id tells the job, so both must mean the same
// chapter. The row must be one of the model, not of the page.
void CBookVolumeController::renameChapter(CBookChapterModel *chapters, int row, int localChapterId,
                                          const QString &name)
{
    if (!m_book)
        return;
    chapters->renameRow(row, name);
    TC_Chapter_Edit_Name request;
    request.custom.localBookId = m_book->localId;
    request.custom.localChapterId = localChapterId;
    request.custom.jobType = WriteJob_ChapterRename;
    request.chapterName = name;
    request.updateTime = int(serverNow());
    jobs()->chapter_rename(request);
}

void CBookVolumeController::deleteChapter(int localVolumeId, int localChapterId)
{
    if (!confirmed(tr("Delete Chapter"), tr("delete chapter?"), tr("OK")))
        return;
    recycleChapter(localVolumeId, localChapterId);
}

void CBookVolumeController::deleteVolume(int localVolumeId)
{
    // The second argument of this OK is a disambiguation for translators, so it can be worded
    // differently from the one for chapters.
    if (!confirmed(tr("Delete Volume"), tr("delete volume?"), tr("OK", "volume")))
        return;
    recycleVolume(localVolumeId);
}

void CBookVolumeController::recycleChapter(int localVolumeId, int localChapterId)
{
    T_Chapter *chapter = m_book ? m_book->getChapter(localChapterId) : nullptr;
    if (!chapter)
        return;
    // The copy keeps the volume id and order number from before the job, which the search for a
    // successor compares against.
    const T_Chapter deleted = *chapter;
    TC_Chapter_Recycle request = recycleRequest(deleted, 0);
    jobs()->chapter_recycle(request);
    // The directory follows only a move the database holds.
    if (chapter->status != 0) {
        m_ui->showErrorTips(tr("The chapter could not be moved to the recycle bin."), 2000);
        return;
    }
    // The chapter may be open in the editor, current in the directory, or both; either is reason
    // enough to move on. This happens before the row is removed, so a successor is already
    // selected when the row goes.
    const bool edited = m_ui->currentChapter() == chapter;
    if (edited || (m_currentChapter && m_currentChapter->localId == deleted.localId))
        reopenAfterRecycle(deleted);
    if (hasModels()) {
        if (CBookChapterModel *chapters = m_volumeModel->chapterModel(localVolumeId))
            chapters->removeRow(deleted.localId);
    }
}

// The editor takes the next chapter of the volume, else its last one, else
// none.
void CBookVolumeController::reopenAfterRecycle(const T_Chapter &deleted)
{
    // With orders 1, 2 and 5 left after deleting 4, chapter 5 is next; after deleting 6 nothing is
    // higher, so 5 is taken as the greatest. The search counts on the recycled chapter having left
    // the book's chapter list, otherwise it could be chosen as its own successor. In an emptied
    // volume both stay null and the editor is shown no chapter.
    T_Chapter *next = nullptr;
    T_Chapter *greatest = nullptr;
    for (T_Chapter *chapter : qAsConst(m_book->chapters)) {
        if (chapter->localVolumeId != deleted.localVolumeId)
            continue;
        if (chapter->orderNum > deleted.orderNum && (!next || chapter->orderNum < next->orderNum))
            next = chapter;
        if (!greatest || chapter->orderNum > greatest->orderNum)
            greatest = chapter;
    }
    T_Chapter *successor = next ? next : greatest;
    if (successor && hasModels())
        m_volumeModel->selectChapterById(successor->localVolumeId, successor->localId);
    showChapter(successor);
}

void CBookVolumeController::recycleVolume(int localVolumeId)
{
    T_Volume *volume = m_book ? m_book->getVolume(localVolumeId) : nullptr;
    if (!volume)
        return;
    TC_Volume_Delete request = volumeBinRequest(*m_book, *volume, 0);
    jobs()->volume_del_restore(request);
    if (!hasModels())
        return;
    // The volume has to leave the model first, because the check that follows asks whether a
    // selected chapter remains without it.
    m_volumeModel->removeVolume(*volume);
    // Also with no volume left: the open chapter is in the bin now.
    if (!m_volumeModel->hasChapterSelection())
        showChapter(nullptr);
}

// A chapter whose volume is in the bin brings the volume back with it. The
// records change also when the directory shows another book or none: the
// recycle bin counts the chapter as restored. The volume and the directory
// follow only a restore the database holds.
void CBookVolumeController::restoreChapter(T_Book *book, T_Chapter *chapter)
{
    if (!book || !chapter)
        return;
    TC_Chapter_Recycle request = recycleRequest(*chapter, 1);
    jobs()->chapter_recycle(request);
    // A status still 0 after the job means the chapter has stayed in the bin, so neither the
    // volume nor the directory may change.
    if (chapter->status == 0)
        return;
    T_Volume *volume = book->getVolume(chapter->localVolumeId);
    if (!volume)
        return;
    const bool shown = isShown(book);
    // The volume is put back into the model before its chapter model is asked for below; in the
    // other order the restored chapter would find no list to join.
    if (volume->status == 0) {
        TC_Volume_Delete restore = volumeBinRequest(*book, *volume, 1);
        jobs()->volume_del_restore(restore);
        if (shown)
            m_volumeModel->appendVolume(*volume);
    }
    CBookChapterModel *chapters = shown ? m_volumeModel->chapterModel(volume->localId) : nullptr;
    if (chapters)
        chapters->appendRow(T_ChapterRow(*chapter, volume->localId));
}

void CBookVolumeController::dropChapter(const T_Chapter &chapter)
{
    // The comparison is by address, because this very record is about to be freed and the pointer
    // would dangle. The caller must call this while the record is still valid, as its ids are read
    // below.
    if (m_currentChapter == &chapter)
        m_currentChapter = nullptr;
    CBookChapterModel *chapters = hasModels() ? m_volumeModel->chapterModel(chapter.localVolumeId) : nullptr;
    if (chapters)
        chapters->removeRow(chapter.localId);
}
