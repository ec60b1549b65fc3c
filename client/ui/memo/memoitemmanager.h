#ifndef MEMOITEMMANAGER_H
#define MEMOITEMMANAGER_H

#include <QObject>

// The process-wide manager of the memo windows: the memo list window and
// the open sticky notes. The job layer tells it about memos that changed
// from outside; until the memo list window has been built there is nothing
// to tell, and each of those calls reports false.
class MemoItemManager : public QObject
{
    Q_OBJECT
public:
    static MemoItemManager *instance();

    // A memo was inserted at that row of the store's memo list.
    bool memoInserted(int row);
    // Closes the memo's sticky window and removes it through the memo list;
    // false when the list has not been built, and the caller deletes the
    // memo itself.
    bool deleteMemo(int row, int localId, bool fromSync);
    // Shows the store's memo again in its sticky window (refreshWindow) and
    // repaints its row of the list.
    bool updateMemo(int row, int localId, bool refreshWindow);
    // Closes the memo list window and every sticky-note window.
    void closeAll();

private:
    MemoItemManager() = default;
};

#endif
