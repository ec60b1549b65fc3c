#ifndef MEMOLISTWIDGET_H
#define MEMOLISTWIDGET_H

#include <QPoint>
#include <QWidget>

#include <functional>

class CMemoListDelegate;
class CMemoListModel;
class CMemoListSortModel;
class CPublicManager;
class QDrag;
class QLayout;
class QListView;
class QPushButton;
struct T_Memo;

// The floating window listing the author's memos as coloured cards, newest
// or oldest first. A double click opens a memo in a sticky window; a memo
// dragged out of the list opens its sticky window where the drag ends.
class MemoListWidget : public QWidget
{
    Q_OBJECT
public:
    // The MIME type of a memo dragged out of the list: its local id in decimal.
    static inline const QString kDragFormat = QStringLiteral("orvane/mime");
    // Runs a drag to its end and answers the global point of the release.
    using DragRun = std::function<QPoint(QDrag *drag)>;

    explicit MemoListWidget(QWidget *parent = nullptr);
    ~MemoListWidget() override;

    // The row is one of the sorted view unless fromSync.
    bool deleteMemo(int row, bool fromSync);
    // The row is one of the store's memo list.
    bool updateMemoRow(int row);

    CMemoListModel *memoModel() const { return m_model; }
    CMemoListSortModel *sortModel() const { return m_proxy; }
    CMemoListDelegate *delegate() const { return m_delegate; }
    QListView *listView() const { return m_view; }

    // Every drag of every list runs through this; null restores QDrag::exec.
    static void setDragRun(const DragRun &run);

signals:
    void sig_closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildTitle(QWidget *parent);
    QPushButton *titleButton(const char *name, QWidget *parent);
    QLayout *buildList(QWidget *parent);
    // The store's memo under a point of the viewport, unless it is open already.
    T_Memo *closedMemoAt(const QPoint &at) const;
    void openMemoAt(const QPoint &at);
    void dragMemoAt(const QPoint &at);

    CPublicManager *m_store = nullptr;
    CMemoListModel *m_model = nullptr;
    CMemoListSortModel *m_proxy = nullptr;
    CMemoListDelegate *m_delegate = nullptr;
    QListView *m_view = nullptr;
    QPushButton *m_sort = nullptr;
    QPoint m_pressPos;
    double m_scale = 1.0;
};

#endif
