/*
 * Saves and fetches the sensitive words and fetches the name data, all without returning a result;
 * only the save fills the shared body from newBody before posting.
 */
#include "remote/corvanehttp.h"

#include "remote/apirecords_sensitive.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kSensitiveEditId = 43;
constexpr int kSensitiveGetId = 44;
constexpr int kNameDataId = 45;

const QString kWords = QStringLiteral("words");
const QString kUpdateTime = QStringLiteral("update_time");
const QString kSensitiveGetQuery = QStringLiteral("sensitive_type=%1");
}

// The words go out as one string, so the caller must have joined them already.
void COrvaneHttp::sensitive_edit_asyn(TC_Sensitive_Edit &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kWords, request.sensitiveWords);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kSensitiveEditId, request.custom);
}

// A sensitiveType of 1 gives the query sensitive_type=1.
void COrvaneHttp::sensitive_get_asyn(TC_Sensitive_Get &request)
{
    getQuery_asyn(kSensitiveGetId, COrvaneUrl::fillQuery(kSensitiveGetQuery, request.sensitiveType), request.custom);
}

void COrvaneHttp::sensitive_nameData_asyn(T_Http_Custom &custom)
{
    getQuery_asyn(kNameDataId, QString(), custom);
}
