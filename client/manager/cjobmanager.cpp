/*
 * Runs the program's start, the sign-in and sign-out of an author, and the regular
 * synchronisation. init() opens the database and reads the last author, then either shows the
 * login window or goes on to restoreLogin(), which loads the author's data and starts the first
 * job run. After beginAutoSyn() a timer repeats that run while somebody is signed in. All steps
 * work on the author and configuration held in CPublicManager, so logout() must save them before
 * it resets them.
 */
#include "manager/cjobmanager.h"

#include <QDebug>
#include <QTimer>

#include "common/helpers.h"
#include "db/corvanedb.h"
#include "manager/cbookjobmanager.h"
#include "manager/cmemomanager.h"
#include "manager/cpublicmanager.h"
#include "manager/csyndatamanager.h"
#include "manager/csystemmanager.h"
#include "manager/cuimanager.h"
#include "manager/cuserjobmanager.h"
#include "remote/apirecords_author.h"
#include "remote/corvanehttp.h"
#include "ui/memo/memoitemmanager.h"

// Created on first use and never deleted, so it outlives other static objects at program end.
CJobManager *CJobManager::instance()
{
    static CJobManager *manager = new CJobManager;
    return manager;
}

// The other managers are fetched while instance() is still setting up its static pointer. None of
// their constructors may call CJobManager::instance(), as entering that initialisation again is
// undefined behaviour.
CJobManager::CJobManager()
    : m_bookJobs(CBookJobManager::instance())
    , m_userJobs(CUserJobManager::instance())
    , m_ui(CUiManager::instance())
    , m_store(CPublicManager::instance())
    , m_db(COrvaneDb::instance())
    , m_system(CSystemManager::getInstance())
    , m_replay(CSynDataManager::getInstance())
    , m_memos(CMemoManager::instance())
    , m_http(COrvaneHttp::instance())
    , synTimer(new QTimer(this))
{
    connect(synTimer, &QTimer::timeout, this, &CJobManager::onSynTimer);
    // The string form is matched by name when the program runs, so a renamed signal or slot shows
    // up as a warning at run time and not as a build error.
    connect(m_http, SIGNAL(sigGetAsynData(QNetworkReply *)), this, SLOT(onGetAsynData(QNetworkReply *)));
    connect(m_http, &COrvaneHttp::sigJobRequestSent, this, &CJobManager::onJobRequestSent);
}

CJobManager::~CJobManager() = default;

// False means that the database could not be opened or read. Having no author is no failure: the
// login window is shown and the result is true.
bool CJobManager::init()
{
    if (!m_db->init()) {
        qDebug() << "db init error";
        return false;
    }
    initChineseNumerals();
    m_system->clearUpdateData();
    T_SysExtraData extra;
    if (!m_db->getSysData(m_store->authorInfo, m_store->synData, &extra)) {
        qDebug() << "get sys db error";
        return false;
    }
    m_store->updateType = extra.updateType;
    m_store->updateChannel = extra.updateChannel;
    m_store->updateVersion = extra.updateVersion;
    m_store->updateVersionName = extra.updateVersionName;
    m_system->checkSystemData(m_store->synData);
    if (m_store->authorInfo.uid < 1) {
        m_ui->showLoginWindow();
        return true;
    }
    return restoreLogin();
}

// Returns true on every path, also when it ends at the login window.
bool CJobManager::restoreLogin()
{
    if (m_ui->signInState() == CUiManager::kSignInRestored)
        return true;
    // Set before the work starts, so a second call during or after it returns at once and does not
    // load everything twice.
    m_ui->setSignInState(CUiManager::kSignInRestored);
    TS_Author_Info &author = m_store->authorInfo;
    if (author.uid > 0) {
        m_db->getUserData(author.uid, &author, &m_store->userConf);
        if (author.token.isEmpty()) {
            m_ui->showLoginWindow();
            return true;
        }
        // The token must be in place before author_info_asyn below sends its request.
        m_http->setToken(author.token);
        m_http->setUniqueCode(author.uniqueCode);
        // The filter may still hold the lists of the author signed in before,
        // or none when the start had nobody to read them for.
        m_db->getSensitiveWords(author.uid, &m_store->sensitiveFilter);
    }
    TC_Author_Info profile;
    profile.custom.jobType = WriteJob_AuthorInfo;
    m_userJobs->author_info_asyn(profile);
    m_userJobs->loadTodayStatistics();
    m_bookJobs->loadBooks();
    m_memos->reloadMemos();
    m_system->onCheckNetWorkTimeOut();
    // Without the bookshelf the first job run is left out, but the data loaded above stays in
    // memory.
    if (!m_ui->showBookshelf())
        return true;
    if (author.uid > 0)
        execUserJob();
    return true;
}

void CJobManager::beginAutoSyn()
{
    // Starting a running QTimer again restarts its interval, so repeated calls could push the next
    // run back for ever.
    if (synTimer->isActive())
        return;
    qDebug() << "CJobManager::beginAutoSyn ======";
    synTimer->start(kSynIntervalMs);
}

// The timer keeps ticking after a logout; a tick without an author does nothing, and runs resume
// with the next sign-in.
void CJobManager::onSynTimer()
{
    if (m_store->authorInfo.uid > 0)
        execUserJob();
}

bool CJobManager::saveUser()
{
    m_db->saveUserConf(&m_store->userConf);
    m_db->updateUser(&m_store->authorInfo);
    return true;
}

void CJobManager::logout()
{
    // The memo windows save as they close, which needs the author.
    MemoItemManager::instance()->closeAll();
    m_db->clearLastLogin();
    m_ui->keepUnsavedChapters();
    // This has to come before the reset below, or the blank author and configuration would be
    // stored in place of the real ones.
    saveUser();
    // The token must not outlive its author: later requests go out without it.
    m_http->clearToken();
    // The change list belongs to the author who leaves: replaying or
    // acknowledging it for the next one would mix two accounts.
    m_replay->abandon();

    TS_Author_Info &author = m_store->authorInfo;
    // The login time is the one value carried over, so it is saved before the assignment wipes the
    // record.
    const int lastLoginTime = author.lastLoginTime;
    author = TS_Author_Info();
    author.lastLoginTime = lastLoginTime;

    // Only the parts set here are reset; the other fields of userConf keep their values.
    T_UserConf &conf = m_store->userConf;
    conf.uid = 0;
    conf.currentBookId = 0;
    conf.system = T_SystemConf();
    // Must follow the assignment above, which would overwrite it with the default.
    conf.system.isTray = 1;
    conf.lock = T_WritingLock();
}

// A job type below 1 means that the answer belongs to no job, so the shorter line leaves out the
// job fields.
void CJobManager::printSData(T_Http_S *head)
{
    const QString type = QStringLiteral("T_Http_S");
    if (head->custom.jobType < 1) {
        qDebug().noquote() << QStringLiteral("class : %1 , code=%2 , msg=%3").arg(type).arg(head->code).arg(head->msg);
        return;
    }
    qDebug().noquote() << QStringLiteral("class : %1 , jobType=%2 , jobId=%3 , code=%4 , msg=%5, syn=%6")
                                  .arg(type)
                                  .arg(head->custom.jobType)
                                  .arg(head->custom.jobId)
                                  .arg(head->code)
                                  .arg(head->msg)
                                  .arg(head->custom.synFlag);
}
