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
    // Whether the page lists the entry under the filter.
    bool shows(int type, bool editing) const { return m_filterType == 0 || editing || type == m_filterType; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    int m_filterType = 0;
};

#endif
