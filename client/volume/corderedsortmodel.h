#ifndef CORDEREDSORTMODEL_H
#define CORDEREDSORTMODEL_H

#include <QAbstractProxyModel>
#include <QVector>

// The order the author sees: by the source's order number, ascending or
// descending by the book's order type. Equal numbers are never "less" either
// way, so they keep their source order.
//
// A row whose number changes reaches the views as a row move, not as a
// layout change: a view of thousands of rows then moves one delegate instead
// of refreshing every one.
class COrderedSortModel : public QAbstractProxyModel
{
    Q_OBJECT
public:
    COrderedSortModel(int orderRole, QObject *parent);

    int descending() const { return m_descending; }

    void setSourceModel(QAbstractItemModel *source) override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

protected:
    void setDescending(int flag);

private:
    void rebuild();
    QVector<int> sortedRows() const;
    bool before(int leftOrder, int rightOrder) const;
    void resort();
    bool announceSingleMove(const QVector<int> &sorted);
    void announceLayout(const QVector<int> &sorted);
    void indexPositions(int from);

    void onRowsInserted(const QModelIndex &parent, int first, int last);
    void onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void onRowsRemoved(const QModelIndex &parent, int first, int last);
    void onRowsMoved(const QModelIndex &parent, int start, int end, const QModelIndex &destination, int row);
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void onLayoutAboutToBeChanged();
    void onLayoutChanged();

    int m_orderRole;
    int m_descending = 0;
    QVector<int> m_rows;       // proxy row -> source row
    QVector<int> m_positions;  // source row -> proxy row
    QList<QPersistentModelIndex> m_layoutSources;
    QModelIndexList m_layoutProxies;
};

#endif
