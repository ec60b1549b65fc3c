#ifndef CHAPTERLISTDELEGATE_H
#define CHAPTERLISTDELEGATE_H

#include <QStyledItemDelegate>

class CQssManager;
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

private:
    void paintEditableRow(QPainter *painter, const QStyleOptionViewItem &option, const T_ChapterListItem &item,
                          bool current) const;

    CQssManager *m_qss = nullptr;
    int m_type = 0;
    double m_scale = 1.0;
};

#endif
