/*
 * Presents the store's memo list to Qt views without holding rows of its own: the row count and
 * the values are read from m_store at every call. Removals and resets come in as signal pairs from
 * the memo manager, which the constructor turns into the model's begin and end calls, so the list
 * has to change between the two signals of a pair. Insertions and updates are reported by callers
 * instead. A deletion started here is just a request to the job manager.
 */
#include "ui/memo/cmemolistmodel.h"

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "manager/cmemomanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_memo.h"

namespace {
constexpr int kToastMs = 2000;

// A row's value compares by its fields and reads as the memo's text.
QString memoText(const T_Memo &memo)
{
    return memo.content;
}

// Runs its body once per process, because Qt warns when a converter for the same two types is
// registered again.
void registerMemoType()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qRegisterMetaType<T_Memo>("T_Memo");
    QMetaType::registerEqualsComparator<T_Memo>();
    QMetaType::registerConverter<T_Memo, QString>(memoText);
}
}

CMemoListModel::CMemoListModel(QObject *parent)
    : QStringListModel(parent)
    , m_store(CPublicManager::instance())
    , m_jobs(CJobManager::instance())
{
    registerMemoType();
    CMemoManager *memos = CMemoManager::instance();
    connect(memos, &CMemoManager::memoAboutToBeRemoved, this,
            [this](int index) { beginRemoveRows(QModelIndex(), index, index); });
    connect(memos, &CMemoManager::memoRemoved, this, [this] { endRemoveRows(); });
    connect(memos, &CMemoManager::memosAboutToBeReset, this, [this] { beginResetModel(); });
    connect(memos, &CMemoManager::memosReset, this, [this] { endResetModel(); });
}

int CMemoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_store->memoList.size();
}

QVariant CMemoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_store->memoList.size())
        return QVariant();
    return QVariant::fromValue(*m_store->memoList.at(index.row()));
}

bool CMemoListModel::rowInserted(int row)
{
    beginInsertRows(QModelIndex(), row, row);
    endInsertRows();
    return true;
}

// The removal is announced by the job layer as the memo leaves the store, so
// a refused deletion leaves the card where it is.
bool CMemoListModel::removeMemo(int row, bool fromSync)
{
    if (row < 0 || row >= m_store->memoList.size())
        return false;
    // The pointer leads into the store and the record may be gone once memoDel has succeeded, so
    // both ids are copied into the request first and memo is not read afterwards.
    const T_Memo *memo = m_store->memoList.at(row);
    TC_Memo_Del request;
    request.custom.jobType = WriteJob_MemoDelete;
    request.custom.synFlag = fromSync ? 1 : 0;
    request.custom.localMemoId = memo->localId;
    request.custom.memoId = memo->memoId;
    request.updateTime = int(serverNow());
    if (m_jobs->memoDel(request))
        return true;
    CUiManager::instance()->showErrorTips(tr("The note could not be deleted"), kToastMs);
    return false;
}

bool CMemoListModel::updateRow(int row)
{
    const QModelIndex changed = index(row, 0);
    // The empty role list means that every role may have changed, so a sorting proxy on top checks
    // the row's position again as well.
    emit dataChanged(changed, changed, {});
    return true;
}
