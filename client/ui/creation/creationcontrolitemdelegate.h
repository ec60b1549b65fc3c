#ifndef CREATIONCONTROLITEMDELEGATE_H
#define CREATIONCONTROLITEMDELEGATE_H

#include <QList>
#include <QStyledItemDelegate>

class CQssManager;
class CUiManager;
class CreationControlItemModel;
class QListView;
struct T_ItemData;

// Draws the rows of a tool panel from their command items, in the current
// theme, and turns a press on a row into the window manager's command.
class CreationControlItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    CreationControlItemDelegate(int panel, QListView *parent);
    ~CreationControlItemDelegate() override;

    // The model's items in row order; set before the first paint.
    void setItems(const QList<T_ItemData *> &items) { m_items = items; }
    // Takes the model's items, draws the list view's rows, with its scroll
    // bars off and a pointing hand over it, and watches its viewport for
    // presses.
    void serve(CreationControlItemModel *model);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // What a tool row shows in the current theme.
    QString toolText(const T_ItemData &item) const;
    QString toolIcon(const T_ItemData &item, bool hovered) const;
    QString checkIcon() const;
    QRect toolIconRect(const QRect &row) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    T_ItemData *itemAt(const QModelIndex &index) const;
    void paintTool(QPainter *painter, const QStyleOptionViewItem &option, const T_ItemData &item) const;
    void paintFocusMode(QPainter *painter, const QStyleOptionViewItem &option, const T_ItemData &item) const;
    QFont rowFont() const;
    QString themed(const QString &path) const;
    bool isDark() const;
    bool isGreen() const;

    CQssManager *m_qss = nullptr;
    QString m_family;
    QListView *m_view = nullptr;
    int m_panel = 0;
    QList<T_ItemData *> m_items;
    CUiManager *m_ui = nullptr;
    double m_scale = 1.0;
};

#endif
