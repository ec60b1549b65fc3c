/*
 * Shows the recycled books and removes a row once the job manager has deleted or restored its
 * book. Both operations run through takeRow(), which keeps a copy of the row's data so that data()
 * can still answer for it while the views are being told.
 */
#include "ui/bookshelf/cbookrecyclemodel.h"

#include "common/bookrecords.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_books.h"
#include "ui/bookshelf/bookrecycleitem.h"

// The count is read through m_store, so m_store must stay declared before m_rows.
CBookRecycleModel::CBookRecycleModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_store(CPublicManager::instance())
    , m_jobs(CJobManager::instance())
    , m_rows(m_store->recycledBookList.size())
{
}

int CBookRecycleModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant CBookRecycleModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || index.row() >= m_rows)
        return QVariant();
    if (index.row() == m_removing)
        return m_removed;
    // With 5 rows and row 2 leaving, the list holds 4 books: row 2 answers from the copy, row 3
    // reads entry 2 and row 4 entry 3.
    const int at = m_removing >= 0 && index.row() > m_removing ? index.row() - 1 : index.row();
    const QList<T_Book *> &books = m_store->recycledBookList;
    const T_Book *book = at < books.size() ? books.at(at) : nullptr;
    if (!book)
        return QVariant();
    return QVariant::fromValue(BookRecycleItem::fromBook(*book));
}

// The job manager takes the book out of the store's list only when it
// succeeds, so the removal is announced after the call, and only then.
template <typename Request>
bool CBookRecycleModel::takeRow(int row, Request &request, bool (CJobManager::*operation)(Request &))
{
    const QList<T_Book *> &books = m_store->recycledBookList;
    // The id must match as well as the row, so an outdated row number cannot take a different
    // book.
    if (row < 0 || row >= m_rows || row >= books.size() || !books.at(row)
        || books.at(row)->localId != request.custom.localBookId)
        return false;
    // Read before the operation, because afterwards the book is no longer in the list.
    const QVariant shown = data(index(row));
    if (!(m_jobs->*operation)(request))
        return false;
    // Set before the announcement, since views may read rows while it runs. The count and this
    // state change back together before endRemoveRows(), after which rows map directly to the list
    // again.
    m_removing = row;
    m_removed = shown;
    beginRemoveRows(QModelIndex(), row, row);
    --m_rows;
    m_removing = -1;
    m_removed = QVariant();
    endRemoveRows();
    return true;
}

bool CBookRecycleModel::deleteBook(int row, TC_Books_Delete_Hard &request)
{
    return takeRow(row, request, &CJobManager::books_delete_hard);
}

bool CBookRecycleModel::restoreBook(int row, TC_Books_Restore &request)
{
    return takeRow(row, request, &CJobManager::books_restore);
}
