#ifndef MEMOITEMMANAGER_H
#define MEMOITEMMANAGER_H

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class MemoItemWidget;
class MemoListWidget;
class QAbstractButton;
class QWidget;

// The process-wide manager of the memo windows: the memo list window and
// the open sticky notes, and the six memo colours. The job layer tells it
// about memos that changed from outside; until the memo list window has
// been built there is nothing to tell, and each of those calls reports false.
class MemoItemManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kColorCount = 6;
    // The one colour whose windows take the dark set of object names.
    static inline const QString kDarkColor = QStringLiteral("#C9C3C3");

    static MemoItemManager *instance();

    // The palette colour at that index; empty outside 0 to 5.
    static QString colorAt(int index);
    // The index of the first palette colour equal to the text, or -1.
    static int indexOfColor(const QString &color);

    // Opens a new, empty sticky window in the next colour.
    MemoItemWidget *creatItemWidget();
    // Shows the memo list under the current main window; with a toggle the
    // list follows its checked state.
    void showMemoList(QWidget *parent, QAbstractButton *toggle);
    // Closes the memo list window and every sticky-note window; each saves
    // what it holds as it closes.
    void closeAll();
    bool hasItemWidget(int localId) const;

    // A memo was inserted at that row of the store's memo list.
    bool memoInserted(int row);
    // Closes the memo's sticky window and removes it through the memo list;
    // false when the list has not been built, and the caller deletes the
    // memo itself. The row is one of the list's sorted view unless fromSync.
    bool deleteMemo(int row, int localId, bool fromSync);
    // Shows the store's memo again in its sticky window (refreshWindow) and
    // repaints its row of the list.
    bool updateMemo(int row, int localId, bool refreshWindow);

    MemoListWidget *listWidget() const;
    QList<MemoItemWidget *> itemWidgets() const;

private:
    MemoItemManager() = default;

    MemoItemWidget *itemWidgetOf(int localId) const;
    void placeNewWindow(MemoItemWidget *window) const;
    void forget(MemoItemWidget *window);

    QList<MemoItemWidget *> m_items;
    QPointer<MemoListWidget> m_list;
    QPointer<QAbstractButton> m_toggle;
};

#endif
