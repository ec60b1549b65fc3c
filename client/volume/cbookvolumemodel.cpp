/*
 * Holds one item for each live volume, with a copy of the volume record and a chapter model of its
 * own, and serves the volumes to the view through roles. setBook rebuilds the items from the book.
 * Later renames and moves change the copies and queue a job, but leave the book's own records as
 * they are. The visible order rests on orderNum, which moveItem reassigns, while selection,
 * editing and drop line are flags on the items. Methods that take a local id find the row through
 * rowOf, which gives -1 for an unknown id.
 */
#include "volume/cbookvolumemodel.h"

#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "remote/apirecords_volumes.h"
#include "volume/cbookchaptermodel.h"
#include "volume/cbookchaptersortmodel.h"
#include "volume/cbookvolumeitem.h"
#include "volume/orderrotation.h"

CBookVolumeModel::CBookVolumeModel(QObject *parent)
    : COrderedListModel(parent)
    , m_jobs(CJobManager::instance())
{
}

CBookVolumeModel::~CBookVolumeModel()
{
    // The items have no QObject parent, so the model has to delete them itself.
    qDeleteAll(m_items);
}

int CBookVolumeModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a volume row, and those have no child rows.
    return parent.isValid() ? 0 : m_items.size();
}

QVariant CBookVolumeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isRow(index.row()))
        return {};
    const CBookVolumeItem &item = *m_items.at(index.row());
    switch (role) {
    case LocalIdRole: return item.volume.localId;
    case VolumeIdRole: return item.volume.volumeId;
    // Line breaks are dropped from the shown copy alone; the stored name keeps them.
    case VolumeNameRole: return QString(item.volume.volumeName).remove(QLatin1Char('\n'));
    case OrderNumRole: return item.volume.orderNum;
    case SelectedRole: return item.volumeSelected;
    case ExpandRole: return item.isExpand;
    case EditingRole: return item.volumeEditing;
    case MoveLineRole: return item.volumeMoveLine;
    case BookIdRole: return item.volume.bookId;
    default: return {};
    }
}

QHash<int, QByteArray> CBookVolumeModel::roleNames() const
{
    // QML reaches the roles by these exact strings, ouderNum included, so changing one breaks the
    // bindings that use it.
    return {
        {LocalIdRole, "localId"},
        {VolumeIdRole, "volumeId"},
        {VolumeNameRole, "volumeName"},
        {OrderNumRole, "ouderNum"},
        {SelectedRole, "volumeSelected"},
        {ExpandRole, "isExpand"},
        {EditingRole, "volumeEditing"},
        {MoveLineRole, "volumeMoveLine"},
        {BookIdRole, "bookId"},
    };
}

// Chapters whose volume is missing or deleted appear nowhere.
void CBookVolumeModel::setBook(T_Book *book)
{
    // A full reset, as every item is replaced: views drop their old indexes, and chapter models
    // handed out earlier are deleted. The book is kept as a plain pointer and is not owned.
    beginResetModel();
    qDeleteAll(m_items);
    m_items.clear();
    m_book = book;
    // A null book gives an empty list, which is how clear() ends with no rows.
    for (const T_Volume *volume : book ? book->volumes : QList<T_Volume *>()) {
        if (volume->status == 0)
            continue;
        auto *item = new CBookVolumeItem(*volume);
        // Each live volume goes through all chapters of the book: 10 volumes and 500 chapters make
        // 5000 comparisons. Within a volume, the chapters keep the book's list order.
        for (const T_Chapter *chapter : qAsConst(book->chapters)) {
            if (chapter->localVolumeId == volume->localId)
                item->chapterModel()->appendRow(T_ChapterRow(*chapter, volume->localId));
        }
        m_items.append(item);
    }
    endResetModel();
}

void CBookVolumeModel::clear()
{
    setBook(nullptr);
}

void CBookVolumeModel::appendVolume(const T_Volume &volume)
{
    // With three volumes present, the new one becomes row 3, so first and last are both the
    // current size.
    beginInsertRows(QModelIndex(), m_items.size(), m_items.size());
    m_items.append(new CBookVolumeItem(volume));
    endInsertRows();
}

void CBookVolumeModel::removeVolume(const T_Volume &volume)
{
    const int row = rowOf(volume.localId);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // The item takes its chapter model and proxy with it, so pointers to them must not be used
    // afterwards.
    delete m_items.takeAt(row);
    endRemoveRows();
}

void CBookVolumeModel::moveItem(int from, int to, int)
{
    // Once beginOrderMove accepts the rows, endMoveRows has to follow. A refused move changes no
    // order and queues no job, but still removes the drop line.
    if (!beginOrderMove(from, to)) {
        clearMoveLines();
        return;
    }
    // Copies, because the loop below overwrites orderNum in the items and the move shifts their
    // rows.
    const T_Volume moved = m_items.at(from)->volume;
    const T_Volume target = m_items.at(to)->volume;
    QList<int> orders;
    for (const CBookVolumeItem *item : qAsConst(m_items))
        orders.append(item->volume.orderNum);
    const QList<int> rotated = rotateOrders(orders, from, to);
    const int low = qMin(moved.orderNum, target.orderNum);
    const int high = qMax(moved.orderNum, target.orderNum);
    QMap<int, int> changed;
    // The range is tested by order number, not by row, since the list need not be sorted by it.
    // With orders 10, 20, 30, 40 and a move from row 0 to row 2, low is 10 and high is 30: rows 0
    // to 2 take new numbers, and the row with 40 keeps its own.
    for (int i = 0; i < m_items.size(); ++i) {
        if (orders.at(i) < low || orders.at(i) > high)
            continue;
        m_items.at(i)->volume.orderNum = rotated.at(i);
        changed.insert(m_items.at(i)->volume.localId, rotated.at(i));
    }
    // The items move only after the numbers are assigned, because rotated is indexed by the old
    // positions.
    m_items.move(from, to);
    endMoveRows();
    // Several rows may have a new orderNum, and a sort proxy learns of that through dataChanged,
    // not through the row move.
    notifyAll();
    if (m_book)
        queueMove(moved, target, changed);
    clearMoveLines();
}

// The job names both volumes by local id and carries the new order numbers by local id beside the
// request. The caller has checked m_book.
void CBookVolumeModel::queueMove(const T_Volume &moved, const T_Volume &target, const QMap<int, int> &orders)
{
    TC_Volume_Move request;
    request.custom.localBookId = m_book->localId;
    request.custom.bookId = m_book->bookId;
    request.custom.jobType = WriteJob_VolumeMove;
    request.localFromVolumeId = moved.localId;
    request.fromVolumeId = -1;
    request.localToVolumeId = target.localId;
    request.toVolumeId = -1;
    request.updateTime = int(serverNow());
    m_jobs->volume_move(request, orders);
}

// The model checks nothing of the name: the page sends only a changed,
// non-empty one.
void CBookVolumeModel::renameRow(int row, const QString &name)
{
    if (!isRow(row))
        return;
    // The ids come from the item's own record, so a rename does not depend on m_book.
    T_Volume &volume = m_items.at(row)->volume;
    volume.volumeName = name;
    TC_Volume_Edit request;
    request.custom.localBookId = volume.localBookId;
    request.custom.bookId = volume.bookId;
    request.custom.localVolumeId = volume.localId;
    request.custom.volumeId = volume.volumeId;
    request.custom.jobType = WriteJob_VolumeRename;
    request.volumeName = name;
    request.updateTime = int(serverNow());
    m_jobs->volume_edit(request);
    notifyRow(row);
}

void CBookVolumeModel::setEditing(int row, bool edit)
{
    if (!isRow(row))
        return;
    m_items.at(row)->volumeEditing = edit;
    notifyRow(row);
}

void CBookVolumeModel::setExpand(int localVolumeId, bool expand)
{
    const int row = rowOf(localVolumeId);
    if (row < 0)
        return;
    m_items.at(row)->isExpand = expand;
    notifyRow(row);
}

void CBookVolumeModel::expandAll(bool expand)
{
    for (int i = 0; i < m_items.size(); ++i) {
        m_items.at(i)->isExpand = expand;
        notifyRow(i);
    }
}

void CBookVolumeModel::selectRow(int row)
{
    // The row gets true and the others false, so at most one volume is selected; row -1 leaves
    // none.
    markOnly(m_items, row, &CBookVolumeItem::volumeSelected, true, false);
}

void CBookVolumeModel::selectVolume(int localVolumeId)
{
    selectRow(rowOf(localVolumeId));
}

// Keeps the chapter selection to one volume: the others are cleared, then the volume itself is
// selected. An unknown volume id clears the selection in all of them.
void CBookVolumeModel::selectChapter(int localVolumeId, int row)
{
    for (CBookVolumeItem *item : qAsConst(m_items)) {
        if (item->volume.localId == localVolumeId)
            item->chapterModel()->selectRow(row);
        else
            item->chapterModel()->clearSelection();
    }
    selectVolume(localVolumeId);
}

void CBookVolumeModel::selectChapterById(int localVolumeId, int localChapterId)
{
    const CBookChapterModel *chapters = chapterModel(localVolumeId);
    selectChapter(localVolumeId, chapters ? chapters->rowOf(localChapterId) : -1);
}

// Returns a copy, so changing it does not touch the model. With no volume selected it is a default
// record.
T_Volume CBookVolumeModel::currentVolume() const
{
    for (const CBookVolumeItem *item : qAsConst(m_items)) {
        if (item->volumeSelected)
            return item->volume;
    }
    return T_Volume();
}

bool CBookVolumeModel::hasChapterSelection() const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [](const CBookVolumeItem *item) { return item->chapterModel()->hasSelection(); });
}

// Null for an unknown id. The pointer is good until the volume is removed or setBook runs.
CBookChapterModel *CBookVolumeModel::chapterModel(int localVolumeId) const
{
    const CBookVolumeItem *item = itemOf(localVolumeId);
    return item ? item->chapterModel() : nullptr;
}

CBookChapterSortModel *CBookVolumeModel::chapterSortModel(int localVolumeId) const
{
    const CBookVolumeItem *item = itemOf(localVolumeId);
    return item ? item->chapterSortModel() : nullptr;
}

CBookChapterModel *CBookVolumeModel::chapterModelAt(int row) const
{
    return isRow(row) ? m_items.at(row)->chapterModel() : nullptr;
}

CBookChapterSortModel *CBookVolumeModel::chapterSortModelAt(int row) const
{
    return isRow(row) ? m_items.at(row)->chapterSortModel() : nullptr;
}

void CBookVolumeModel::setChapterSort(int flag)
{
    // Reaches the proxies that exist now; items made later by setBook or appendVolume are not
    // given the flag here.
    for (CBookVolumeItem *item : qAsConst(m_items))
        item->chapterSortModel()->setChapterSort(flag);
}

void CBookVolumeModel::setMoveLine(int row, bool bottom)
{
    // 1 is a line below the row, 0 one above it, and -1 no line.
    markOnly(m_items, row, &CBookVolumeItem::volumeMoveLine, bottom ? 1 : 0, -1);
}

void CBookVolumeModel::clearMoveLines()
{
    // No row is -1, so all rows get -1 and the flag has no effect.
    setMoveLine(-1, false);
}

void CBookVolumeModel::clearChapterMoveLines()
{
    for (CBookVolumeItem *item : qAsConst(m_items))
        item->chapterModel()->clearMoveLines();
}

int CBookVolumeModel::rowOf(int localVolumeId) const
{
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items.at(i)->volume.localId == localVolumeId)
            return i;
    }
    return -1;
}

CBookVolumeItem *CBookVolumeModel::itemOf(int localVolumeId) const
{
    const int row = rowOf(localVolumeId);
    return row < 0 ? nullptr : m_items.at(row);
}
