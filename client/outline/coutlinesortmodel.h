#ifndef COUTLINESORTMODEL_H
#define COUTLINESORTMODEL_H

#include <QSortFilterProxyModel>

// The page's list: the entries of one type (0: all), the unsaved entry first,
// then the highest order number first.
class COutlineSortModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit COutlineSortModel(QObject *parent = nullptr);

    int filterType() const { return m_filterType; }
    void setFilterType(int type);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    int m_filterType = 0;
};

#endif
