/*
 * Holds a flat list of chapter rows as heap copies it owns, and turns an edit of a row into a
 * rename job. Rows come in through addItem, singly or from setChapters, and leave through
 * removeChapterRow or clear, each change bracketed by the begin and end calls that views rely on.
 * m_count mirrors the list's size and bounds every row lookup, so it must be updated before the
 * closing call. Readers get a copy of the whole item through the display role.
 */
#include "ui/creation/sub/chapterlistmodel.h"

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_chapters.h"

namespace {
const QChar kIndentSpace(0x3000);
constexpr int kRefusalMs = 2000;
}

ChapterListModel::ChapterListModel(QObject *parent)
    : QStringListModel(parent)
{
    // The static below registers the converter once per process, however many models are made; Qt
    // refuses a second one for the same pair of types.
    qRegisterMetaType<T_ChapterListItem>("T_ChapterListItem");
    // Views and tools that read the display role as text get the title.
    static const bool converts = QMetaType::registerConverter<T_ChapterListItem, QString>(
        [](const T_ChapterListItem &item) { return item.text; });
    Q_UNUSED(converts)
}

ChapterListModel::~ChapterListModel()
{
    qDeleteAll(m_items);
}

QString ChapterListModel::titleOf(const QString &chapterName, const QString &volumeName)
{
    // With volume "One" and chapter "Dawn" the title is "One-Dawn", given an untranslated
    // separator; without a volume it is just "Dawn".
    if (volumeName.isEmpty())
        return chapterName;
    return volumeName + tr("-") + chapterName;
}

bool ChapterListModel::addItem(T_Chapter *chapter, const QModelIndex &parent, const QString &volumeName)
{
    // The chapter must not be null here; setChapters filters null entries out before calling.
    auto *item = new T_ChapterListItem;
    item->localBookId = chapter->localBookId;
    item->localChapterId = chapter->localId;
    item->chapterName = chapter->name;
    item->volumeName = volumeName;
    item->text = titleOf(chapter->name, volumeName);
    item->content = chapter->content;
    // Removes every such space in the text, not only those at the start of a paragraph.
    item->content.remove(kIndentSpace);
    // The new row's number is the old count: with three rows present, row 3 is announced before
    // the append.
    beginInsertRows(parent, m_count, m_count);
    m_items.append(item);
    m_count = m_items.size();
    endInsertRows();
    return true;
}

void ChapterListModel::clear()
{
    beginResetModel();
    // The list holds bare pointers, so the items are freed before it is emptied. Pointers obtained
    // from itemAt are dead after this.
    qDeleteAll(m_items);
    m_items.clear();
    m_count = 0;
    endResetModel();
}

void ChapterListModel::setChapters(T_Book *book, bool recycled)
{
    clear();
    if (!book)
        return;
    for (T_Chapter *chapter : recycled ? book->recycledChapters : book->chapters) {
        if (chapter)
            addItem(chapter, QModelIndex(), QString());
    }
}

bool ChapterListModel::removeItem(T_Chapter *chapter, const QModelIndex &parent)
{
    // A null chapter or one without a row changes nothing, and the result is true all the same.
    if (chapter)
        removeChapterRow(chapter->localId, parent);
    return true;
}

void ChapterListModel::removeChapterRow(int localChapterId, const QModelIndex &parent)
{
    const int row = rowOfChapter(localChapterId);
    if (row < 0)
        return;
    beginRemoveRows(parent, row, row);
    delete m_items.takeAt(row);
    m_count = m_items.size();
    endRemoveRows();
}

int ChapterListModel::rowOfChapter(int localChapterId) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row)->localChapterId == localChapterId)
            return row;
    }
    return -1;
}

int ChapterListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children in a flat list.
    return parent.isValid() ? 0 : m_count;
}

T_ChapterListItem *ChapterListModel::itemAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_count)
        return nullptr;
    return m_items.at(index.row());
}

QVariant ChapterListModel::data(const QModelIndex &index, int role) const
{
    const T_ChapterListItem *item = itemAt(index);
    // The edit role gets nothing, so the delegate takes the name to edit out of the display value.
    if (!item || role != Qt::DisplayRole)
        return QVariant();
    return QVariant::fromValue(*item);
}

QModelIndex ChapterListModel::sibling(int row, int column, const QModelIndex &index) const
{
    if (!index.isValid() || column != 0)
        return QModelIndex();
    // index() checks the row against rowCount, so a row out of range gives an invalid index.
    return this->index(row, column);
}

QMap<int, QVariant> ChapterListModel::itemData(const QModelIndex &index) const
{
    if (!itemAt(index))
        return {};
    return {{Qt::DisplayRole, data(index)}};
}

// Only the chapter's own name is renamed: a title that carries the volume
// name never becomes the chapter's name.
bool ChapterListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    T_ChapterListItem *item = itemAt(index);
    if (role != Qt::EditRole || !item)
        return false;
    CUiManager *windows = CUiManager::instance();
    // Lowered before the name is examined, so that an empty name ends the editing state too.
    windows->chapterNameEditing = false;
    const QString name = value.toString();
    if (name.isEmpty())
        return false;
    TC_Chapter_Edit_Name request;
    request.custom.localBookId = item->localBookId;
    request.custom.localChapterId = item->localChapterId;
    request.custom.jobType = WriteJob_ChapterRename;
    request.chapterName = name;
    request.updateTime = int(serverNow());
    // A refused rename leaves the row with the name the chapter still has.
    if (!CJobManager::instance()->chapter_rename(request)) {
        windows->showErrorTips(tr("The chapter could not be renamed."), kRefusalMs);
        return false;
    }
    // The row changes only once the job is accepted. The title is rebuilt with the volume kept:
    // "One-Dawn" renamed to "Dusk" becomes "One-Dusk".
    item->chapterName = name;
    item->text = titleOf(name, item->volumeName);
    windows->updateCreationChapterText(item->localChapterId, name);
    return true;
}
