/*
 * Handles the answers to the author's background requests. asynBack picks a handler by job type;
 * each handler parses the bytes into a fresh record, updates the shared author or signs in where
 * the reply calls for it, and then tells the window manager. asynFailed takes the place of a reply
 * when a request brought none.
 */
#include "manager/cuserjobmanager.h"

#include <QDebug>

#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"
#include "remote/corvaneurl.h"

namespace {
constexpr int kConfirmed = 1;
constexpr int kWxBound = 4;
}

void CUserJobManager::asynBack(int jobType, const QByteArray &bytes)
{
    // A job type without a case here is dropped silently, so a new background request needs its
    // own case before its answer has any effect.
    switch (jobType) {
    case WriteJob_AuthorInfo:
        asynAuthorInfo(bytes);
        break;
    case WriteJob_PollingWx:
        asynAuthorPollingWx(bytes);
        break;
    case WriteJob_PollingBindWx:
        asynAuthorPollingBindWx(bytes);
        break;
    case WriteJob_UserNotice:
        asynAuthorNotice(bytes);
        break;
    default:
        break;
    }
}

// The sign-in window sends its next poll only once the last one ended: a
// poll without an answer reads as "not confirmed yet".
void CUserJobManager::asynFailed(int jobType)
{
    if (jobType != WriteJob_PollingWx)
        return;
    // The default record stands in for the missing answer, which lets the window go on polling.
    TS_Author_PollingWx poll;
    m_ui->pollingWx(poll);
}

void CUserJobManager::asynAuthorInfo(const QByteArray &bytes)
{
    TS_Author_Info profile;
    COrvaneUrl::setHttpAuthorInfo(bytes, &profile);
    if (profile.head.code != kReplySuccess)
        return;
    // updateAuthorInfo changes the store and the database first; the window is told afterwards, so
    // whoever reads the store in response finds the new values.
    updateAuthorInfo(profile);
    m_ui->updateUserInfo(profile);
}

void CUserJobManager::asynAuthorPollingWx(const QByteArray &bytes)
{
    TS_Author_PollingWx poll;
    COrvaneUrl::setHttpAuthorPollingWx(bytes, &poll);
    // Signing in comes before the window hears of the poll, so the author is already set when it
    // reacts. Polls not yet confirmed are passed on too, since the window waits for each one to
    // end.
    if (poll.head.code == kReplySuccess && poll.status == kConfirmed)
        loginSuccess(poll.uid, poll.token);
    m_ui->pollingWx(poll);
}

void CUserJobManager::asynAuthorPollingBindWx(const QByteArray &bytes)
{
    TS_Author_PollingBindWx poll;
    COrvaneUrl::setHttpAuthorPollingWx(bytes, &poll);
    qDebug() << "tPollingBindWx.status = " << poll.status;
    // Both values must match: status 1 with isBindPhone 4 marks the author as bound, while status
    // 1 with any other isBindPhone is just passed on to the window.
    if (poll.status == kConfirmed && poll.isBindPhone == kWxBound) {
        m_store->authorInfo.isBindWx = true;
        m_db->updateUser(&m_store->authorInfo);
    }
    m_ui->pollingBindWx(poll);
}

void CUserJobManager::asynAuthorNotice(const QByteArray &bytes)
{
    TS_Forum_HtmlRed notice;
    COrvaneUrl::setHttpForumHtmlRed(bytes, &notice);
    qDebug() << "notice isRed" << notice.isRed << "num" << notice.num;
    // A failed reply emits nothing, so listeners keep the last notice state they were given.
    if (notice.head.code == kReplySuccess)
        emit m_ui->sig_UserNotice(notice.isRed, notice.num);
}
