/*
 * Presents one book's outline entries to the page and turns the page's edits into requests to the
 * job manager. The rows are the book's own outlines list, not a copy, so insertions and removals
 * made here are wrapped in the model's begin and end calls. A new card starts as an unsaved entry
 * with local id 0 at the front, and addOutline later writes the saved values into it. Ticks,
 * expansion, editing and the drop line are flags on the entries and change without a request. The
 * book is borrowed, so setBook must let go of it before it is freed.
 */
#include "outline/coutlinemodel.h"

#include <QDateTime>
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>

#include <algorithm>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "manager/cbookjobmanager.h"
#include "remote/apirecords_outline.h"
#include "ui/common/rzmessagebox.h"

namespace {

QString chooseTarget(const QString &proposedName)
{
    return QFileDialog::getSaveFileName(nullptr, COutlineModel::tr("save local"), proposedName,
                                        QStringLiteral("Text files(*.txt);;Text files (*.doc)"));
}

// Works for any request type with a custom header. Callers set the book's ids a second time on the
// request itself, because header and body each hold their own.
template <typename Request>
void fillHeader(Request &request, const T_Book *book, int jobType)
{
    request.custom.localBookId = book->localId;
    request.custom.bookId = book->bookId;
    request.custom.jobType = jobType;
}

}

COutlineModel::COutlineModel(QObject *parent)
    : QAbstractListModel(parent), m_jobManager(CBookJobManager::instance()), m_fileChooser(chooseTarget)
{
}

int COutlineModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has no children, and without a book it has no rows either.
    if (parent.isValid() || !m_book)
        return 0;
    return m_book->outlines.size();
}

QVariant COutlineModel::data(const QModelIndex &index, int role) const
{
    if (!m_book || !index.isValid() || index.row() < 0 || index.row() >= m_book->outlines.size())
        return {};
    const T_Outline *entry = m_book->outlines.at(index.row());
    switch (role) {
    case LocalIdRole: return entry->localId;
    case OutlineIdRole: return entry->outlineId;
    case BookLocalIdRole: return entry->localBookId;
    case OrderNumRole: return entry->orderNum;
    case TypeRole: return entry->type;
    case ContentRole: return entry->content;
    case CheckedRole: return entry->isChecked;
    case ExpandRole: return entry->isExpand;
    case EditRole: return entry->isEdit;
    case MoveLineRole: return entry->moveLine;
    default: return {};
    }
}

QHash<int, QByteArray> COutlineModel::roleNames() const
{
    // QML finds the roles by these exact strings, so a changed spelling breaks each delegate that
    // uses the old one.
    return {{LocalIdRole, "localId"},        {OutlineIdRole, "outlineId"},   {BookLocalIdRole, "bookLocalId"},
            {OrderNumRole, "ouderNum"},      {TypeRole, "outlineType"},      {ContentRole, "outlineContent"},
            {CheckedRole, "isCheckedC"},     {ExpandRole, "isExpand"},       {EditRole, "isEdit"},
            {MoveLineRole, "moveLine"}};
}

// Null is allowed and empties the model. The reset makes views drop what they hold of the previous
// book, whose entries may be about to be freed.
void COutlineModel::setBook(T_Book *book)
{
    beginResetModel();
    m_book = book;
    endResetModel();
}

// Gives the first match or -1. Unsaved entries share local id 0, so with several of them the one
// nearest the front is found.
int COutlineModel::rowOf(int localId) const
{
    if (!m_book)
        return -1;
    for (int row = 0; row < m_book->outlines.size(); ++row) {
        if (m_book->outlines.at(row)->localId == localId)
            return row;
    }
    return -1;
}

// Accepts the -1 of rowOf, so callers can pass its result on without a test.
void COutlineModel::reportRow(int row)
{
    if (row < 0)
        return;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed);
}

void COutlineModel::insertBlankItem(int type)
{
    if (!m_book)
        return;
    auto *entry = new T_Outline;
    entry->type = type;
    entry->localBookId = m_book->localId;
    entry->bookId = m_book->bookId;
    entry->createTime = int(serverNow());
    // The entry goes to the front because addOutline looks for the unsaved entry in the first
    // position. Nothing is sent until the page calls createItem.
    beginInsertRows(QModelIndex(), 0, 0);
    m_book->outlines.prepend(entry);
    endInsertRows();
}

void COutlineModel::createItem(int type, const QString &text)
{
    if (!m_book)
        return;
    // The new entry is numbered above all others: orders 3, 7 and 5 give 8, and an empty book
    // gives 1. No row is added here; the list changes when the entry comes back through
    // addOutline.
    int highest = 0;
    for (const T_Outline *entry : m_book->outlines)
        highest = std::max(highest, entry->orderNum);
    TC_BookOutline_Create request;
    fillHeader(request, m_book, WriteJob_OutlineCreate);
    request.localBookId = m_book->localId;
    request.bookId = m_book->bookId;
    request.type = type;
    request.orderNum = highest + 1;
    request.content = text;
    request.createTime = int(serverNow());
    m_jobManager->outline_create(request);
}

void COutlineModel::updateItem(int localId, int type, const QString &text)
{
    const int row = rowOf(localId);
    if (row < 0)
        return;
    const T_Outline *entry = m_book->outlines.at(row);
    TC_BookOutline_Update request;
    fillHeader(request, m_book, WriteJob_OutlineUpdate);
    request.localId = entry->localId;
    request.outlineId = entry->outlineId;
    request.localBookId = m_book->localId;
    request.bookId = m_book->bookId;
    request.updateTime = int(serverNow());
    request.type = type;
    request.content = text;
    m_jobManager->outline_update(request);
    // The row is looked up again after the request, so the signal goes to where the entry stands
    // now, or nowhere if it has left the list.
    reportRow(rowOf(localId));
}

// Reads the ids from the entry, so it must run before the entry is freed.
void COutlineModel::sendDelete(const T_Outline *entry)
{
    TC_BookOutline_Delete request;
    fillHeader(request, m_book, WriteJob_OutlineDelete);
    request.localId = entry->localId;
    request.outlineId = entry->outlineId;
    request.type = entry->type;
    request.localBookId = m_book->localId;
    request.bookId = m_book->bookId;
    request.updateTime = int(serverNow());
    m_jobManager->outline_delete(request);
}

void COutlineModel::deleteItem(int localId)
{
    const int row = rowOf(localId);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    T_Outline *entry = m_book->outlines.at(row);
    // An unsaved entry has no saved counterpart to delete, so it leaves the list without a
    // request.
    if (localId != 0) {
        qDebug() << "deleteOutline" << localId;
        sendDelete(entry);
    } else {
        qDebug() << "deleteOutline 00";
    }
    m_book->outlines.removeAt(row);
    // Freed after it has left the list but before endRemoveRows, so views that read the model in
    // response find only living entries.
    delete entry;
    endRemoveRows();
}

void COutlineModel::deleteCheckedItems(const EntryFilter &shown)
{
    if (!m_book || m_book->outlines.isEmpty())
        return;
    // Ticked entries can be scattered over the list, so one reset replaces a separate removal for
    // each row.
    beginResetModel();
    QList<T_Outline *> kept;
    QList<T_Outline *> ticked;
    for (T_Outline *entry : qAsConst(m_book->outlines))
        (entry->isChecked && shown(entry) ? ticked : kept).append(entry);
    // The job manager looks each entry up in the book's list, so every
    // request goes out while the list still holds only living entries.
    // It sends nothing for the unsaved entry.
    for (const T_Outline *entry : qAsConst(ticked))
        sendDelete(entry);
    // The list is replaced before the entries are freed, so the book at no point holds a dead
    // pointer.
    m_book->outlines = kept;
    qDeleteAll(ticked);
    endResetModel();
}

// Only the unsaved entry typed on the page becomes the saved one in place, so
// that its card stays the same; a saved entry is never overwritten and an
// entry created with no unsaved entry waiting gets a row of its own.
void COutlineModel::addOutline(T_Book *book, T_Outline *entry, bool isNew)
{
    if (!book || !entry)
        return;
    T_Outline *head = book->outlines.isEmpty() ? nullptr : book->outlines.first();
    // A first entry with local id 12 is a saved one, so the new entry is appended; a first entry
    // with local id 0 is filled in below, unless isNew asks for a separate row.
    if (isNew || !head || head->localId != 0) {
        const int row = book->outlines.size();
        beginInsertRows(QModelIndex(), row, row);
        book->outlines.append(entry);
        endInsertRows();
        return;
    }
    head->type = entry->type;
    head->bookId = entry->bookId;
    head->localBookId = entry->localBookId;
    head->localId = entry->localId;
    head->content = entry->content;
    head->outlineId = entry->outlineId;
    head->orderNum = entry->orderNum;
    head->createTime = int(serverNow());
    // The values now live in the unsaved entry that was already in the list; the one handed over
    // belongs to this call and is not needed any more.
    delete entry;
    reportRow(rowOf(head->localId));
}

void COutlineModel::removeOutline(T_Book *book, T_Outline *entry, bool remove)
{
    // Works only on the book being shown, since the row signals describe that book's list.
    if (!remove || !book || !entry || book != m_book)
        return;
    const int row = rowOf(entry->localId);
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // Frees the object held in the list, which need not be the one passed in.
    delete m_book->outlines.takeAt(row);
    endRemoveRows();
}

void COutlineModel::refreshItem(const T_Outline *entry)
{
    if (entry)
        reportRow(rowOf(entry->localId));
}

// Sets the given flag on each entry that pick accepts and reports each of those rows, even where
// the value was already set.
void COutlineModel::setFlag(bool T_Outline::*flag, bool value, const std::function<bool(const T_Outline *)> &pick)
{
    if (!m_book)
        return;
    for (int row = 0; row < m_book->outlines.size(); ++row) {
        T_Outline *entry = m_book->outlines.at(row);
        if (!pick(entry))
            continue;
        entry->*flag = value;
        reportRow(row);
    }
}

// Touches a single entry at most, unlike setFlag: with two unsaved entries of local id 0, just the
// first one changes.
void COutlineModel::setFirstFlag(int localId, bool T_Outline::*flag, bool value)
{
    const int row = rowOf(localId);
    if (row < 0)
        return;
    m_book->outlines.at(row)->*flag = value;
    reportRow(row);
}

void COutlineModel::checkItem(int localId, bool check)
{
    setFirstFlag(localId, &T_Outline::isChecked, check);
}

void COutlineModel::checkAllItems(bool check, const EntryFilter &shown)
{
    setFlag(&T_Outline::isChecked, check, shown);
}

void COutlineModel::expandItem(int localId, bool expand)
{
    setFirstFlag(localId, &T_Outline::isExpand, expand);
}

void COutlineModel::expandAllItems(bool expand)
{
    setFlag(&T_Outline::isExpand, expand, [](const T_Outline *) { return true; });
}

void COutlineModel::editItem(int localId, bool edit)
{
    // Goes through setFlag, so entries sharing a local id, such as several unsaved ones, enter or
    // leave editing together.
    setFlag(&T_Outline::isEdit, edit, [localId](const T_Outline *entry) { return entry->localId == localId; });
}

int COutlineModel::checkState(const EntryFilter &shown) const
{
    if (!m_book)
        return 0;
    int ticked = 0;
    int shownEntries = 0;
    for (const T_Outline *entry : qAsConst(m_book->outlines)) {
        if (!shown(entry))
            continue;
        ++shownEntries;
        ticked += entry->isChecked ? 1 : 0;
    }
    // Tested before the comparison below: when the filter shows nothing, both counts are 0 and
    // would otherwise pass for a fully ticked list.
    if (ticked == 0)
        return 0;
    return ticked == shownEntries ? 3 : 1;
}

// Marks where a dragged entry would land. A row outside the list removes the mark.
void COutlineModel::setMoveLine(int row, bool bottom)
{
    if (!m_book || row < 0 || row >= m_book->outlines.size()) {
        clearMoveLine();
        return;
    }
    for (int other = 0; other < m_book->outlines.size(); ++other) {
        T_Outline *entry = m_book->outlines.at(other);
        // One entry at most carries the line: 1 puts it at the bottom, 0 at the top, and -1 means
        // none. For row 2 of four with bottom set, the entries get -1, -1, 1, -1.
        const int line = other == row ? (bottom ? 1 : 0) : -1;
        // This runs repeatedly during a drag, so rows whose value stays the same send no signal.
        if (entry->moveLine == line)
            continue;
        entry->moveLine = line;
        reportRow(other);
    }
}

void COutlineModel::clearMoveLine()
{
    if (!m_book)
        return;
    for (int row = 0; row < m_book->outlines.size(); ++row) {
        T_Outline *entry = m_book->outlines.at(row);
        if (entry->moveLine == -1)
            continue;
        entry->moveLine = -1;
        reportRow(row);
    }
}

// Only the order numbers change: the list keeps its order, so every index
// kept on an entry (the proxy's, the page's cards) stays on that entry.
void COutlineModel::moveItem(int from, int to, int count)
{
    Q_UNUSED(count)
    if (!m_book)
        return;
    const int last = m_book->outlines.size() - 1;
    // With three entries last is 2, so a move from 0 to 2 goes through while one to row 3 is
    // dropped. An empty list gives last = -1, which rejects every row. A dropped move still clears
    // the line left by the drag.
    if (from < 0 || to < 0 || from > last || to > last || from == to) {
        clearMoveLine();
        return;
    }
    const T_Outline *dragged = m_book->outlines.at(from);
    const T_Outline *target = m_book->outlines.at(to);
    TC_BookOutline_Move request;
    fillHeader(request, m_book, WriteJob_OutlineMove);
    request.bookId = m_book->bookId;
    request.localBookId = m_book->localId;
    // Both entries are named by local and service id, so the request does not depend on row
    // positions that may differ elsewhere.
    request.fromLocalId = dragged->localId;
    request.toLocalId = target->localId;
    request.fromOutlineId = dragged->outlineId;
    request.toOutlineId = target->outlineId;
    request.updateTime = int(serverNow());
    m_jobManager->outline_move(request, from, to);
    // A move can renumber entries between the two rows as well, so the order role is reported for
    // the whole list and a sorted view can rearrange itself.
    emit dataChanged(index(0), index(last), {OrderNumRole});
    clearMoveLine();
}

// Builds the text of the ticked entries as UTF-8, each under a line with its type. It yields no
// bytes when there is no book or nothing is ticked.
QByteArray COutlineModel::exportText() const
{
    if (!m_book)
        return {};
    QList<const T_Outline *> ticked;
    for (const T_Outline *entry : m_book->outlines) {
        if (entry->isChecked)
            ticked.append(entry);
    }
    // Highest order number first, so orders 2, 9 and 4 come out as 9, 4, 2. The sort is stable,
    // and entries with equal numbers keep their order in the list.
    std::stable_sort(ticked.begin(), ticked.end(),
                     [](const T_Outline *a, const T_Outline *b) { return a->orderNum > b->orderNum; });
    QString text;
    for (const T_Outline *entry : ticked) {
        // The blank line goes before each entry but the first, so the text neither begins nor ends
        // with extra empty lines.
        if (entry != ticked.first())
            text += QStringLiteral("\n\n");
        text += QStringLiteral("----------") + T_Outline::typeText(entry->type) + QStringLiteral("----------\n");
        text += entry->content;
    }
    return text.toUtf8();
}

void COutlineModel::exportAll()
{
    if (!m_book)
        return;
    // The month, day and time in the proposed name keep repeated exports of one book from
    // suggesting the same file.
    const QString proposed =
        m_book->bookName + tr("Outline") + QDateTime::currentDateTime().toString(QStringLiteral("MMddhhmmss"));
    // An empty answer means the dialog was cancelled. The text is built only after this, so a
    // cancelled export does no further work.
    const QString target = m_fileChooser(proposed);
    if (target.isEmpty())
        return;
    // A file cut short by a full disk is no export: nothing is left.
    QString why;
    if (!writeWholeFile(target, exportText(), &why))
        RzMessageBox::information(nullptr, tr("create failed"), why, QMessageBox::Ok, QMessageBox::NoButton);
}
