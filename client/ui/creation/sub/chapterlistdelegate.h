#ifndef CHAPTERLISTDELEGATE_H
#define CHAPTERLISTDELEGATE_H

#include <QStyledItemDelegate>

class CQssManager;
class QListView;
struct T_ChapterListItem;

// Draws the rows of a chapter list in the current theme, offers the rename
// editor of an editable list and reports presses on a chapter row. The
// owner installs it as event filter of the list view's viewport.
class ChapterListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // The editable list: a title line and the text's beginning per row.
    static constexpr int kEditableList = 6;
    // The read-only list: one title line per row, the title as tool tip.
    static constexpr int kReadOnlyList = 7;

    explicit ChapterListDelegate(QWidget *parent = nullptr);
    ~ChapterListDelegate() override;

    void setType(int type) { m_type = type; }
    int type() const { return m_type; }

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

signals:
    void sig_onMousePressedByLeftBtn(int localChapterId);
    void sig_onMousePressedByRightBtn(int localChapterId, int row);

private:
    void paintEditableRow(QPainter *painter, const QStyleOptionViewItem &option, const T_ChapterListItem &item,
                          bool current) const;
    void paintReadOnlyRow(QPainter *painter, const QStyleOptionViewItem &option, const T_ChapterListItem &item,
                          bool selected) const;
    void trackHover(QListView *view, const QModelIndex &index) const;

    CQssManager *m_qss = nullptr;
    int m_type = 0;
    double m_scale = 1.0;
};

#endif
