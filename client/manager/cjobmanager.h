#ifndef CJOBMANAGER_H
#define CJOBMANAGER_H

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include "common/jobtypes.h"
#include "common/records.h"

class CBookJobManager;
class CMemoManager;
class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
class CSynDataManager;
class CSystemManager;
class CUiManager;
class CUserJobManager;
class QNetworkReply;
class QTimer;

// The centre of the job queue: start-up's initialisation, the restore of the
// signed-in author, the runner that sends the author's queued rows one at a
// time, oldest first, and the router that leads every asynchronous reply
// back to its row and its owner.
class CJobManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSynIntervalMs = 600000;

    static CJobManager *instance();

    // False only when the database or the system-data row cannot be read.
    bool init();
    // Restores the signed-in author and starts the queue; after start and
    // after every sign-in. True on every path.
    bool restoreLogin();
    // The runner: hands the author's oldest sendable row to its owner, or
    // asks for the change list when the queue is empty.
    void execUserJob();
    void beginAutoSyn();
    bool saveUser();
    // The reset at sign-out.
    void logout();
    void printSData(T_Http_S *head);

    // True while a request of that row is on the way. An operation that
    // folds a change into a row skips its immediate send then: the reply
    // keeps the changed row and the runner sends it again whole.
    bool isJobInFlight(int jobId);
    // True while an asynchronous request of that job type for that memo is
    // on the way.
    bool isMemoRequestInFlight(int jobType, int localMemoId);

    QString lastError() const { return m_lastError; }

private slots:
    void onGetAsynData(QNetworkReply *reply);
    void onSynTimer();

private:
    // What one request on the way carried of its row.
    struct SentRow
    {
        T_Http_Custom custom;
        int rowJobType = 0;
        QString rowContent;
        bool wholeRow = false;  // the request stood for the row as it was then
    };
    enum class Claim { NoRow, InFlight, Claimed };
    // What an answered reply did with its row.
    enum class Settled {
        Done,       // deleted, already gone, or no row at all
        Kept,       // the row changed since the send, or the send carried part of it
        Duplicate,  // the job was answered before: the reply is dropped whole
    };

    CJobManager();
    ~CJobManager() override;

    // ---- The runner (cjobmanager_runner.cpp)
    Claim claimNextRow(int uid, int afterJobId, T_JobData &row);
    JobRun runRow(const T_JobData &row);
    void dropRow(const T_JobData &row);
    void startChangeList();
    void onJobRequestSent(const T_Http_Custom &custom);
    void releaseJob(int jobId);

    // ---- The router (cjobmanager_replies.cpp)
    void onRequestFailed(const T_Http_Custom &sent, const QString &reason);
    void onAnswered(const T_Http_Custom &sent, const T_Http_S &head, const QByteArray &body);
    Settled settleRow(int jobId);
    void routeToOwner(const T_Http_Custom &sent, const QByteArray &body);

    CBookJobManager *m_bookJobs = nullptr;
    CUserJobManager *m_userJobs = nullptr;
    CUiManager *m_ui = nullptr;
    CPublicManager *m_store = nullptr;
    COrvaneDb *m_db = nullptr;
    CSystemManager *m_system = nullptr;
    CSynDataManager *m_replay = nullptr;
    CMemoManager *m_memos = nullptr;
    COrvaneHttp *m_http = nullptr;

    QMap<int, int> doneJobs;     // jobs whose reply deleted their row
    QMap<int, int> startedJobs;  // rows whose request is on the way
    QMutex jobMutex;             // the two maps and the runner's read of a row
    QTimer *synTimer = nullptr;
    QString m_lastError;

    QHash<int, SentRow> m_sentRows;  // by job id, for the rows in startedJobs
    // The row the runner found on the way when it had to stop; its end
    // runs the runner again.
    int m_blockingJobId = 0;
};

#endif
