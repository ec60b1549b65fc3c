/*
 * Passes book list changes on to the bookshelf window. Each method goes from the window through
 * its content area to the list widget and hands over the row number as it came; nothing is kept
 * here.
 */
#include "manager/cuimanager.h"

#include <QDebug>
#include <QWidget>

#include "common/bookrecords.h"
#include "remote/apirecords_books.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/bookshelf/widget_bookshelf_content.h"
#include "ui/bookshelf/widget_bookshelflist.h"
#include "ui/creation/widget_creation.h"

void CUiManager::addBookToShelf(TC_Books_AddBook &request, int row, bool importing)
{
    // The guarded pointer turns null when the window is deleted, so this also covers a bookshelf
    // that has since gone.
    if (!m_bookshelf)
        return;
    qobject_cast<Widget_Bookshelf *>(m_bookshelf)->getShelfContent()->bookList()->addBook(request, row, importing);
}

void CUiManager::removeBookFromShelf(int row, const TC_Books_Recycle &request)
{
    if (!m_bookshelf)
        return;
    qobject_cast<Widget_Bookshelf *>(m_bookshelf)->getShelfContent()->bookList()->removeBook(row, request);
}

void CUiManager::insertShelfRow(int row)
{
    if (!m_bookshelf)
        return;
    qobject_cast<Widget_Bookshelf *>(m_bookshelf)->getShelfContent()->bookList()->insertBookRow(row);
}

void CUiManager::setBookshelfSyncState(int row)
{
    if (!m_bookshelf)
        return;
    qobject_cast<Widget_Bookshelf *>(m_bookshelf)->getShelfContent()->bookList()->updateBookRow(row);
}
