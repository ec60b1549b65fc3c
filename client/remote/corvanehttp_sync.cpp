/*
 * Sends the synchronisation requests and the check for a newer program version. Only
 * synchronizaTion_synData waits for its answer and parses it; the others return nothing.
 */
#include "remote/corvanehttp.h"

#include <QDebug>

#include "common/records.h"
#include "remote/apirecords_sync.h"
#include "remote/apirecords_update.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kSystemDataId = 46;
constexpr int kChangeListId = 47;
constexpr int kAcknowledgeId = 48;
constexpr int kAppVersionId = 63;

const QString kTaskId = QStringLiteral("task_id");
const QString kSynType = QStringLiteral("syn_type");
const QString kAppVersionQuery = QStringLiteral("os=%1&channel=%2&version_code=%3");
}

void COrvaneHttp::synchronizaTion_synBookData_asyn(T_Http_Custom &custom)
{
    // The returned reference is not needed, but the call is: it makes the post carry an empty
    // object instead of fields from an earlier request.
    newBody();
    postBody_asyn(kChangeListId, custom);
}

// Reports a task back by its id and synType, under its own call id.
void COrvaneHttp::synchronizaTion_synAuthor_asyn(TC_SynchronizaTion_SynAuthor &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonInt64(body, kTaskId, request.taskId);
    COrvaneUrl::insertJsonInt64(body, kSynType, request.synType);
    qDebug().noquote() << "synchronizaTion_synAuthor_asyn" << compactJson(body);
    postBody_asyn(kAcknowledgeId, request.custom);
}

int COrvaneHttp::synchronizaTion_synData(T_Http_Custom &custom, TS_SynchronizaTion_SynData *versions)
{
    // The service takes the empty body object, "{}", as the query.
    const QString query = compactJson(newBody());
    QByteArray reply;
    const int result = getQuery(kSystemDataId, query, custom, reply);
    // On failure versions is left as the caller passed it, so the result must be tested before it
    // is read.
    if (result == 0)
        COrvaneUrl::setHttpSynochronizaTionSynData(reply, versions);
    return result;
}

void COrvaneHttp::updateOnline_asyn(TC_UpdateOnline &request)
{
    qDebug().noquote() << "updateOnline_asyn" << request.os << request.channel << request.versionCode;
    // The arguments follow the template's order: os, channel, version code.
    const QString query = COrvaneUrl::fillQuery(kAppVersionQuery, request.os, request.channel, request.versionCode);
    getQuery_asyn(kAppVersionId, query, request.custom);
}
