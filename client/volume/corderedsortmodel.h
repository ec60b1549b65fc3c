#ifndef CORDEREDSORTMODEL_H
#define CORDEREDSORTMODEL_H

#include <QSortFilterProxyModel>

// The order the author sees: by the source's order number, ascending or
// descending by the book's order type. Equal numbers are never "less" either
// way, so they keep their source order.
class COrderedSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    COrderedSortModel(int orderRole, QObject *parent);

    int descending() const { return m_descending; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
    void setDescending(int flag);

private:
    int m_orderRole;
    int m_descending = 0;
};

#endif
