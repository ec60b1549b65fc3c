/*
 * Carries out the four edits of a book's outlines: create, update, delete and move. An edit checks
 * its request, finds the book in the store, writes the change to the local database and then
 * copies the book's ids into the request for the service. Create, update and delete stop after the
 * local work when the change is a replay, so that it is not sent out again. The rest goes as a
 * compact JSON body to queueAndSend, together with a flag telling whether the ids the service
 * needs are already known.
 */
#include "manager/cbookjobmanager.h"

#include <QDebug>
#include <QJsonObject>
#include <QVector>

#include <algorithm>

#include "common/bookrecords.h"
#include "common/helpers.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "outline/coutlinecontroller.h"
#include "remote/apirecords_outline.h"
#include "remote/corvanehttp.h"

namespace {

// The request's bookId must already be the one of the book found, since it is copied as it stands.
// The caller hands the new entry straight on to the outline controller.
T_Outline *newOutline(const TC_BookOutline_Create &request)
{
    auto *entry = new T_Outline;
    entry->type = request.type;
    entry->title = request.title;
    entry->content = request.content;
    entry->localId = request.localId;
    entry->outlineId = request.outlineId;
    entry->localBookId = request.localBookId;
    entry->bookId = request.bookId;
    entry->orderNum = request.orderNum;
    entry->createTime = int(serverNow());
    return entry;
}

// The order number an entry takes when the entry of order a moves to the
// place of order b: the sorted numbers between them shift by one place
// towards a, and the moved entry takes b.
int shiftedOrder(const QVector<int> &span, int order, bool forward)
{
    // The order must be in the span: the caller checks this first, as an index of -1 would fit
    // neither branch.
    const int i = span.indexOf(order);
    // Moving order 2 to the place of 5 over the span 2, 3, 5: the first number wraps round to the
    // last, so 2 becomes 5, while 3 becomes 2 and 5 becomes 3.
    if (forward)
        return i == 0 ? span.last() : span.at(i - 1);
    // The other way, 5 to the place of 2: the last number wraps round to the first, so 5 becomes
    // 2, while 2 becomes 3 and 3 becomes 5. With a span of one number the order stays as it is.
    return i == span.size() - 1 ? span.first() : span.at(i + 1);
}

}

bool CBookJobManager::outline_create(TC_BookOutline_Create &request)
{
    if (request.type <= 0)
        return false;
    T_Book *book = m_store->getBook(request.localBookId);
    T_Http_Custom &custom = request.custom;
    qDebug() << "outline_create==" << request.content.size() << request.localBookId << request.bookId << request.type
             << request.outlineId << custom.synFlag;
    if (!book)
        return false;
    // The ids of the book found replace whatever the request carried, before the database, the new
    // entry and the service's request read them.
    request.bookId = book->bookId;
    custom.localBookId = book->localId;
    custom.bookId = book->bookId;
    if (!m_db->addOutline(request))
        return false;
    qDebug() << "write outline db succeed" << request.localId;
    const bool fromReplay = isReplayed(custom);
    // The entry enters the book only once the database has taken it, so a refused write leaves the
    // outline list unchanged.
    COutlineController::instance()->addOutline(book, newOutline(request), fromReplay);
    if (fromReplay)
        return true;
    const QString content = compactJson(QJsonObject{{QStringLiteral("title"), request.title},
                                                    {QStringLiteral("content"), request.content},
                                                    {QStringLiteral("type"), request.type},
                                                    {QStringLiteral("orderNum"), request.orderNum}});
    // The flag is false while the book has no positive id from the service, which is the case
    // until the book's own creation has been answered.
    return queueAndSend(request, content, int(serverNow()), request.localId, custom.bookId > 0 && request.localId > 0,
                        &COrvaneHttp::outlineCreate_asyn);
}

bool CBookJobManager::outline_update(TC_BookOutline_Update &request)
{
    if (request.localId <= 0 || !m_db->updateOutline(request))
        return false;
    qDebug() << "update outline db finish";
    T_Book *book = m_store->getBook(request.localBookId);
    T_Outline *entry = book ? book->getOutline(request.localId) : nullptr;
    if (!entry)
        return false;
    T_Http_Custom &custom = request.custom;
    request.bookId = book->bookId;
    custom.localBookId = book->localId;
    custom.bookId = book->bookId;
    // A caller that knows only the local id may leave outlineId at 0; the entry in memory then
    // supplies it. It stays 0 if the service has not numbered the outline yet, and the flag below
    // turns false.
    if (request.outlineId <= 0)
        request.outlineId = entry->outlineId;
    qDebug() << "outline_update ====== content=" << request.localId << request.outlineId << request.bookId
             << request.type;
    // A replay changes the entry in memory too, so this has to come before the replay check.
    entry->title = request.title;
    entry->content = request.content;
    entry->type = request.type;
    if (isReplayed(custom))
        return true;
    const QString content = compactJson(QJsonObject{{QStringLiteral("title"), request.title},
                                                    {QStringLiteral("content"), request.content},
                                                    {QStringLiteral("type"), request.type},
                                                    {QStringLiteral("outlineId"), request.outlineId}});
    return queueAndSend(request, content, int(serverNow()), entry->localId,
                        request.bookId > 0 && request.outlineId > 0, &COrvaneHttp::outlineUpdate_asyn);
}

bool CBookJobManager::outline_delete(TC_BookOutline_Delete &request)
{
    if (request.localId <= 0 || request.localBookId <= 0)
        return false;
    T_Book *book = m_store->getBook(request.localBookId);
    // The entry is looked up before the database row goes, because its outlineId may still be
    // needed for the request.
    T_Outline *entry = book ? book->getOutline(request.localId) : nullptr;
    if (!entry || !m_db->deleteOutline(request))
        return false;
    T_Http_Custom &custom = request.custom;
    // Only the value 1 marks the replay here, as the service's replay sends it.
    if (custom.synFlag == 1) {
        COutlineController::instance()->removeOutline(book, entry, true);
        return true;
    }
    request.bookId = book->bookId;
    custom.localBookId = book->localId;
    custom.bookId = book->bookId;
    if (request.outlineId <= 0)
        request.outlineId = entry->outlineId;
    const QString content = compactJson(
        QJsonObject{{QStringLiteral("outlineId"), request.outlineId}, {QStringLiteral("type"), request.type}});
    qDebug() << "outlineDelete_asyn" << request.bookId << request.outlineId;
    return queueAndSend(request, content, int(serverNow()), request.localId,
                        request.bookId > 0 && request.outlineId > 0,
                        &COrvaneHttp::outlineDelete_asyn);
}

// The indexes are positions in the book's outline list, not order numbers. The entries keep their
// positions there; only their order numbers change.
bool CBookJobManager::outline_move(TC_BookOutline_Move &request, int fromIndex, int toIndex)
{
    qDebug() << "outline_move book" << request.localBookId;
    T_Book *book = request.localBookId < 0 ? nullptr : m_store->getBook(request.localBookId);
    if (!book)
        return false;
    qDebug() << "outline_move server book" << book->bookId;
    const QList<T_Outline *> &entries = book->outlines;
    if (fromIndex < 0 || fromIndex >= entries.size() || toIndex < 0 || toIndex >= entries.size())
        return false;
    // Both numbers are read before the loop below rewrites them.
    const int a = entries.at(fromIndex)->orderNum;
    const int b = entries.at(toIndex)->orderNum;
    qDebug() << "orderNum:" << a << b;
    // The order numbers from one end of the move to the other, both included: with orders 1, 2, 4,
    // 7 and a move from 2 to 7 the span is 2, 4, 7.
    QVector<int> span;
    for (const T_Outline *entry : entries) {
        if (entry->orderNum >= qMin(a, b) && entry->orderNum <= qMax(a, b))
            span.append(entry->orderNum);
    }
    // shiftedOrder takes neighbours in the span for neighbours in order, and the list itself need
    // not be sorted.
    std::sort(span.begin(), span.end());
    // The span is a fixed copy, so numbers already changed do not disturb later entries. The same
    // numbers are dealt out again, which keeps gaps such as the one between 4 and 7.
    for (T_Outline *entry : entries) {
        if (!span.contains(entry->orderNum))
            continue;
        entry->orderNum = shiftedOrder(span, entry->orderNum, a < b);
        entry->bookId = book->bookId;
        m_db->setOutlineOrder(entry->localId, entry->orderNum);
    }
    T_Http_Custom &custom = request.custom;
    request.bookId = book->bookId;
    custom.localBookId = book->localId;
    custom.bookId = book->bookId;
    custom.uid = m_store->authorInfo.uid;
    // Written whatever the replay flag says, as the service has always received it.
    const QString content = compactJson(QJsonObject{{QStringLiteral("outlineId_from"), request.fromOutlineId},
                                                    {QStringLiteral("outlineId_to"), request.toOutlineId},
                                                    {QStringLiteral("from_localId"), request.fromLocalId},
                                                    {QStringLiteral("to_localId"), request.toLocalId}});
    qDebug() << "outlineMove_asyn" << request.bookId << request.fromOutlineId << request.toOutlineId;
    // Two outlines are involved, so 0 stands where the other edits pass a single local id, and
    // both outlines need an id from the service.
    return queueAndSend(request, content, int(serverNow()), 0,
                        request.bookId > 0 && request.fromOutlineId > 0 && request.toOutlineId > 0,
                        &COrvaneHttp::outlineMove_asyn);
}
