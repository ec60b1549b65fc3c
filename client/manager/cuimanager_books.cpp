#include "manager/cuimanager.h"

#include <QDebug>
#include <QWidget>

#include "common/bookrecords.h"
#include "remote/apirecords_books.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/creation/widget_creation.h"

void CUiManager::addBookToShelf(TC_Books_AddBook &request, int row, bool importing)
{
    if (!m_bookshelf)
        return;
    qDebug() << "addBookToShelf" << request.custom.localBookId << row << importing;
}

void CUiManager::removeBookFromShelf(int row, const TC_Books_Recycle &request)
{
    if (!m_bookshelf)
        return;
    qDebug() << "removeBookFromShelf" << row << request.custom.localBookId;
}

void CUiManager::insertShelfRow(int row)
{
    if (!m_bookshelf)
        return;
    qDebug() << "insertShelfRow" << row;
}

void CUiManager::setBookshelfSyncState(int row)
{
    if (!m_bookshelf)
        return;
    qDebug() << "setBookshelfSyncState" << row;
}
