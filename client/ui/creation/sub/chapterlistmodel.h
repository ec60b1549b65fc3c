#ifndef CHAPTERLISTMODEL_H
#define CHAPTERLISTMODEL_H

#include <QList>
#include <QStringListModel>

#include "ui/creation/sub/chapterlistitem.h"

struct T_Book;
struct T_Chapter;

// The rows of a chapter list in a plain list view. The rows are copies, so
// they keep their texts when the chapters change, until the owner refills
// the list. The base's own string list stays empty.
class ChapterListModel : public QStringListModel
{
    Q_OBJECT
public:
    explicit ChapterListModel(QObject *parent = nullptr);
    ~ChapterListModel() override;

    // Appends the chapter's row; its title names the volume when one is given.
    bool addItem(T_Chapter *chapter, const QModelIndex &parent, const QString &volumeName);
    void clear();
    // One row per chapter of the book's list, or of its recycle bin, in
    // list order, titles without the volume.
    void setChapters(T_Book *book, bool recycled);
    // Takes out the chapter's row; nothing when it has none.
    bool removeItem(T_Chapter *chapter, const QModelIndex &parent = QModelIndex());
    // The same by the chapter's id, for a chapter already freed.
    void removeChapterRow(int localChapterId, const QModelIndex &parent = QModelIndex());
    // The row of the chapter, -1 when no row carries it.
    int rowOfChapter(int localChapterId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // A rename of the row's chapter, through the job manager.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The base answers these from its own list, which is always empty.
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    QMap<int, QVariant> itemData(const QModelIndex &index) const override;

    // The title line of a row for a chapter name and a volume name.
    static QString titleOf(const QString &chapterName, const QString &volumeName);

private:
    T_ChapterListItem *itemAt(const QModelIndex &index) const;

    QList<T_ChapterListItem *> m_items;
    int m_count = 0;
};

#endif
