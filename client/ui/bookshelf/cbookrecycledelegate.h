#ifndef CBOOKRECYCLEDELEGATE_H
#define CBOOKRECYCLEDELEGATE_H

#include <QPoint>
#include <QStyledItemDelegate>
#include <functional>

class CQssManager;
class QListView;
class QMenu;

// Paints the rows of the book recycle bin (name, word count, the time the
// book went into the bin) and offers each row's menu on a right-button
// release. It acts on no book itself: its signals name the row and the book.
// Works only as the delegate of its parent list view.
class CBookRecycleDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Runs the menu at a global position; tests answer it.
    using MenuRunner = std::function<void(QMenu *menu, const QPoint &globalPos)>;

    explicit CBookRecycleDelegate(QObject *parent = nullptr);
    ~CBookRecycleDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    void setMenuRunner(const MenuRunner &runner);
    QMenu *menu() const { return m_menu; }

signals:
    void sig_restore(int index, int localBook, QString bookName);
    void sig_delete(int index, int localBook, QString bookName);

private:
    int px(double value) const { return int(value * m_scale); }
    void buildMenu();

    CQssManager *m_qss = nullptr;
    QMenu *m_menu = nullptr;
    double m_scale = 1.0;
    MenuRunner m_menuRunner;
};

#endif
