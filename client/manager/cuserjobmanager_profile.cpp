/*
 * Keeps the signed-in author's profile in step between the store, the local database, the service
 * and the screen. An edit goes into the store and the database first and is then sent; if sending
 * fails it becomes a queued job row that execUserJob sends later. The methods share
 * m_store->authorInfo, and a sent row is removed only while its content is still what was sent.
 * The head picture is downloaded separately, and m_headImageStale marks a local file that belongs
 * to an earlier address.
 */
#include "manager/cuserjobmanager.h"

#include <QFileInfo>
#include <QJsonObject>

#include "common/helpers.h"
#include "common/jsontext.h"
#include "db/corvanedb.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_author.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kRefused = 400;
const QString kName = QStringLiteral("name");
const QString kSex = QStringLiteral("sex");
const QString kUrl = QStringLiteral("url");

// A field the service leaves empty must not wipe the local value: with "hello" stored as sign and
// an empty sign in the reply, "hello" stays.
void replaceUnlessEmpty(QString &target, const QString &value)
{
    if (!value.isEmpty())
        target = value;
}
}

QString CUserJobManager::headImageFolder()
{
    return appDataPath() + kHeadImageDir;
}

// A failed write puts the database's error into the caller's head and on screen; a successful one
// leaves head untouched.
void CUserJobManager::storeAuthor(T_Http_S &head)
{
    if (m_db->updateUser(&m_store->authorInfo))
        return;
    m_db->lastErrorText(head);
    m_ui->showDbError(head.msg);
}

// When the download yields no path, the old path and the stale mark both stay as they were, so
// each caller decides what a failure means.
bool CUserJobManager::fetchHeadImage()
{
    TS_Author_Info &author = m_store->authorInfo;
    makePath(headImageFolder());
    const QString path = m_http->downloadImage(author.headImgUrl, headImageFolder());
    if (path.isEmpty())
        return false;
    author.localHeadImg = path;
    m_headImageStale = false;
    return true;
}

void CUserJobManager::updateAuthorInfo(TS_Author_Info &reply)
{
    // Copied field by field so that values not taken from the reply, such as uid and localHeadImg,
    // survive.
    TS_Author_Info &author = m_store->authorInfo;
    author.authorName = reply.authorName;
    author.sex = reply.sex;
    author.sign = reply.sign;
    author.birthday = reply.birthday;
    author.isBindWx = reply.isBindWx;
    author.userLevel = reply.userLevel;
    author.userScore = reply.userScore;
    author.isFollow = reply.isFollow;
    author.isBindPhone = reply.isBindPhone;
    // An unchanged address skips the download, so a routine profile reply costs no second request.
    if (reply.headImgUrl != author.headImgUrl) {
        author.headImgUrl = reply.headImgUrl;
        // A failed fetch keeps the old picture on show until one succeeds.
        if (!author.headImgUrl.isEmpty())
            m_headImageStale = !fetchHeadImage();
    }
    storeAuthor(reply.head);
}

QString CUserJobManager::avatarPath(bool save)
{
    TS_Author_Info &author = m_store->authorInfo;
    if (author.headImgUrl.isEmpty())
        return QString();
    // Each fetch can hold the window for the request's whole time-out.
    const bool present = !author.localHeadImg.isEmpty() && QFileInfo::exists(author.localHeadImg);
    // A file can exist and still show the picture of an earlier address; the stale mark forces a
    // new fetch then.
    if (present && !m_headImageStale)
        return author.localHeadImg;
    if (!fetchHeadImage())
        author.localHeadImg.clear();
    if (save)
        m_db->updateUser(&author);
    return author.localHeadImg;
}

QString CUserJobManager::profileJobContent() const
{
    const TS_Author_Info &author = m_store->authorInfo;
    return compactJson(QJsonObject{{kSex, author.sex}, {kName, author.authorName}, {kUrl, author.headImgUrl}});
}

// The service now holds the author's latest profile: a queued older one
// would put the old values back once the runner sends it. A row on its way
// is answered as it was sent, so it takes the latest values and goes again.
void CUserJobManager::supersedeQueuedProfile()
{
    const int jobId = m_db->userJobId(m_store->authorInfo.uid, WriteJob_AuthorInfo);
    if (jobId <= 0)
        return;
    if (!CJobManager::instance()->isJobInFlight(jobId)) {
        m_db->deleteJob(jobId);
        return;
    }
    T_Http_Custom custom;
    custom.jobType = WriteJob_AuthorInfo;
    // If the new content differs from what is being sent, deleteJobIfUnchanged misses in
    // execUserJob and the row is sent once more.
    m_db->addLocalJob(custom, profileJobContent(), int(serverNow()), 0);
}

void CUserJobManager::author_update(TC_Author_Update &request, TS_Author_Update &reply)
{
    TS_Author_Info &author = m_store->authorInfo;
    author.authorName = request.authorName;
    author.sex = request.sex;
    // Stored before sending, so the edit is kept locally even when the service gives no answer.
    storeAuthor(reply.head);
    if (m_http->author_update(request, reply) == 0 && reply.head.code == kReplySuccess) {
        replaceUnlessEmpty(author.sex, reply.sex);
        replaceUnlessEmpty(author.sign, reply.sign);
        replaceUnlessEmpty(author.birthday, reply.birthday);
        replaceUnlessEmpty(author.authorName, reply.authorName);
        supersedeQueuedProfile();
    } else {
        request.custom.uid = author.uid;
        request.custom.jobType = WriteJob_AuthorInfo;
        // The row is built from the stored author rather than from the request, so it also carries
        // the current picture address. A request with synFlag set is not queued.
        if (!request.custom.synFlag)
            m_db->addLocalJob(request.custom, profileJobContent(), int(serverNow()), 0);
    }
    m_ui->updateUserInfo(author);
}

JobRun CUserJobManager::execUserJob(const T_JobData &job)
{
    if (job.jobType != WriteJob_AuthorInfo)
        return JobRun::Unsendable;
    // Sent as it stands, a damaged row would blank the author's name on the
    // service.
    QJsonObject content;
    if (!COrvaneDb::readJobObject(job, content))
        return JobRun::Waiting;
    TC_Author_Update request;
    request.custom = COrvaneUrl::runnerHeader(job);
    request.authorName = content.value(kName).toString();
    request.sex = content.value(kSex).toString();
    // A row without a url falls back to the stored address instead of sending an empty one.
    request.headImg = content.value(kUrl).toString(m_store->authorInfo.headImgUrl);
    // A row sent long after it was queued still carries its own time, not the time of sending.
    request.updateTime = job.createTime;
    TS_Author_Update reply;
    m_http->author_update(request, reply);
    // A refusal ends the row just as success does; otherwise the same content would stay queued
    // and be sent again.
    if (reply.head.code == kReplySuccess || reply.head.code == kRefused) {
        // A newer profile folded into the row while this one travelled goes next.
        T_JobData newer;
        // Say content A was sent and B was folded in meanwhile: the delete for A removes nothing,
        // the row is read back as B, and B is sent at once. If the row has gone altogether,
        // getJobData fails and the job is done.
        if (m_db->deleteJobIfUnchanged(job.jobId, job.jobType, job.content) != 1 && m_db->getJobData(job.jobId, newer)
            && newer.content != job.content)
            return execUserJob(newer);
        return JobRun::Done;
    }
    m_ui->endBookshelfRefresh(0);
    m_store->resetBookFlags();
    return JobRun::Waiting;
}
