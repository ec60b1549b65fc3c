#ifndef CORVANEURL_H
#define CORVANEURL_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>
#include <type_traits>

#include "common/sqltext.h"
#include "remote/httprecords.h"

struct T_JobData;

namespace orvaneurl_detail {
// Texts are percent-encoded so that no value can change the query around it.
inline QString toQueryValue(const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
inline QString toQueryValue(const char *text) { return toQueryValue(QString::fromUtf8(text)); }
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
QString toQueryValue(T value) { return QString::number(value); }
}

// The static helpers of the API client: the service's address and the table
// of operation paths, request bodies and queries, and the readers of the
// reply envelope. The class has no instances.
class COrvaneUrl
{
public:
    COrvaneUrl() = delete;

    // The writing service's base URL, read from the settings once.
    static QString baseUrl();
    // The path of an operation id; the empty text for an id not in the table.
    static QString getPath(int id);
    static QString getUrl(int id);
    // True when the address is on the writing service (scheme, host, port).
    static bool isServiceUrl(const QUrl &url);
    // An address as it may appear in a log line: without query, fragment or
    // user information, where tokens and codes travel.
    static QString urlForLog(const QString &url);

    static void jobToCustom(const T_JobData &job, T_Http_Custom &out, int continueFlag);

    static QJsonObject newJsonObject();
    static void insertJsonString(QJsonObject &object, const QString &key, const QString &value);
    static void insertJsonInt64(QJsonObject &object, const QString &key, qint64 value);

    // Fills a query template ("book_id=%1&name=%2") in one pass: integers in
    // decimal, texts percent-encoded.
    template <typename... Args>
    static QString fillQuery(const QString &queryTemplate, const Args &...args)
    {
        return sqlFillValues(queryTemplate, QStringList{orvaneurl_detail::toQueryValue(args)...});
    }

    static void setHttpHead(const QJsonObject &reply, T_Http_S &head);
    static void setHttpAsynHead(const QJsonObject &reply, T_Http_S &head);
    static void setHttpCommon(const QByteArray &bytes, T_Http_S *head);
    static bool contentObject(const QJsonObject &reply, QJsonObject &out, const T_Http_S &head);
    static bool contentArray(const QJsonObject &reply, QJsonArray &out, const T_Http_S &head);
    static void getJsonInt(const QJsonObject &object, const QString &key, int &out);
    static void getJsonString(const QJsonObject &object, const QString &key, QString &out);
    // The reply bytes as a JSON object; anything else gives an empty object.
    static QJsonObject replyObject(const QByteArray &bytes);
};

#endif
