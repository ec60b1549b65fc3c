/*
 * Presents the store's book list to views through a row count of its own, which moves only between
 * the begin and end calls that tell the views. addBook() and removeBook() change the store inside
 * that bracket, while insertRows() and removeRows() only announce a change made elsewhere. data()
 * builds a fresh tile record from the store's book on each read.
 */
#include "ui/bookshelf/cbooklistmodel.h"

#include "common/bookrecords.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_books.h"
#include "ui/bookshelf/bookshelf_book.h"

CBookListModel::CBookListModel(int mode, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(CPublicManager::instance())
    , m_mode(mode)
{
    // The conversions below sit in a static because Qt refuses a second registration for the same
    // types; later models reuse the first one.
    qRegisterMetaType<BookShelf_Book>("BookShelf_Book");
    // Views and tools that read the display role as text get the name.
    static const bool registered =
        QMetaType::registerConverter<BookShelf_Book, QString>([](const BookShelf_Book &book) { return book.bookName; })
        && QMetaType::registerEqualsComparator<BookShelf_Book>();
    Q_UNUSED(registered)
}

CBookListModel::~CBookListModel() = default;

int CBookListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // With 5 books the grid has 6 rows and row 5 is the add tile; an empty shelf still has that
    // one row.
    if (m_mode == kGridMode)
        return m_rowCount + 1;
    if (m_mode == kListMode)
        return m_rowCount;
    return 0;
}

QVariant CBookListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return QVariant();
    // The add tile stands at the announced row count even while the shelf
    // list already holds a book there that is not announced yet.
    const int row = index.row();
    // The second test covers a list that has become shorter than the announced count.
    if (row >= m_rowCount || row >= m_store->bookList.size())
        return QVariant();
    const T_Book *book = m_store->bookList.at(row);
    if (!book)
        return QVariant();
    return QVariant::fromValue(BookShelf_Book::fromBook(*book));
}

bool CBookListModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (count < 1)
        return true;
    // Qt wants the last row inclusive: 3 rows at row 2 are announced as 2 to 4. A count below 1
    // would give a last row before the first, hence the early return.
    beginInsertRows(parent, row, row + count - 1);
    m_rowCount += count;
    endInsertRows();
    return true;
}

bool CBookListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (count < 1)
        return true;
    beginRemoveRows(parent, row, row + count - 1);
    m_rowCount -= count;
    endRemoveRows();
    return true;
}

void CBookListModel::clear()
{
    beginResetModel();
    m_rowCount = 0;
    endResetModel();
}

void CBookListModel::insertEmptyRow(int row)
{
    insertRows(row, 1);
}

void CBookListModel::addBook(int row, TC_Books_AddBook &request, bool importing)
{
    Q_UNUSED(importing)
    beginInsertRows(QModelIndex(), row, row);
    m_store->addBook(request);
    ++m_rowCount;
    endInsertRows();
}

void CBookListModel::removeBook(int row, const TC_Books_Recycle &request)
{
    beginRemoveRows(QModelIndex(), row, row);
    // When the store no longer knows the book the move is skipped, but the row still goes.
    if (m_store->getBook(request.custom.localBookId))
        m_store->moveBookToRecycle(request.custom);
    --m_rowCount;
    endRemoveRows();
}

void CBookListModel::updateRows(int first, int count)
{
    if (count < 1)
        return;
    emit dataChanged(index(first), index(first + count - 1));
}

// insertRows() adds to the count, so it must start from 0: reloading 5 books without the clear
// would leave 10 rows.
void CBookListModel::reload()
{
    clear();
    if (!m_store->bookList.isEmpty())
        insertRows(0, m_store->bookList.size());
}
