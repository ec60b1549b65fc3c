#ifndef APIOPERATIONHARNESS_H
#define APIOPERATIONHARNESS_H

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QTest>
#include <functional>

#include "common/records.h"
#include "fakewritingservice.h"
#include "remote/chttpbase.h"
#include "remote/corvanehttp.h"
#include "testenvironment.h"

// The table of service operations: each row sends one operation against the
// fake writing service and names the request it must become.

// Sends one operation with the header it is given.
using Builder = std::function<void(COrvaneHttp &, const T_Http_Custom &)>;

Q_DECLARE_METATYPE(Builder)

// Every id differs from the record fields of the rows, so that an id taken
// from the wrong place shows.
inline T_Http_Custom headerFor(int jobType)
{
    T_Http_Custom header;
    header.uid = 7;
    header.jobType = jobType;
    header.localBookId = 3;
    header.bookId = 120;
    header.localChapterId = 55;
    header.chapterId = 9001;
    header.jobId = 42;
    header.continueFlag = 1;
    header.localMemoId = 6;
    header.memoId = 140;
    header.localVolumeId = 4;
    header.volumeId = 130;
    return header;
}

const QJsonObject kNoBody;

enum class Call { Async, Sync };

inline void addOperationColumns()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<int>("jobType");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<bool>("async");
}

inline void addOperation(const char *name, const Builder &build, int jobType, const QByteArray &method,
                         const QString &path, const QString &query, const QJsonObject &body, Call call = Call::Async)
{
    QTest::newRow(name) << build << jobType << method << path << query << body << (call == Call::Async);
}

// Runs the rows against a service the suite owns.
class ApiOperationHarness
{
public:
    explicit ApiOperationHarness(FakeWritingService &service) : m_service(service) {}

    // Points the service address at the fake and takes over every
    // asynchronous reply, as the job manager's router does, for as long as
    // context lives; false when the fake is not listening.
    bool start(QObject *context)
    {
        if (!m_service.isListening())
            return false;
        TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), m_service.baseUrl());
        QObject::connect(COrvaneHttp::instance(), &CHttpBase::sigGetAsynData, context, [this](QNetworkReply *reply) {
            ++m_asyncReplies;
            reply->deleteLater();
            reply->manager()->deleteLater();
        });
        return true;
    }

    // Before each test: no scripted replies, no requests, no replies taken.
    void reset()
    {
        m_service.clearReplies();
        m_service.clearRequests();
        m_asyncReplies = 0;
    }

    // The request the operation became; an empty one when it never came.
    FakeRequest sendAndRecord(const Builder &build, const T_Http_Custom &header, bool async = true)
    {
        build(*COrvaneHttp::instance(), header);
        if (!m_service.waitForRequests(1))
            return FakeRequest();
        // The reply is taken before the next request goes out.
        if (async && !QTest::qWaitFor([this] { return m_asyncReplies > 0; }))
            return FakeRequest();
        return m_service.lastRequest();
    }

    // The check of the current row of a table made by addOperationColumns.
    void checkOperation()
    {
        QFETCH(Builder, build);
        QFETCH(int, jobType);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QJsonObject, body);
        QFETCH(bool, async);

        const T_Http_Custom header = headerFor(jobType);
        const FakeRequest request = sendAndRecord(build, header, async);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(m_service.requestCount(), 1);
        QCOMPARE(request.method, method);
        QCOMPARE(request.path, path);
        QVERIFY(request.routed);
        QCOMPARE(request.hasQuery, !query.isEmpty());
        QCOMPARE(request.decodedQuery(), query);
        QCOMPARE(request.header("userdata"), header.userData());
        QCOMPARE(request.header("userdata").split(',').value(1), QByteArray::number(jobType));

        if (method == "GET") {
            QVERIFY(request.body.isEmpty());
            return;
        }
        // Compact JSON with exactly these keys, each of its JSON type.
        const QJsonObject sent = request.json();
        QCOMPARE(sent.keys(), body.keys());
        for (const QString &key : body.keys())
            QVERIFY2(sent.value(key).type() == body.value(key).type(), qPrintable(key));
        QCOMPARE(sent, body);
        QCOMPARE(request.body, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }

private:
    FakeWritingService &m_service;
    int m_asyncReplies = 0;
};

#endif
