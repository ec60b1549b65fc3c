#ifndef DIRECTORYFIXTURE_H
#define DIRECTORYFIXTURE_H

// What the directory suites share: the real job queue and database, the
// directory page built offscreen, and a book laid down in the tables and
// shown in the directory as the writing window would show it.

#include <QAbstractItemModelTester>
#include <QList>
#include <QAbstractProxyModel>
#include <QStringList>

#include "../manager/bookjobfixture.h"
#include "jobqueuefixture.h"
#include "volume/cbookchaptermodel.h"
#include "volume/cbookchaptersortmodel.h"
#include "volume/cbookvolumecontroller.h"
#include "volume/cbookvolumemodel.h"
#include "volume/cbookvolumesortmodel.h"

namespace directory {

inline CBookVolumeController *controller()
{
    return CBookVolumeController::instance();
}

inline CBookVolumeModel *volumes()
{
    return controller()->volumeModel();
}

// Once per suite: the queue, and the page whose building makes the models.
inline bool start(JobQueueFixture &f)
{
    return f.start() && controller()->widget() && volumes();
}

// Before each test: empty tables, the author signed in, nothing shown.
inline bool reset(JobQueueFixture &f)
{
    if (!f.reset() || !bookjob::resetBooks())
        return false;
    f.signIn();
    return true;
}

// A book the service does not know yet, so that its job rows stay queued.
struct Layout
{
    int book = 0;
    QList<int> volumes;                // local ids, in creation order
    QList<QList<int>> chapters;        // per volume: local ids
};

// One volume per entry of chapterOrders, each with chapters of the given
// order numbers; a status of 0 sends the volume to the bin.
inline Layout layDown(const QList<QList<int>> &chapterOrders, int orderType = 0,
                      const QList<int> &volumeStatus = {})
{
    Layout layout;
    layout.book = bookjob::insertBook(0, orderType);
    for (int v = 0; v < chapterOrders.size(); ++v) {
        const int status = v < volumeStatus.size() ? volumeStatus.at(v) : 1;
        const int volume = bookjob::insertVolume(layout.book, 0, v + 1, status);
        layout.volumes << volume;
        QList<int> ids;
        for (int order : chapterOrders.at(v))
            ids << bookjob::insertChapter(layout.book, volume, 0, order);
        layout.chapters << ids;
    }
    return layout;
}

// Reads the book into the store and shows it, with an open chapter or none.
inline T_Book *show(int localBookId, int localChapterId = 0)
{
    T_Book *book = bookjob::loadBook(localBookId);
    if (!book || !CJobManager::instance()->chapterList(book))
        return nullptr;
    controller()->loadBook(book, localChapterId > 0 ? book->getChapter(localChapterId) : nullptr);
    return book;
}

// The local ids of a proxy's rows, in the order the author sees them.
inline QList<int> shownIds(const QAbstractProxyModel *proxy)
{
    QList<int> ids;
    for (int row = 0; row < proxy->rowCount(); ++row)
        ids << proxy->index(row, 0).data(CBookChapterModel::LocalIdRole).toInt();
    return ids;
}

inline int selectedChapterCount()
{
    int count = 0;
    for (int row = 0; row < volumes()->rowCount(); ++row) {
        const CBookChapterModel *chapters = volumes()->chapterModelAt(row);
        for (int c = 0; c < chapters->rowCount(); ++c)
            count += chapters->index(c).data(CBookChapterModel::SelectedRole).toBool() ? 1 : 0;
    }
    return count;
}

inline int selectedVolumeCount()
{
    int count = 0;
    for (int row = 0; row < volumes()->rowCount(); ++row)
        count += volumes()->index(row).data(CBookVolumeModel::SelectedRole).toBool() ? 1 : 0;
    return count;
}

inline QList<T_JobData> rowsOfType(int jobType)
{
    QList<T_JobData> rows;
    for (const T_JobData &row : bookjob::jobRows()) {
        if (row.jobType == jobType)
            rows << row;
    }
    return rows;
}

inline int storedChapterOrder(int localChapterId)
{
    return dbtest::scalar(QStringLiteral("select orderNum from tb_chapter where localId = %1").arg(localChapterId))
        .toInt();
}

inline int storedVolumeOrder(int localVolumeId)
{
    return dbtest::scalar(QStringLiteral("select orderNum from tb_volume where localId = %1").arg(localVolumeId))
        .toInt();
}

}  // namespace directory

#endif
