#ifndef CBOOKCHAPTERMODEL_H
#define CBOOKCHAPTERMODEL_H

#include <QList>
#include <QMap>

#include "volume/corderedlistmodel.h"
#include "volume/t_chapterrow.h"

// The chapters of one volume in the order they were added; the order the
// author sees comes from the sort proxy over it. Rows are positions in this
// list, never in a proxy.
class CBookChapterModel : public COrderedListModel
{
    Q_OBJECT
public:
    enum Role {
        LocalIdRole = Qt::UserRole + 1,
        ChapterIdRole,
        LocalVolumeIdRole,
        ChapterNameRole,
        OrderNumRole,
        SelectedRole,
        ExpandRole,
        EditingRole,
        MoveLineRole,
        BookIdRole,
        ConflictRole,
    };

    explicit CBookChapterModel(QObject *parent = nullptr);
    ~CBookChapterModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void appendRow(const T_ChapterRow &row);
    // False, with nothing changed, where insertRow would refuse the position.
    bool acceptsInsert(int position) const;
    void insertRow(const T_ChapterRow &row, int position, bool bottom);
    void moveItem(int from, int to, int count);
    void renameRow(int row, const QString &name);
    void setEditing(int row, bool edit);
    void selectRow(int row);
    void selectById(int localChapterId);
    void clearSelection();
    bool hasSelection() const;
    void setMoveLine(int row, bool bottom);
    void clearMoveLines();
    T_ChapterRow rowAt(int row) const;
    T_ChapterRow rowById(int localChapterId) const;
    int rowOf(int localChapterId) const;
    void removeRow(int localChapterId);
    QMap<int, int> orderMap() const;
    void setConflict(const T_Chapter &chapter);

private:
    bool isRow(int row) const { return row >= 0 && row < m_rows.size(); }
    QList<int> orderNumbers() const;

    QList<T_ChapterRow *> m_rows;
};

#endif
