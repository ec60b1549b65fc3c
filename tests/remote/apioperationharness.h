#ifndef APIOPERATIONHARNESS_H
#define APIOPERATIONHARNESS_H

#include <QByteArray>
#include <QHash>
#include <QList>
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
// fake writing service and names the request it must become, its query as it
// goes on the wire.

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
// The query "{}" of the calls that send an empty object: the network layer
// always escapes braces in the request line, and the service reads "{}".
const QString kEmptyObjectQuery = QStringLiteral("%7B%7D");

// The job types that the owners send to each path, from the job-type table;
// 0 for the synchronous calls that stand behind no job row.
inline QList<int> jobTypesOf(const QString &path)
{
    static const QHash<QString, QList<int>> table{
        {"/account/authNumber", {0}},         {"/account/register", {0}},
        {"/account/sendCode", {0}},           {"/account/login", {0}},
        {"/account/forgetPassword", {0}},     {"/author/changePassword", {0}},
        {"/author/wxCodeLogin", {0}},         {"/author/wxBindPhone", {0}},
        {"/synchronization/synData", {0}},    {"/author/info", {2}},
        {"/author/updateAuthor", {2}},        {"/author/pollingWx", {4, 5}},
        {"/books/addBook", {1002}},           {"/books/bookinfo", {1004}},
        {"/books/recycle", {1005, 1029}},     {"/books/editBook", {1006}},
        {"/books/delBook", {1028}},           {"/chapter/addChapter", {1008}},
        {"/chapter/batchCreateChapter", {1009}}, {"/chapter/recycle", {1010}},
        {"/chapter/delChapter", {1011}},      {"/chapter/chapterList", {1012}},
        {"/chapter/chapter", {1013}},         {"/chapter/getChapters", {1014}},
        {"/chapter/editChapter", {1015, 1016, 1017}}, {"/chapter/move", {1018}},
        {"/chapter/contentBlade", {1019}},    {"/chapter/timeMachine", {1020}},
        {"/chapter/appMoveChapter", {1021}},  {"/bookoutline/addOutline", {1022}},
        {"/bookoutline/editOutline", {1023}}, {"/bookoutline/delOutline", {1024}},
        {"/bookoutline/outlineDetail", {1025}}, {"/bookoutline/outlineList", {1026}},
        {"/bookoutline/move", {1027}},        {"/volume/volumeList", {1030}},
        {"/volume/addVolume", {1031}},        {"/volume/editVolume", {1032}},
        {"/volume/recycle", {1033}},          {"/volume/move", {1034}},
        {"/newchapter/getChapterInfo", {1035}}, {"/books/getCate", {2002}},
        {"/sensitive/editSensitive", {2003}}, {"/sensitive/getSensitive", {2004}},
        {"/sensitive/nameData", {2005}},      {"/authorcount/saveData", {2006}},
        {"/authorcount/getData", {2007}},     {"/synchronization/appVersion", {2008}},
        {"/memo/addMemo", {3002}},            {"/memo/delMemo", {3003}},
        {"/memo/editMemo", {3004, 3005, 3006, 3007}}, {"/memo/memoDetail", {3008}},
        {"/synchronization/synBookData", {3010}}, {"/synchronization/synAuthor", {3011}},
    };
    return table.value(path);
}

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
        QCOMPARE(QString::fromLatin1(request.query), query);
        QCOMPARE(request.header("userdata"), header.userData());
        const QList<int> ownersTypes = jobTypesOf(path);
        const int sentType = request.header("userdata").split(',').value(1).toInt();
        QVERIFY2(ownersTypes.contains(sentType),
                 qPrintable(QStringLiteral("job type %1 is not one that %2 is sent with").arg(sentType).arg(path)));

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
