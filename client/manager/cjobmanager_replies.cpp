#include "manager/cjobmanager.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <optional>

#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cmemomanager.h"
#include "manager/cpublicmanager.h"
#include "manager/csyndatamanager.h"
#include "manager/csystemmanager.h"
#include "manager/cuimanager.h"
#include "manager/cuserjobmanager.h"
#include "remote/chttpbase.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kSignInExpired = 300;
constexpr int kReplyOk = 200;
// From here on the service itself failed and applied nothing.
constexpr int kFirstServiceFailure = 500;
const QByteArray kUserDataHeader = QByteArrayLiteral("userdata");

// The rows whose answer brings the new object's server id, and where the
// answer carries it; an answer without it leaves the object unknown to the
// client, so the row is kept as after a failure.
struct CreatedId
{
    int jobType;
    const char *key;
};
const CreatedId kCreatedIds[] = {
    {WriteJob_BookAdd, "book_id"},       {WriteJob_ChapterAdd, "chapter_id"},
    {WriteJob_ChapterBatchCreate, "chapter_id"}, {WriteJob_VolumeAdd, "volume_id"},
    {WriteJob_OutlineCreate, "outline_id"},
};

const char *createdIdKey(int jobType)
{
    for (const CreatedId &created : kCreatedIds) {
        if (created.jobType == jobType)
            return created.key;
    }
    return nullptr;
}

bool hasId(const QJsonValue &value, const char *key)
{
    return value.toObject().value(QLatin1String(key)).toVariant().toLongLong() > 0;
}

// A list answers for each of its objects.
bool carriesCreatedId(const QJsonObject &envelope, const char *key)
{
    const QJsonValue content = envelope.value(QStringLiteral("content"));
    if (!content.isArray())
        return hasId(content, key);
    const QJsonArray objects = content.toArray();
    for (const QJsonValue &object : objects) {
        if (!hasId(object, key))
            return false;
    }
    return !objects.isEmpty();
}

}

CJobManager::ReplyStepHook CJobManager::s_replyStepHook = nullptr;

void CJobManager::setReplyStepHook(ReplyStepHook hook)
{
    s_replyStepHook = hook;
}

// The reply is led back to its job by the header its own request carried;
// the echo in the body only confirms it. A reply that cannot be read, or
// whose echo names another job, is a failure of the job that was sent.
void CJobManager::onGetAsynData(QNetworkReply *reply)
{
    reply->deleteLater();

    T_Http_Custom sent;
    sent.fromString(QString::fromLatin1(reply->request().rawHeader(kUserDataHeader)));
    if (reply->error() != QNetworkReply::NoError) {
        onRequestFailed(sent, CHttpBase::networkErrorLine(reply));
        return;
    }
    const QByteArray body = reply->readAll();
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        onRequestFailed(sent, QStringLiteral("reply is not a JSON object: %1").arg(QString::fromUtf8(body.left(200))));
        return;
    }
    T_Http_S head;
    COrvaneUrl::setHttpAsynHead(document.object(), head);
    printSData(&head);
    if (head.custom.userData() != sent.userData()) {
        onRequestFailed(sent, QStringLiteral("reply echoes \"%1\" for the request \"%2\"")
                                  .arg(QString::fromLatin1(head.custom.userData()),
                                       QString::fromLatin1(sent.userData())));
        return;
    }
    const char *idKey = createdIdKey(sent.jobType);
    if (sent.jobId > 0 && idKey && head.code != kSignInExpired
        && (head.code != kReplyOk || !carriesCreatedId(document.object(), idKey))) {
        onRequestFailed(sent, QStringLiteral("answer %1 without the new \"%2\": the row waits")
                                  .arg(head.code)
                                  .arg(QLatin1String(idKey)));
        return;
    }
    onAnswered(sent, head, body);
}

// The row stays for the next runner pass (the timer, a sign-in, the next
// reply that chains the runner); nothing sends it again at once, so an
// unreachable service cannot make the client loop.
void CJobManager::onRequestFailed(const T_Http_Custom &sent, const QString &reason)
{
    // A row that keeps failing goes to the back for a while, and the rest of
    // the queue goes on without it.
    // A request the runner sent or waited for is the runner's to try again.
    const bool runnerWaited = sent.jobId > 0 && sent.jobId == m_blockingJobId;
    if (runnerWaited)
        m_blockingJobId = 0;
    const bool runners = sent.continueFlag != 0 || runnerWaited;
    if (sent.jobId > 0 && failRowPart(sent.jobId) && recordFailure(sent.jobId) && runners)
        QTimer::singleShot(0, this, &CJobManager::execUserJob);
    const bool replayStep = m_replay->isWaitedReply(sent);
    m_replay->onRequestFailed(sent);
    if (replayStep) {
        qDebug().noquote() << reason;
        return;
    }
    if (sent.jobType == WriteJob_ChangeList || sent.continueFlag != 0 || m_ui->refreshFlag()) {
        m_ui->endBookshelfRefresh(0);
        m_store->resetBookFlags();
    }
    qDebug().noquote() << reason;
    routeFailure(sent);
}

void CJobManager::onAnswered(const T_Http_Custom &sent, const T_Http_S &head, const QByteArray &body)
{
    if (head.code == kSignInExpired) {
        if (sent.jobId > 0)
            releaseJob(sent.jobId);
        m_replay->abandon();
        m_ui->setRefreshFlag(false);
        m_ui->showSignInExpired();
        routeFailure(sent);
        return;
    }
    // Deleting the row would lose the author's change for good; it waits
    // for the next pass as after a lost connection.
    if (head.code >= kFirstServiceFailure && sent.jobId > 0) {
        onRequestFailed(sent, QStringLiteral("service failure %1: the row waits").arg(head.code));
        return;
    }
    // Deleting the row and writing the ids its answer brings land together:
    // a row gone without its ids would leave the object unknown for good.
    std::optional<COrvaneDb::Transaction> replySteps;
    if (sent.jobId > 0 && createdIdKey(sent.jobType))
        replySteps.emplace(*m_db);
    const Settled settled = sent.jobId > 0 ? settleRow(sent.jobId) : Settled::Done;
    if (settled == Settled::Duplicate) {
        // The rows behind still go on when this was the runner's request.
        if (sent.continueFlag != 0)
            execUserJob();
        return;
    }
    if (s_replyStepHook)
        s_replyStepHook(sent);
    routeToOwner(sent, body);
    if (replySteps && !replySteps->commit()) {
        QMutexLocker lock(&jobMutex);
        doneJobs.remove(sent.jobId);
    }
    const bool runnerWaited = sent.jobId > 0 && sent.jobId == m_blockingJobId;
    if (runnerWaited)
        m_blockingJobId = 0;
    if (sent.continueFlag != 0 || runnerWaited || settled == Settled::Kept)
        execUserJob();
    if (sent.synFlag != 0)
        m_replay->onFlaggedReply(sent, head.code == kReplyOk);
}

// Deletes the answered row only while it still holds what the request
// carried and no other request of it is on the way: a change folded into it
// after the send, a send that carried only part of it, or a part of it that
// failed, keeps the row, and the runner sends it again whole.
CJobManager::Settled CJobManager::settleRow(int jobId)
{
    QMutexLocker lock(&jobMutex);
    if (doneJobs.contains(jobId))
        return Settled::Duplicate;
    auto known = m_sentRows.find(jobId);
    if (known != m_sentRows.end() && --known->pending > 0)
        return Settled::Partial;
    const SentRow sent = m_sentRows.value(jobId);
    startedJobs.remove(jobId);
    m_sentRows.remove(jobId);
    const auto settled = [&] {
        doneJobs.insert(jobId, jobId);
        lock.unlock();
        forgetFailures(jobId);
        return Settled::Done;
    };
    // The usual answer, to a row that still holds what was sent, takes one
    // statement. A row that cannot be deleted stays for the next pass;
    // sending it again now would only fail the same way.
    if (sent.wholeRow && !sent.failed) {
        const int deleted = m_db->deleteJobIfUnchanged(jobId, sent.rowJobType, sent.rowContent);
        if (deleted < 0)
            return Settled::Done;
        if (deleted > 0)
            return settled();
    }
    T_JobData row;
    if (!m_db->getJobData(jobId, row))
        return settled();
    if (sent.failed) {
        lock.unlock();
        recordFailure(jobId);
        return Settled::Kept;
    }
    if (!sent.wholeRow || row.jobType != sent.rowJobType || row.content != sent.rowContent)
        return Settled::Kept;
    if (!m_db->deleteJob(jobId))
        return Settled::Done;
    return settled();
}

bool CJobManager::failRowPart(int jobId)
{
    QMutexLocker lock(&jobMutex);
    auto known = m_sentRows.find(jobId);
    if (known != m_sentRows.end() && --known->pending > 0) {
        known->failed = true;
        return false;
    }
    startedJobs.remove(jobId);
    m_sentRows.remove(jobId);
    return true;
}

void CJobManager::routeToOwner(const T_Http_Custom &sent, const QByteArray &body)
{
    switch (jobOwner(sent.jobType)) {
    case JobOwner::Account:
        m_userJobs->asynBack(sent.jobType, body);
        break;
    case JobOwner::Book:
        m_bookJobs->asynBack(sent.jobType, sent.localBookId, body);
        break;
    case JobOwner::Memo:
        m_memos->onMemoData(sent.jobType, body);
        break;
    case JobOwner::System:
        m_system->asynBack(sent.jobType, body);
        break;
    case JobOwner::Replay:
        if (sent.jobType == WriteJob_ChangeList)
            m_replay->onGetSynData(body);
        break;
    case JobOwner::LogOnly:
        qDebug().noquote() << "sssssssssssyun" << QString::fromUtf8(body);
        break;
    case JobOwner::None:
        break;
    }
}

void CJobManager::routeFailure(const T_Http_Custom &sent)
{
    if (jobOwner(sent.jobType) == JobOwner::Account)
        m_userJobs->asynFailed(sent.jobType);
}
