#ifndef COUTLINEMODEL_H
#define COUTLINEMODEL_H

#include <QAbstractListModel>

#include <functional>

class CBookJobManager;
struct T_Book;
struct T_Outline;

// The outline entries of the page's current book, one row per entry in the
// order of the book's list. Every lasting change goes to the book job manager
// as a request; the rows follow the in-memory entries only.
class COutlineModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        LocalIdRole = Qt::UserRole + 1,
        OutlineIdRole,
        BookLocalIdRole,
        OrderNumRole,
        TypeRole,
        ContentRole,
        CheckedRole,
        ExpandRole,
        EditRole,
        MoveLineRole,
    };

    // Asks for the export's target from the proposed name; empty cancels.
    using FileChooser = std::function<QString(const QString &proposedName)>;

    explicit COutlineModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    T_Book *book() const { return m_book; }
    void setBook(T_Book *book);
    void insertBlankItem(int type);
    void createItem(int type, const QString &text);
    void updateItem(int localId, int type, const QString &text);
    void deleteItem(int localId);
    // Only the entries the page shows: ticked entries a filter hides stay.
    using EntryFilter = std::function<bool(const T_Outline *)>;
    void deleteCheckedItems(const EntryFilter &shown);
    void addOutline(T_Book *book, T_Outline *entry, bool isNew);
    void removeOutline(T_Book *book, T_Outline *entry, bool remove);
    void refreshItem(const T_Outline *entry);
    void checkItem(int localId, bool check);
    void checkAllItems(bool check, const EntryFilter &shown);
    void expandItem(int localId, bool expand);
    void expandAllItems(bool expand);
    void editItem(int localId, bool edit);
    int checkState(const EntryFilter &shown) const;
    void setMoveLine(int row, bool bottom);
    void clearMoveLine();
    void moveItem(int from, int to, int count);
    void exportAll();

    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    // The export's bytes: the ticked entries, highest order first.
    QByteArray exportText() const;

private:
    int rowOf(int localId) const;
    void reportRow(int row);
    // Sets a flag on each entry the filter picks and reports the rows changed.
    void setFlag(bool T_Outline::*flag, bool value, const std::function<bool(const T_Outline *)> &pick);
    void setFirstFlag(int localId, bool T_Outline::*flag, bool value);
    void sendDelete(const T_Outline *entry);

    CBookJobManager *m_jobManager = nullptr;
    T_Book *m_book = nullptr;
    FileChooser m_fileChooser;
};

#endif
