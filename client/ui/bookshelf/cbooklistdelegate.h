#ifndef CBOOKLISTDELEGATE_H
#define CBOOKLISTDELEGATE_H

#include <QPixmap>
#include <QPoint>
#include <QStyledItemDelegate>
#include <functional>

class CPublicManager;
class CQssManager;
class QListView;
class QMenu;
struct BookShelf_Book;

// Paints the shelf's tiles, follows the mouse over their covers and offers
// the book and add menus. It acts on no book itself: it names them by local
// id in its signals. Mode 0 is the bookshelf grid, mode 1 the compact list
// beside the writing window. Works only as the delegate of its parent view.
class CBookListDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Runs a context menu at a global position; tests answer it.
    using MenuRunner = std::function<void(QMenu *menu, const QPoint &globalPos)>;

    explicit CBookListDelegate(int mode, QObject *parent = nullptr);
    ~CBookListDelegate() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    void setMenuRunner(const MenuRunner &runner);
    // A context menu of the shelf's look: a frameless, translucent popup
    // without the system's drop shadow; the caller owns it.
    static QMenu *makeMenu();
    QMenu *bookMenu() const { return m_bookMenu; }
    QMenu *addMenu() const { return m_addMenu; }
    // The cover area of a tile placed at rect, where the mouse counts.
    QRect hitArea(const QRect &rect) const;
    QRect progressTrack(const QRect &rect) const;
    // The fill's width for progress of total on a track of that width.
    static int progressWidth(int progress, int total, int trackWidth);
    int hoverRow() const { return m_hoverRow; }

signals:
    void sig_open(int localBookId);
    void sig_outlinOpen(int localBookId);
    void sig_import();
    void sig_create();
    void sig_outlinCreate();
    void sig_delete(int localBookId, QString bookName, int index);
    void sig_info(int localBookId, int index);
    void sig_export(int localBookId);

private:
    QListView *view() const;
    int px(double value) const { return int(value * m_scale); }
    void buildMenus();
    void paintGrid(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index,
                   const BookShelf_Book &book) const;
    void paintList(QPainter *painter, const QStyleOptionViewItem &option, const BookShelf_Book &book) const;
    void paintProgress(QPainter *painter, const QRect &rect, const BookShelf_Book &book, bool green) const;
    bool onRelease(const QMouseEvent *event, const QModelIndex &index, const BookShelf_Book &book);
    void openMenu(QMenu *menu);
    void trackHover(QMouseEvent *event);
    void clearHover();

    CPublicManager *m_store = nullptr;
    CQssManager *m_qss = nullptr;
    double m_scale = 1.0;
    QPixmap m_darkCoverShade;
    int m_mode = 0;
    bool m_hovering = false;
    int m_hoverRow = -1;
    QPoint m_lastPos;
    QMenu *m_bookMenu = nullptr;
    QMenu *m_addMenu = nullptr;
    MenuRunner m_menuRunner;
};

#endif
