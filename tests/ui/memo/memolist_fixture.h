#ifndef MEMOLIST_FIXTURE_H
#define MEMOLIST_FIXTURE_H

#include <QApplication>
#include <QListView>
#include <QMenu>
#include <QScreen>
#include <QMouseEvent>
#include <QTest>

#include "common/bookrecords.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "remote/apirecords_memo.h"
#include "ui/common/ctextedit.h"
#include "ui/memo/cmemolistdelegate.h"
#include "ui/memo/cmemolistsortmodel.h"
#include "ui/memo/memoitemmanager.h"
#include "ui/memo/memoitemwidget.h"
#include "ui/memo/memolistwidget.h"

// Memos laid down as the author's earlier sessions left them, the memo list
// window under a stand-in main window, and the mouse as the author moves it
// over the list's cards.
namespace memolist {

// A memo in the database and at the head of the store's list.
inline T_Memo *storeMemo(int uid, const QString &content, int updateTime, const QString &color = "#FFE9B5")
{
    TC_Memo_Add request;
    request.content = content;
    request.color = color;
    request.updateTime = updateTime;
    if (!COrvaneDb::instance()->addMemo(uid, request))
        return nullptr;
    return CPublicManager::instance()->addMemo(request);
}

inline void clearStore()
{
    CPublicManager *store = CPublicManager::instance();
    qDeleteAll(store->memoList);
    store->memoList.clear();
}

// The texts of the list's rows, top first.
inline QStringList shownTexts(const MemoListWidget *list)
{
    QStringList texts;
    const QAbstractItemModel *rows = list->listView()->model();
    for (int row = 0; row < rows->rowCount(); ++row)
        texts << rows->index(row, 0).data().value<T_Memo>().content;
    return texts;
}

// The list's row of the memo, wherever the order puts it; -1 when none.
inline int rowOfMemo(const MemoListWidget *list, int localId)
{
    const QAbstractItemModel *rows = list->listView()->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        if (rows->index(row, 0).data().value<T_Memo>().localId == localId)
            return row;
    }
    return -1;
}

inline QRect cardRect(const MemoListWidget *list, int row)
{
    return list->listView()->visualRect(list->listView()->model()->index(row, 0));
}

inline void mouse(QWidget *viewport, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
                  Qt::MouseButtons held)
{
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

inline void press(QWidget *viewport, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(viewport, QEvent::MouseButtonPress, at, button, button);
}

inline void release(QWidget *viewport, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    mouse(viewport, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

inline void dragMove(QWidget *viewport, const QPoint &at)
{
    mouse(viewport, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

inline void doubleClick(QWidget *viewport, const QPoint &at)
{
    press(viewport, at);
    release(viewport, at);
    mouse(viewport, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    release(viewport, at);
}

inline MemoItemWidget *windowOf(int localId)
{
    for (MemoItemWidget *window : MemoItemManager::instance()->itemWidgets()) {
        if (window->localMemoId() == localId)
            return window;
    }
    return nullptr;
}

}

#endif
