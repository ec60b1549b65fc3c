#ifndef JOBQUEUEFIXTURE_H
#define JOBQUEUEFIXTURE_H

#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include "common/bookrecords.h"
#include "db/corvanedb.h"
#include "dbtestutil.h"
#include "fakewritingservice.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_memo.h"
#include "remote/corvanehttp.h"
#include "testenvironment.h"

// The real job queue against the fake writing service and a real database:
// a signed-in author, rows laid down through the job table's own insert, and
// a wait until every asynchronous request has been answered and routed.
class JobQueueFixture
{
public:
    static constexpr int kAuthor = 7;

    // The service paths the memo slice and the queue reach.
    static inline const QString kMemoAdd = QStringLiteral("/memo/addMemo");
    static inline const QString kMemoEdit = QStringLiteral("/memo/editMemo");
    static inline const QString kMemoDetail = QStringLiteral("/memo/memoDetail");
    static inline const QString kChangeList = QStringLiteral("/synchronization/synBookData");
    static inline const QString kProfile = QStringLiteral("/author/info");
    static inline const QString kSystemData = QStringLiteral("/synchronization/synData");
    static inline const QString kUpdateCheck = QStringLiteral("/synchronization/appVersion");

    // Once per suite, before the API client first reads its address.
    bool start()
    {
        if (!service.isListening())
            return false;
        TestEnvironment::instance().setSetting(QStringLiteral("apiBaseUrl"), service.baseUrl());
        if (!COrvaneDb::instance()->init())
            return false;
        CJobManager::instance();
        QObject::connect(COrvaneHttp::instance(), &COrvaneHttp::sigJobRequestSent, &m_context,
                         [this](const T_Http_Custom &) { ++m_sent; });
        QObject::connect(COrvaneHttp::instance(), &CHttpBase::sigGetAsynData, &m_context,
                         [this](QNetworkReply *) { ++m_answered; });
        return true;
    }

    // Before each test: nothing on the way, empty tables, nobody signed in.
    bool reset()
    {
        if (!settle())
            return false;
        service.clearReplies();
        service.clearRequests();
        if (!dbtest::clearTables({QStringLiteral("tb_job"), QStringLiteral("tb_memo"), QStringLiteral("tb_user"),
                                  QStringLiteral("tb_creation_conf"), QStringLiteral("tb_system_conf"),
                                  QStringLiteral("tb_lock")}))
            return false;
        CPublicManager *store = CPublicManager::instance();
        store->authorInfo = TS_Author_Info();
        qDeleteAll(store->memoList);
        store->memoList.clear();
        CUiManager::instance()->setSignInState(CUiManager::kSignInNone);
        CUiManager::instance()->setRefreshFlag(false);
        COrvaneHttp::instance()->clearToken();
        return true;
    }

    // The author as the runner sees it after a restore.
    void signIn()
    {
        CPublicManager::instance()->authorInfo.uid = kAuthor;
        CUiManager::instance()->setSignInState(CUiManager::kSignInRestored);
    }

    // Runs the events until every request sent so far has been answered and
    // routed; what a reply chains is waited for as well.
    bool settle(int timeoutMs = 10000)
    {
        return QTest::qWaitFor([this] { return m_answered >= m_sent; }, timeoutMs);
    }

    int queue(int jobType, const QString &content, int localMemoId = 0, int memoId = 0, int createTime = 100)
    {
        T_Http_Custom custom;
        custom.uid = kAuthor;
        custom.jobType = jobType;
        custom.localMemoId = localMemoId;
        custom.memoId = memoId;
        return COrvaneDb::instance()->insertLocalJob(custom, content, createTime, 0) ? custom.jobId : 0;
    }

    // A memo in the database and the store, as the author's windows left
    // it; memoId 0 for one the service does not know yet.
    static T_Memo *storedMemo(int memoId)
    {
        TC_Memo_Add request;
        request.content = QStringLiteral("note");
        request.color = QStringLiteral("#FFB4C6");
        request.updateTime = 100;
        request.custom.memoId = memoId;
        if (!COrvaneDb::instance()->addMemo(kAuthor, request))
            return nullptr;
        return CPublicManager::instance()->addMemo(request);
    }

    // The job types of the author's rows, oldest first.
    static QList<int> rowTypes()
    {
        QList<int> types;
        QSqlQuery query;
        query.exec(QStringLiteral("select jobType from tb_job order by jobId"));
        while (query.next())
            types << query.value(0).toInt();
        return types;
    }

    static QString rowContent(int jobId)
    {
        return dbtest::scalar(QStringLiteral("select content from tb_job where jobId = %1").arg(jobId)).toString();
    }

    // The paths of the requests made, without the start's system-data
    // check, which every initialisation makes whatever the queue holds, and
    // without the update check that ends every change list.
    QStringList paths() const
    {
        QStringList paths = allPaths();
        paths.removeAll(kUpdateCheck);
        return paths;
    }

    QStringList allPaths() const
    {
        QStringList paths;
        for (const FakeRequest &request : service.requests()) {
            if (request.path != kSystemData)
                paths << request.path;
        }
        return paths;
    }

    FakeWritingService service;

private:
    QObject m_context;
    int m_sent = 0;
    int m_answered = 0;
};

#endif
