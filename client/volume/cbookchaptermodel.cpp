/*
 * Keeps the chapters of one volume as a flat list of rows it owns, each with its order number,
 * selection, editing and drop line state. The order number, not the list position, decides where a
 * chapter is shown, so moves and insertions renumber rows and then notify the views. Lookups by
 * local chapter id go through rowOf, whose -1 stands for no row.
 */
#include "volume/cbookchaptermodel.h"

#include <algorithm>

#include "volume/orderrotation.h"

CBookChapterModel::CBookChapterModel(QObject *parent)
    : COrderedListModel(parent)
{
}

CBookChapterModel::~CBookChapterModel()
{
    // The list holds plain pointers to rows made in appendRow and insertRow, and does not delete
    // them itself.
    qDeleteAll(m_rows);
}

int CBookChapterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant CBookChapterModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !isRow(index.row()))
        return {};
    const T_ChapterRow &row = *m_rows.at(index.row());
    switch (role) {
    case LocalIdRole: return row.chapter.localId;
    case ChapterIdRole: return row.chapter.chapterId;
    case LocalVolumeIdRole: return row.localVolumeId;
    // Works on a copy, so the stored name keeps its line breaks: "A\nB" is shown as "AB".
    case ChapterNameRole: return QString(row.chapter.name).remove(QLatin1Char('\n'));
    case OrderNumRole: return row.chapter.orderNum;
    case SelectedRole: return row.selected;
    case EditingRole: return row.editing;
    case MoveLineRole: return row.moveLine;
    case BookIdRole: return row.chapter.bookId;
    case ConflictRole: return row.chapter.conflict;
    default: return {};
    }
}

QHash<int, QByteArray> CBookChapterModel::roleNames() const
{
    // QML reads the roles by these exact strings, so changing one breaks the bindings that use it.
    return {
        {LocalIdRole, "localId"},
        {ChapterIdRole, "chapterId"},
        {LocalVolumeIdRole, "localVolumeId"},
        {ChapterNameRole, "chapterName"},
        {OrderNumRole, "ouderNum"},
        {SelectedRole, "chapterSelected"},
        {ExpandRole, "chapterExpand"},
        {EditingRole, "chapterEditing"},
        {MoveLineRole, "moveLine"},
        {BookIdRole, "BookId"},
        {ConflictRole, "conflict"},
    };
}

// Stores a copy and keeps its order number as given, unlike insertRow, which assigns one.
void CBookChapterModel::appendRow(const T_ChapterRow &row)
{
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
    m_rows.append(new T_ChapterRow(row));
    endInsertRows();
}

bool CBookChapterModel::acceptsInsert(int position) const
{
    // A position equal to the size is refused once there are rows; landing below the last row is
    // asked for with that row's position and bottom set.
    return m_rows.isEmpty() ? position == 0 : isRow(position);
}

// A row arriving from another volume takes the number of the row it lands on
// (or of the one after it when it lands below), and every row from there on
// moves up by one.
void CBookChapterModel::insertRow(const T_ChapterRow &row, int position, bool bottom)
{
    if (!acceptsInsert(position)) {
        clearMoveLines();
        return;
    }
    auto *arriving = new T_ChapterRow(row);
    if (m_rows.isEmpty()) {
        arriving->chapter.orderNum = 1;
    } else {
        int landing = m_rows.at(position)->chapter.orderNum;
        if (bottom) {
            // The numbers are sorted first because list positions need not follow them, and they
            // may have gaps: with 1, 2 and 5, landing below 2 takes 5, and landing below 5 takes
            // 6.
            QList<int> orders = orderNumbers();
            std::sort(orders.begin(), orders.end());
            const int next = int(orders.indexOf(landing)) + 1;
            landing = next < orders.size() ? orders.at(next) : landing + 1;
        }
        // With 1, 2, 3, landing on 2 turns the others into 1, 3, 4 and the new row gets 2; landing
        // below 2 gives 1, 2, 4 and the new row gets 3.
        for (T_ChapterRow *existing : qAsConst(m_rows)) {
            if (existing->chapter.orderNum >= landing)
                ++existing->chapter.orderNum;
        }
        arriving->chapter.orderNum = landing;
    }
    beginInsertRows(QModelIndex(), position, position);
    m_rows.insert(position, arriving);
    endInsertRows();
    clearMoveLines();
    notifyAll();
    // Makes a sort proxy on top rebuild its order from the new numbers.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CBookChapterModel::moveItem(int from, int to, int)
{
    if (!beginOrderMove(from, to)) {
        clearMoveLines();
        return;
    }
    // The new numbers belong to the positions before the move, so they are handed out while the
    // rows still stand in their old places.
    const QList<int> orders = rotateOrders(orderNumbers(), from, to);
    QList<bool> changed;
    for (int i = 0; i < m_rows.size(); ++i) {
        changed.append(m_rows.at(i)->chapter.orderNum != orders.at(i));
        m_rows.at(i)->chapter.orderNum = orders.at(i);
    }
    m_rows.move(from, to);
    // The flags travel with their rows, so the range notified below is in positions after the
    // move. It runs from the first changed row to the last and may take in unchanged ones between
    // them.
    changed.move(from, to);
    endMoveRows();
    notifyRows(changed.indexOf(true), changed.lastIndexOf(true));
    clearMoveLines();
}

void CBookChapterModel::renameRow(int row, const QString &name)
{
    if (!isRow(row))
        return;
    m_rows.at(row)->chapter.name = name;
    notifyRow(row);
}

void CBookChapterModel::setEditing(int row, bool edit)
{
    if (!isRow(row))
        return;
    m_rows.at(row)->editing = edit;
    notifyRow(row);
}

void CBookChapterModel::selectRow(int row)
{
    // Marks this row and resets the others; -1 matches no row, which is how clearSelection works.
    // An unknown id in selectById therefore clears the selection.
    markOnly(m_rows, row, &T_ChapterRow::selected, true, false);
}

void CBookChapterModel::selectById(int localChapterId)
{
    selectRow(rowOf(localChapterId));
}

void CBookChapterModel::clearSelection()
{
    selectRow(-1);
}

bool CBookChapterModel::hasSelection() const
{
    return std::any_of(m_rows.cbegin(), m_rows.cend(), [](const T_ChapterRow *row) { return row->selected; });
}

void CBookChapterModel::setMoveLine(int row, bool bottom)
{
    // A marked row holds 1 with bottom and 0 without, so "no line" needs a third value, -1.
    markOnly(m_rows, row, &T_ChapterRow::moveLine, bottom ? 1 : 0, -1);
}

void CBookChapterModel::clearMoveLines()
{
    setMoveLine(-1, false);
}

T_ChapterRow CBookChapterModel::rowAt(int row) const
{
    // The caller gets a copy, so changing it does not touch the model; a bad row gives a default
    // one.
    return isRow(row) ? *m_rows.at(row) : T_ChapterRow();
}

T_ChapterRow CBookChapterModel::rowById(int localChapterId) const
{
    return rowAt(rowOf(localChapterId));
}

int CBookChapterModel::rowOf(int localChapterId) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i)->chapter.localId == localChapterId)
            return i;
    }
    return -1;
}

void CBookChapterModel::removeRow(int localChapterId)
{
    const int row = rowOf(localChapterId);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // The remaining rows keep their numbers: removing 2 from 1, 2, 3 leaves 1 and 3.
    delete m_rows.takeAt(row);
    endRemoveRows();
}

QList<int> CBookChapterModel::orderNumbers() const
{
    QList<int> orders;
    for (const T_ChapterRow *row : qAsConst(m_rows))
        orders.append(row->chapter.orderNum);
    return orders;
}

QMap<int, int> CBookChapterModel::orderMap() const
{
    QMap<int, int> orders;
    for (const T_ChapterRow *row : qAsConst(m_rows))
        orders.insert(row->chapter.localId, row->chapter.orderNum);
    return orders;
}

void CBookChapterModel::setConflict(const T_Chapter &chapter)
{
    const int row = rowOf(chapter.localId);
    if (row < 0)
        return;
    // Only the conflict state is taken over; the row's name and order number stay as they are.
    m_rows.at(row)->chapter.conflict = chapter.conflict;
    notifyRow(row);
}
