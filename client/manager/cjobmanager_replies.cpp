#include "manager/cjobmanager.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>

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
}

// The reply is led back to its job by the header its own request carried;
// the echo in the body only confirms it. A reply that cannot be read, or
// whose echo names another job, is a failure of the job that was sent.
void CJobManager::onGetAsynData(QNetworkReply *reply)
{
    reply->deleteLater();
    reply->manager()->deleteLater();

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
    onAnswered(sent, head, body);
}

// The row stays for the next runner pass (the timer, a sign-in, the next
// reply that chains the runner); nothing sends it again at once, so an
// unreachable service cannot make the client loop.
void CJobManager::onRequestFailed(const T_Http_Custom &sent, const QString &reason)
{
    if (sent.jobId > 0)
        releaseJob(sent.jobId);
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
}

void CJobManager::onAnswered(const T_Http_Custom &sent, const T_Http_S &head, const QByteArray &body)
{
    if (head.code == kSignInExpired) {
        if (sent.jobId > 0)
            releaseJob(sent.jobId);
        m_replay->abandon();
        m_ui->setRefreshFlag(false);
        m_ui->showSignInExpired();
        return;
    }
    // Deleting the row would lose the author's change for good; it waits
    // for the next pass as after a lost connection.
    if (head.code >= kFirstServiceFailure && sent.jobId > 0) {
        onRequestFailed(sent, QStringLiteral("service failure %1: the row waits").arg(head.code));
        return;
    }
    const Settled settled = sent.jobId > 0 ? settleRow(sent.jobId) : Settled::Done;
    if (settled == Settled::Duplicate)
        return;
    routeToOwner(sent, body);
    const bool runnerWaited = sent.jobId > 0 && sent.jobId == m_blockingJobId;
    if (runnerWaited)
        m_blockingJobId = 0;
    if (sent.continueFlag != 0 || runnerWaited || settled == Settled::Kept)
        execUserJob();
    if (sent.synFlag != 0)
        m_replay->onFlaggedReply(sent, head.code == kReplyOk);
}

// Deletes the answered row only while it still holds what the request
// carried: a change folded into it after the send, or a send that carried
// only part of it, keeps the row, and the runner sends it again whole.
CJobManager::Settled CJobManager::settleRow(int jobId)
{
    QMutexLocker lock(&jobMutex);
    if (doneJobs.contains(jobId))
        return Settled::Duplicate;
    const SentRow sent = m_sentRows.value(jobId);
    startedJobs.remove(jobId);
    m_sentRows.remove(jobId);
    T_JobData row;
    if (!m_db->getJobData(jobId, row)) {
        doneJobs.insert(jobId, jobId);
        return Settled::Done;
    }
    if (!sent.wholeRow || row.jobType != sent.rowJobType || row.content != sent.rowContent)
        return Settled::Kept;
    // A row that cannot be deleted stays for the next pass; sending it again
    // now would only fail the same way.
    if (m_db->deleteJob(jobId))
        doneJobs.insert(jobId, jobId);
    return Settled::Done;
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
