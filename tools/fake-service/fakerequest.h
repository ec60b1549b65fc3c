#ifndef FAKEREQUEST_H
#define FAKEREQUEST_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

// One part of a multipart body, in the order it was sent.
struct FakeRequestPart
{
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    QByteArray body;
};

// One request as the fake writing service received it.
struct FakeRequest
{
    QByteArray method;
    QString path;                        // decoded, without the query
    QByteArray target;                   // the request line's target as sent
    QByteArray query;                    // the raw text after "?", empty without one
    bool hasQuery = false;               // the target held a "?"
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;                     // empty for a multipart body
    QList<FakeRequestPart> parts;
    bool routed = false;                 // matched an operation route, method and path

    bool hasHeader(const QByteArray &name) const;
    QByteArray header(const QByteArray &name) const;
    // The decoded value of a query item.
    QString queryValue(const QString &key) const;
    QString decodedQuery() const;
    QJsonObject json() const;
};

#endif
