#ifndef CMEMOLISTSORTMODEL_H
#define CMEMOLISTSORTMODEL_H

#include <QSortFilterProxyModel>

// The memo list ordered by update time, newest or oldest first; memos of
// the same time keep the store's order.
class CMemoListSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit CMemoListSortModel(QObject *parent = nullptr);

    void setNewestFirst(bool newestFirst);
    bool newestFirst() const { return m_newestFirst; }

    QVariant data(const QModelIndex &index, int role) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool m_newestFirst = true;
};

#endif
