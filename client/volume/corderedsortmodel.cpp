/*
 * Presents a flat source list in the order of one integer role, without copying any data. Two
 * arrays that are each other's inverse carry the mapping, and both must be current before views
 * are told that a change is complete. Source signals first renumber these arrays, and where the
 * order itself may have changed, resort compares a fresh sort with the shown one. It then
 * announces nothing, one row move or a layout change.
 */
#include "volume/corderedsortmodel.h"

#include <algorithm>

COrderedSortModel::COrderedSortModel(int orderRole, QObject *parent)
    : QAbstractProxyModel(parent)
    , m_orderRole(orderRole)
{
}

void COrderedSortModel::setSourceModel(QAbstractItemModel *source)
{
    // The reset spans the whole swap, so views drop their indexes before the old mapping goes. The
    // base class must have the new source before rebuild, which reads through sourceModel().
    beginResetModel();
    // Without this the former source would go on changing a mapping that no longer describes it.
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        connect(source, &QAbstractItemModel::modelAboutToBeReset, this, &COrderedSortModel::beginResetModel);
        connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // Between the source's reset and the end of this one, so views that read on modelReset
            // find the new rows.
            rebuild();
            endResetModel();
        });
        connect(source, &QAbstractItemModel::rowsInserted, this, &COrderedSortModel::onRowsInserted);
        connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, &COrderedSortModel::onRowsAboutToBeRemoved);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &COrderedSortModel::onRowsRemoved);
        connect(source, &QAbstractItemModel::rowsMoved, this, &COrderedSortModel::onRowsMoved);
        connect(source, &QAbstractItemModel::dataChanged, this, &COrderedSortModel::onDataChanged);
        connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, &COrderedSortModel::onLayoutAboutToBeChanged);
        connect(source, &QAbstractItemModel::layoutChanged, this, &COrderedSortModel::onLayoutChanged);
    }
    rebuild();
    endResetModel();
}

QModelIndex COrderedSortModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows.size() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex COrderedSortModel::parent(const QModelIndex &) const
{
    return {};
}

int COrderedSortModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int COrderedSortModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

QModelIndex COrderedSortModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= m_rows.size())
        return {};
    return sourceModel()->index(m_rows.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex COrderedSortModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.row() >= m_positions.size())
        return {};
    return index(m_positions.at(sourceIndex.row()), sourceIndex.column());
}

void COrderedSortModel::setDescending(int flag)
{
    m_descending = flag;
    resort();
}

bool COrderedSortModel::before(int leftOrder, int rightOrder) const
{
    // Strict in both directions: two equal numbers give false either way, as std::stable_sort
    // requires and as the tie-break in onRowsInserted relies on.
    return m_descending == 0 ? leftOrder < rightOrder : leftOrder > rightOrder;
}

// Source rows by their order numbers; the sort is stable, so equal numbers
// keep their source order.
QVector<int> COrderedSortModel::sortedRows() const
{
    const int count = sourceModel() ? sourceModel()->rowCount() : 0;
    // The numbers are read once up front, so comparisons cost no model calls. Orders 30, 10, 20
    // give rows {1, 2, 0}, from which indexPositions makes positions {2, 0, 1}.
    QVector<int> orders(count);
    QVector<int> rows(count);
    for (int row = 0; row < count; ++row) {
        orders[row] = sourceModel()->index(row, 0).data(m_orderRole).toInt();
        rows[row] = row;
    }
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return before(orders.at(a), orders.at(b)); });
    return rows;
}

void COrderedSortModel::rebuild()
{
    m_rows = sortedRows();
    m_positions.resize(m_rows.size());
    indexPositions(0);
}

void COrderedSortModel::indexPositions(int from)
{
    // Starting past 0 is enough only when the rows before from have kept their places.
    for (int row = from; row < m_rows.size(); ++row)
        m_positions[m_rows.at(row)] = row;
}

void COrderedSortModel::resort()
{
    const QVector<int> sorted = sortedRows();
    // Also guards announceSingleMove, whose scans for the first and last difference have no bounds
    // check and would run off the end of equal lists.
    if (sorted == m_rows)
        return;
    if (!announceSingleMove(sorted))
        announceLayout(sorted);
}

// A new order that differs from the shown one by one row taken out and put
// back elsewhere is told as that row's move.
bool COrderedSortModel::announceSingleMove(const QVector<int> &sorted)
{
    int first = 0;
    while (sorted.at(first) == m_rows.at(first))
        ++first;
    int last = m_rows.size() - 1;
    while (sorted.at(last) == m_rows.at(last))
        --last;
    const auto shifted = [&](int from, int to, int by) {
        for (int row = from; row <= to; ++row) {
            if (sorted.at(row) != m_rows.at(row + by))
                return false;
        }
        return true;
    };
    // Shown {0, 1, 2, 3} and sorted {1, 2, 0, 3} differ from 0 to 2. Row 0 reappears at 2 and the
    // rows between shift up by one, so it is a move from 0. Qt counts the destination before the
    // row is taken out, hence last + 1, here 3; a move upwards uses first as it is.
    int source = -1;
    int destination = -1;
    if (m_rows.at(first) == sorted.at(last) && shifted(first, last - 1, 1)) {
        source = first;
        destination = last + 1;
    } else if (m_rows.at(last) == sorted.at(first) && shifted(first + 1, last, -1)) {
        source = last;
        destination = first;
    }
    if (source < 0 || !beginMoveRows(QModelIndex(), source, source, QModelIndex(), destination))
        return false;
    m_rows = sorted;
    indexPositions(first);
    endMoveRows();
    return true;
}

void COrderedSortModel::announceLayout(const QVector<int> &sorted)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are turned into source rows while m_rows still holds the old order, then
    // looked up again in the new one, so selections and current items stay on their rows.
    const QModelIndexList before = persistentIndexList();
    QVector<int> sources;
    for (const QModelIndex &at : before)
        sources << m_rows.at(at.row());
    m_rows = sorted;
    indexPositions(0);
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after << index(m_positions.at(sources.at(i)), before.at(i).column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Each new source row goes where the stable sort would put it.
void COrderedSortModel::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    // Rows appended at the end renumber none of the existing ones, so their positions stand.
    const bool shifts = first < m_positions.size();
    for (int &row : m_rows) {
        if (row >= first)
            row += count;
    }
    m_positions.resize(sourceModel()->rowCount());
    if (shifts)
        indexPositions(0);
    for (int source = first; source <= last; ++source) {
        const int order = sourceModel()->index(source, 0).data(m_orderRole).toInt();
        // m_rows is sorted by order number and then source row, so a binary search finds the
        // place. With orders 10, 20, 20 shown and a new 20 at source row 2, the old row 2 has
        // become 3; rows 0 and 1 pass the test, 3 does not, and the new row goes to position 2.
        const auto at = std::partition_point(m_rows.cbegin(), m_rows.cend(), [&](int row) {
            const int other = sourceModel()->index(row, 0).data(m_orderRole).toInt();
            return before(other, order) || (!before(order, other) && row < source);
        });
        const int position = int(at - m_rows.cbegin());
        // Announced one at a time because neighbours in the source may land far apart here.
        beginInsertRows(QModelIndex(), position, position);
        m_rows.insert(position, source);
        indexPositions(position);
        endInsertRows();
    }
}

void COrderedSortModel::onRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    // Done while the source still has the rows, so m_rows keeps the old source numbering until
    // onRowsRemoved closes the gap. Each position is looked up afresh, as the removal before it
    // may have shifted it.
    for (int source = last; source >= first; --source) {
        const int position = m_positions.at(source);
        beginRemoveRows(QModelIndex(), position, position);
        m_rows.remove(position);
        indexPositions(position);
        endRemoveRows();
    }
}

void COrderedSortModel::onRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    const int count = last - first + 1;
    for (int &row : m_rows) {
        // Removing source rows 2 to 3 turns row 5 into 3.
        if (row > last)
            row -= count;
    }
    m_positions.resize(m_rows.size());
    indexPositions(0);
}

// The source's own move renumbers its rows; what the author sees follows
// from the order numbers alone.
void COrderedSortModel::onRowsMoved(const QModelIndex &parent, int start, int end, const QModelIndex &, int row)
{
    if (parent.isValid())
        return;
    const int count = end - start + 1;
    // Only the source numbers change here, not the shown order, so views need no signal yet. The
    // destination row is counted before the move: row 1 moved to 4 becomes 3, while 2 and 3 become
    // 1 and 2. Resorting afterwards matters for equal numbers, whose order follows the source.
    for (int &source : m_rows) {
        if (source >= start && source <= end)
            source += row > end ? row - end - 1 : row - start;
        else if (row > end && source > end && source < row)
            source -= count;
        else if (row < start && source >= row && source < start)
            source += count;
    }
    indexPositions(0);
    resort();
}

void COrderedSortModel::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                      const QVector<int> &roles)
{
    if (!topLeft.isValid() || topLeft.parent().isValid())
        return;
    // An empty role list means that anything may have changed. Resorting comes first so that the
    // range below is in the new positions.
    if (roles.isEmpty() || roles.contains(m_orderRole))
        resort();
    // Source neighbours may be shown apart, so one range spans them all: rows shown at 7 and 3 are
    // reported as 3 to 7, including untouched rows between.
    int low = m_rows.size();
    int high = -1;
    for (int source = topLeft.row(); source <= bottomRight.row(); ++source) {
        low = qMin(low, m_positions.at(source));
        high = qMax(high, m_positions.at(source));
    }
    if (high >= 0)
        emit dataChanged(index(low, topLeft.column()), index(high, bottomRight.column()), roles);
}

void COrderedSortModel::onLayoutAboutToBeChanged()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal, so that indexes views make persistent in answer to it are included.
    // Their source indexes are held as persistent ones, which the source itself carries through
    // its layout change.
    m_layoutProxies = persistentIndexList();
    m_layoutSources.clear();
    for (const QModelIndex &at : qAsConst(m_layoutProxies))
        m_layoutSources << QPersistentModelIndex(mapToSource(at));
}

void COrderedSortModel::onLayoutChanged()
{
    rebuild();
    QModelIndexList after;
    // A source index that did not survive the change maps to an invalid one, which invalidates its
    // proxy index too.
    for (const QPersistentModelIndex &source : qAsConst(m_layoutSources))
        after << mapFromSource(source);
    changePersistentIndexList(m_layoutProxies, after);
    m_layoutProxies.clear();
    m_layoutSources.clear();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
