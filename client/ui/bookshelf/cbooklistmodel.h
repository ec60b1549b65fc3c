#ifndef CBOOKLISTMODEL_H
#define CBOOKLISTMODEL_H

#include <QAbstractListModel>

class CPublicManager;
struct TC_Books_AddBook;
struct TC_Books_Recycle;

// The store's shelf list as rows of tiles. The model counts the rows it has
// announced instead of reading the list's size, so every change of the list
// goes through one of its operations and views never see rows they were not
// told about. Mode 0 (the grid) adds one last row, the add tile.
class CBookListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    static constexpr int kGridMode = 0;
    static constexpr int kListMode = 1;

    explicit CBookListModel(int mode, QObject *parent = nullptr);
    ~CBookListModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Announce rows the shelf list already holds (or no longer holds).
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    void clear();
    // A book already put into the shelf list at row.
    void insertEmptyRow(int row);
    // The store makes the book and puts it first while the row is announced.
    void addBook(int row, TC_Books_AddBook &request, bool importing);
    // The store moves the book into the recycle bin while the row goes.
    void removeBook(int row, const TC_Books_Recycle &request);
    void updateRows(int first, int count);
    // Fills the model with the whole shelf list again.
    void reload();

    int mode() const { return m_mode; }

private:
    CPublicManager *m_store = nullptr;
    int m_mode = kGridMode;
    int m_rowCount = 0;
};

#endif
