#ifndef CBOOKRECYCLEMODEL_H
#define CBOOKRECYCLEMODEL_H

#include <QAbstractListModel>

class CJobManager;
class CPublicManager;
struct TC_Books_Delete_Hard;
struct TC_Books_Recycle;
using TC_Books_Restore = TC_Books_Recycle;

// The store's recycled-book list as rows; row i is the list's i-th book. The
// model counts the rows it has announced, so a view never sees a row leave
// that it was not told about: a row goes only when the job manager took the
// book out of the list.
class CBookRecycleModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit CBookRecycleModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Deletes for good, respectively restores to the shelf, the request's
    // book, shown at that row; false, and the row stays, when the job manager
    // refused or the row does not hold that book.
    bool deleteBook(int row, TC_Books_Delete_Hard &request);
    bool restoreBook(int row, TC_Books_Restore &request);

private:
    template <typename Request>
    bool takeRow(int row, Request &request, bool (CJobManager::*operation)(Request &));

    CPublicManager *m_store = nullptr;
    CJobManager *m_jobs = nullptr;
    int m_rows = 0;
    // While a removal is announced the store's list has already lost the
    // book: the views still read it at its row, and the rows below it one
    // further down.
    int m_removing = -1;
    QVariant m_removed;
};

#endif
