/*
 * Lists the books of the shared store for the outline page's picker. It keeps no copy: rows are
 * read from m_store->bookList on demand, so refresh must be called once that list has changed.
 */
#include "outline/coutlinebookmodel.h"

#include "common/bookrecords.h"
#include "manager/cpublicmanager.h"

COutlineBookModel::COutlineBookModel(QObject *parent)
    : QAbstractListModel(parent), m_store(CPublicManager::instance())
{
}

int COutlineBookModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_store->bookList.size();
}

QVariant COutlineBookModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_store->bookList.size())
        return {};
    const T_Book *book = m_store->bookList.at(index.row());
    if (role == BookLocalIdRole)
        return book->localId;
    if (role == BookNameRole)
        return book->bookName;
    return {};
}

QHash<int, QByteArray> COutlineBookModel::roleNames() const
{
    return {{BookLocalIdRole, "bookLocalId"}, {BookNameRole, "bookName"}};
}

void COutlineBookModel::refresh()
{
    // The list changes outside this model without row signals, so a full reset is what makes views
    // read it again.
    beginResetModel();
    endResetModel();
}
