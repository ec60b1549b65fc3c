#ifndef OUTLINEFIXTURE_H
#define OUTLINEFIXTURE_H

// What the outline suites share: books of outline entries laid down in the
// database and shown on the page, and the job rows read back.

#include <QList>
#include <QPair>
#include <QQuickItem>
#include <QQuickWidget>


#include "../manager/bookjobfixture.h"
#include "jobqueuefixture.h"
#include "modalanswer.h"
#include "outline/coutlinecontroller.h"
#include "outline/coutlinemodel.h"
#include "outline/coutlinesortmodel.h"
#include "quickitems.h"

namespace outline {

inline COutlineController *controller()
{
    return COutlineController::instance();
}

inline COutlineModel *model()
{
    return controller()->model();
}

inline int insertEntry(int localBookId, int type, int orderNum, const QString &content = QStringLiteral("x"))
{
    return bookjob::insertRow(
        QStringLiteral("insert into tb_outline(localBookId,bookId,outlineId,type,title,content,orderNum) "
                       "values(%1,0,0,%2,'','%3',%4)")
            .arg(localBookId)
            .arg(type)
            .arg(content)
            .arg(orderNum));
}

// A book with one entry per (type, orderNum) pair, read into the store and
// shown on the page; the local ids come back in the pairs' order.
inline T_Book *showBook(const QList<QPair<int, int>> &entries, QList<int> *ids = nullptr)
{
    const int localBookId = bookjob::insertBook(0);
    for (const auto &entry : entries) {
        const int id = insertEntry(localBookId, entry.first, entry.second);
        if (ids)
            ids->append(id);
    }
    T_Book *book = bookjob::loadBook(localBookId);
    controller()->addAllItem(book);
    return book;
}

inline QList<int> shownIds()
{
    QList<int> ids;
    const COutlineSortModel *proxy = controller()->sortModel();
    for (int row = 0; row < proxy->rowCount(); ++row)
        ids << proxy->index(row, 0).data(COutlineModel::LocalIdRole).toInt();
    return ids;
}

inline int rowsOfType(int jobType)
{
    int count = 0;
    for (const T_JobData &row : bookjob::jobRows())
        count += row.jobType == jobType ? 1 : 0;
    return count;
}

inline int storedOrder(int localId)
{
    return dbtest::scalar(QStringLiteral("select orderNum from tb_outline where localId = %1").arg(localId)).toInt();
}

inline QQuickWidget *page()
{
    return qobject_cast<QQuickWidget *>(controller()->widget());
}

using quickitems::findItem;

// The popups stand in the window's overlay, outside the page's root.
inline QQuickItem *item(const QString &name)
{
    return findItem(page()->quickWindow()->contentItem(), name);
}

// The card of the entry with that local id, 0 for the unsaved one.
inline QQuickItem *entryRow(int localId)
{
    return item(QStringLiteral("outline_%1").arg(localId));
}

inline QQuickItem *editorOf(int localId)
{
    QQuickItem *row = entryRow(localId);
    return row ? findItem(row, QStringLiteral("editor")) : nullptr;
}

inline QPoint centreOf(QQuickItem *target)
{
    return target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
}

}  // namespace outline

#endif
