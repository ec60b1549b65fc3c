#ifndef SERVICECALL_H
#define SERVICECALL_H

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QtGlobal>

#include "fakerequest.h"

// The codes the local writing service answers with besides 200 and 300.
namespace ServiceCode {
constexpr int Ok = 200;
constexpr int SignInExpired = 300;
constexpr int BadRequest = 400;   // a field missing or of the wrong type
constexpr int Refused = 403;      // wrong password, picture or SMS code
constexpr int NotFound = 404;     // no such object of this author
constexpr int Taken = 409;        // a phone number already in use
constexpr int Internal = 500;
}

// The envelope's code, message and content of one answer.
struct ServiceAnswer
{
    int code = ServiceCode::Ok;
    QString msg = QStringLiteral("success");
    QJsonValue content = QJsonObject();
};

// Ends an operation with an error answer; its changes are rolled back.
struct ServiceError
{
    int code;
    QString msg;
};

// One request as an operation sees it: its fields (from the JSON body or the
// query) and the author its token names. A required field that is missing
// or not of its type ends the operation with code 400.
class ServiceCall
{
public:
    ServiceCall(const FakeRequest &request, const QString &baseUrl);

    const FakeRequest &request() const { return m_request; }
    QString baseUrl() const { return m_baseUrl; }
    qint64 uid = 0;

    bool has(const QString &key) const;
    qint64 number(const QString &key) const;
    qint64 number(const QString &key, qint64 fallback) const;
    QString text(const QString &key) const;
    QString text(const QString &key, const QString &fallback) const;
    // A status or type field: 0 or 1.
    qint64 zeroOrOne(const QString &key) const;
    // A required text that is not empty.
    QString filled(const QString &key) const;
    // A text field that itself holds a JSON array.
    QJsonArray jsonArray(const QString &key) const;
    QString bearerToken() const;
    // The client installation's code ("uniquecode" header); empty when absent.
    QString installation() const;
    // The header's field at its place in "userdata"; 0 when absent.
    qint64 headerField(int index) const;

private:
    QJsonValue value(const QString &key) const;

    const FakeRequest &m_request;
    QString m_baseUrl;
    QJsonObject m_body;
};

// Places of the fields in "userdata".
namespace UserDataField {
constexpr int LocalMemoId = 9;
constexpr int LocalVolumeId = 11;
}

#endif
