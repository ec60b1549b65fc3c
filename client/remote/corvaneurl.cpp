/*
 * Turns operation ids into addresses, recognises addresses of the writing service, cuts addresses
 * down for the log and copies the ids of a stored job into a request header. The base address and
 * the path table are function-local statics: each is built on first use, in a thread-safe way, and
 * stays fixed until the program ends, so a changed setting takes effect only after a restart.
 */
#include "remote/corvaneurl.h"

#include <QHash>

#include "common/cappsettings.h"
#include "common/records.h"

namespace {
// A plain int and char pointer keep the table a compile-time constant; the QStrings are made once,
// in pathTable.
struct UrlEntry
{
    int id;
    const char *path;
};

// The path of every operation of the writing service, by id; an id that is
// not here gives the empty path.
constexpr UrlEntry kUrlTable[] = {
    {1, "/account/authNumber"},
    {2, "/account/register"},
    {3, "/account/sendCode"},
    {4, "/account/login"},
    {5, "/author/logOut"},
    {6, "/author/info"},
    {11, "/author/updateAuthor"},
    {12, "/author/avatar/upload"},
    {13, "/file/upload"},
    {14, "/account/forgetPassword"},
    {15, "/author/changePhone"},
    {16, "/author/changePassword"},
    {17, "/books/addBook"},
    {18, "/books/booksList"},
    {19, "/books/bookinfo"},
    {20, "/books/recycle"},
    {21, "/books/delBook"},
    {22, "/books/getCate"},
    {23, "/books/editBook"},
    {24, "/books/importBook"},
    {25, "/volume/volumeList"},
    {26, "/volume/addVolume"},
    {27, "/volume/editVolume"},
    {28, "/volume/recycle"},
    {29, "/volume/move"},
    {30, "/chapter/addChapter"},
    {31, "/chapter/batchCreateChapter"},
    {32, "/newchapter/batchCreateChapter"},
    {33, "/chapter/recycle"},
    {34, "/chapter/delChapter"},
    {35, "/newchapter/getChapterInfo"},
    {36, "/chapter/chapterList"},
    {37, "/chapter/chapter"},
    {38, "/chapter/getChapters"},
    {39, "/chapter/editChapter"},
    {40, "/chapter/move"},
    {41, "/chapter/contentBlade"},
    {42, "/chapter/timeMachine"},
    {43, "/sensitive/editSensitive"},
    {44, "/sensitive/getSensitive"},
    {45, "/sensitive/nameData"},
    {46, "/synchronization/synData"},
    {47, "/synchronization/synBookData"},
    {48, "/synchronization/synAuthor"},
    {49, "/authorcount/saveData"},
    {50, "/authorcount/getData"},
    {51, "/author/delData"},
    {52, "/author/bannerList"},
    {53, "/author/wxCodeLogin"},
    {54, "/author/pollingWx"},
    {55, "/author/wxBindPhone"},
    {56, "/forum/htmlRed"},
    {58, "/memo/addMemo"},
    {59, "/memo/delMemo"},
    {60, "/memo/editMemo"},
    {61, "/memo/memoDetail"},
    {62, "/memo/memoList"},
    {63, "/synchronization/appVersion"},
    {64, "/im/getSign"},
    {65, "/im/imUser"},
    {66, "/im/matchRoom"},
    {67, "/im/updateWordNum"},
    {68, "/im/cancelMember"},
    {69, "/im/friendRoom"},
    {70, "/im/isInRoom"},
    {71, "/im/joinGame"},
    {72, "/im/leaveRoom"},
    {73, "/im/startGame"},
    {74, "/chapter/appMoveChapter"},
    {75, "/im/allLevels"},
    {76, "/im/score"},
    {77, "/bookoutline/addOutline"},
    {78, "/bookoutline/editOutline"},
    {79, "/bookoutline/delOutline"},
    {80, "/bookoutline/outlineDetail"},
    {81, "/bookoutline/outlineList"},
    {82, "/bookoutline/move"},
    {83, "/authorcount/pvUv"},
};

const QHash<int, QString> &pathTable()
{
    static const QHash<int, QString> table = [] {
        QHash<int, QString> paths;
        // insert replaces, so of two rows with the same id the later one would win without notice.
        for (const UrlEntry &entry : kUrlTable)
            paths.insert(entry.id, QString::fromLatin1(entry.path));
        return paths;
    }();
    return table;
}

// Puts the default port in place of an absent one: 443 for https, 80 for every other scheme. An
// https address without a port thus equals one that names 443.
int portOf(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}
}

QString COrvaneUrl::baseUrl()
{
    static const QString base = CAppSettings().apiBaseUrl();
    return base;
}

QString COrvaneUrl::getPath(int id)
{
    return pathTable().value(id);
}

QString COrvaneUrl::getUrl(int id)
{
    // The slash between the two comes from the path. An id with no row, such as 57, gives the bare
    // base address.
    return baseUrl() + getPath(id);
}

bool COrvaneUrl::isServiceUrl(const QUrl &url)
{
    // Asked for every request; the address is read once, as baseUrl is.
    static const QUrl service(baseUrl());
    // Scheme and host are compared without regard to case, as URLs define them; path and query
    // play no part.
    return url.scheme().compare(service.scheme(), Qt::CaseInsensitive) == 0
        && url.host().compare(service.host(), Qt::CaseInsensitive) == 0
        && portOf(url) == portOf(service);
}

QString COrvaneUrl::urlForLog(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    return parsed.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

// Unlike runnerHeader, this fills the uid and both the local and the plain id of book, volume,
// chapter and memo, for requests that need them.
void COrvaneUrl::jobToCustom(const T_JobData &job, T_Http_Custom &out, int continueFlag)
{
    out.uid = job.uid;
    out.jobId = job.jobId;
    out.jobType = job.jobType;
    out.localBookId = job.localBookId;
    out.bookId = job.bookId;
    out.localVolumeId = job.localVolumeId;
    out.volumeId = job.volumeId;
    out.localChapterId = job.localChapterId;
    out.chapterId = job.chapterId;
    out.localMemoId = job.localMemoId;
    out.memoId = job.memoId;
    out.continueFlag = continueFlag;
}

T_Http_Custom COrvaneUrl::runnerHeader(const T_JobData &job)
{
    // No book or volume id is set here, so a body built from custom, as in volume_add_asyn, needs
    // jobToCustom or ids set afterwards.
    T_Http_Custom custom;
    custom.jobId = job.jobId;
    custom.jobType = job.jobType;
    custom.continueFlag = 1;
    return custom;
}
