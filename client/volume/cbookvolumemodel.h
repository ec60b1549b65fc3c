#ifndef CBOOKVOLUMEMODEL_H
#define CBOOKVOLUMEMODEL_H

#include <QList>
#include <QString>

#include "common/bookrecords.h"
#include "volume/corderedlistmodel.h"

class CBookChapterModel;
class CBookChapterSortModel;
class CBookVolumeItem;
class CJobManager;

// The live volumes of the shown book, one item each, in the book's list
// order; the order the author sees comes from the volume sort proxy. Rows are
// positions in this list.
class CBookVolumeModel : public COrderedListModel
{
    Q_OBJECT
public:
    enum Role {
        LocalIdRole = Qt::UserRole + 1,
        VolumeIdRole,
        VolumeNameRole,
        OrderNumRole,
        SelectedRole,
        ExpandRole,
        EditingRole,
        MoveLineRole,
        BookIdRole,
    };

    explicit CBookVolumeModel(QObject *parent = nullptr);
    ~CBookVolumeModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setBook(T_Book *book);
    // Lets go of the book and every item, as when the store frees its books.
    void clear();
    T_Book *book() const { return m_book; }
    void appendVolume(const T_Volume &volume);
    void removeVolume(const T_Volume &volume);
    void moveItem(int from, int to, int count);
    void renameRow(int row, const QString &name);
    void setEditing(int row, bool edit);
    void setExpand(int localVolumeId, bool expand);
    void expandAll(bool expand);
    void selectRow(int row);
    void selectVolume(int localVolumeId);
    void selectChapter(int localVolumeId, int row);
    void selectChapterById(int localVolumeId, int localChapterId);
    T_Volume currentVolume() const;
    bool hasChapterSelection() const;
    CBookChapterModel *chapterModel(int localVolumeId) const;
    CBookChapterSortModel *chapterSortModel(int localVolumeId) const;
    CBookChapterModel *chapterModelAt(int row) const;
    CBookChapterSortModel *chapterSortModelAt(int row) const;
    void setChapterSort(int flag);
    void setMoveLine(int row, bool bottom);
    void clearMoveLines();
    void clearChapterMoveLines();
    int rowOf(int localVolumeId) const;

private:
    bool isRow(int row) const { return row >= 0 && row < m_items.size(); }
    CBookVolumeItem *itemOf(int localVolumeId) const;
    void queueMove(const T_Volume &moved, const T_Volume &target, const QMap<int, int> &orders);

    CJobManager *m_jobs = nullptr;
    QList<CBookVolumeItem *> m_items;
    T_Book *m_book = nullptr;
};

#endif
