/*
 * Maps a request's path to a ServiceState operation and runs it as one database transaction.
 * ServiceState::answer looks the route up, resolves the token to an author where the route asks
 * for it, and calls the operation through its member pointer. The returned JSON becomes the
 * content of the answer, while a thrown ServiceError becomes an error answer after a rollback.
 * Operations therefore need no transaction or error handling of their own.
 */
#include "servicestate.h"

#include <QSqlDatabase>
#include <iterator>

#include "serviceutil.h"

// One row of the table in routeOf. The operation is a member pointer, so every handler has to keep
// the same signature, even one that ignores its ServiceCall.
struct ServiceState::Route
{
    const char *method;
    const char *path;
    bool signedIn;  // the token must name an author
    QJsonValue (ServiceState::*operation)(ServiceCall &);
};

namespace {
using S = ServiceState;
}

// Returns a pointer into a static table, so it stays valid after the call, or null for an unknown
// path.
const ServiceState::Route *ServiceState::routeOf(const QString &path)
{
    // Each path stands here once with its one method. The search stops at the first matching path,
    // so a second row for the same path with another method would not be reached.
    static const Route kRoutes[] = {
        {"GET", "/account/authNumber", false, &S::authNumber},
        {"POST", "/account/register", false, &S::registerAccount},
        {"POST", "/account/sendCode", false, &S::sendCode},
        {"POST", "/account/login", false, &S::login},
        {"POST", "/account/forgetPassword", false, &S::forgetPassword},
        {"GET", "/author/info", true, &S::authorInfo},
        {"POST", "/author/updateAuthor", true, &S::updateAuthor},
        {"POST", "/author/changePassword", true, &S::changePassword},
        {"POST", "/author/avatar/upload", true, &S::uploadPicture},
        {"POST", "/file/upload", true, &S::uploadPicture},
        {"POST", "/authorcount/saveData", true, &S::saveStatistics},
        {"GET", "/authorcount/getData", true, &S::statistics},
        {"POST", "/author/wxCodeLogin", false, &S::wxCodeLogin},
        {"GET", "/author/pollingWx", false, &S::pollingWx},
        {"POST", "/author/wxBindPhone", true, &S::wxBindPhone},
        {"GET", "/forum/htmlRed", true, &S::htmlRed},
        {"GET", "/correct/config/enabled", true, &S::correctionSets},
        {"POST", "/books/addBook", true, &S::addBook},
        {"GET", "/books/bookinfo", true, &S::bookInfo},
        {"POST", "/books/recycle", true, &S::recycleBook},
        {"POST", "/books/delBook", true, &S::deleteBook},
        {"GET", "/books/getCate", false, &S::categories},
        {"POST", "/books/editBook", true, &S::editBook},
        {"GET", "/volume/volumeList", true, &S::volumeList},
        {"POST", "/volume/addVolume", true, &S::addVolume},
        {"POST", "/volume/editVolume", true, &S::editVolume},
        {"POST", "/volume/recycle", true, &S::recycleVolume},
        {"POST", "/volume/move", true, &S::moveVolume},
        {"POST", "/chapter/addChapter", true, &S::addChapter},
        {"POST", "/chapter/batchCreateChapter", true, &S::batchCreateChapters},
        {"POST", "/chapter/recycle", true, &S::recycleChapter},
        {"POST", "/chapter/delChapter", true, &S::deleteChapter},
        {"GET", "/newchapter/getChapterInfo", true, &S::chapterInfo},
        {"GET", "/chapter/chapterList", true, &S::chapterList},
        {"GET", "/chapter/chapter", true, &S::chapterContent},
        {"GET", "/chapter/getChapters", true, &S::chaptersByIds},
        {"POST", "/chapter/editChapter", true, &S::editChapter},
        {"POST", "/chapter/move", true, &S::moveChapter},
        {"POST", "/chapter/appMoveChapter", true, &S::moveChapterList},
        {"POST", "/chapter/contentBlade", true, &S::storeChapterVersion},
        {"GET", "/chapter/timeMachine", true, &S::chapterVersions},
        {"POST", "/memo/addMemo", true, &S::addMemo},
        {"POST", "/memo/delMemo", true, &S::deleteMemo},
        {"POST", "/memo/editMemo", true, &S::editMemo},
        {"GET", "/memo/memoDetail", true, &S::memoDetail},
        {"POST", "/bookoutline/addOutline", true, &S::addOutline},
        {"POST", "/bookoutline/editOutline", true, &S::editOutline},
        {"POST", "/bookoutline/delOutline", true, &S::deleteOutline},
        {"POST", "/bookoutline/move", true, &S::moveOutline},
        {"GET", "/bookoutline/outlineDetail", true, &S::outlineDetail},
        {"GET", "/bookoutline/outlineList", true, &S::outlineList},
        {"POST", "/sensitive/editSensitive", true, &S::editSensitive},
        {"GET", "/sensitive/getSensitive", true, &S::sensitiveWords},
        {"GET", "/sensitive/nameData", false, &S::nameData},
        {"GET", "/im/allLevels", false, &S::levels},
        {"GET", "/synchronization/synData", false, &S::systemVersions},
        {"POST", "/synchronization/synBookData", true, &S::changeList},
        {"POST", "/synchronization/synAuthor", true, &S::acknowledgeChanges},
        {"GET", "/synchronization/appVersion", false, &S::appVersion},
    };
    // The match is exact and case-sensitive: a trailing slash or different case makes the path
    // unknown.
    for (const Route &route : kRoutes) {
        if (path == QLatin1String(route.path))
            return &route;
    }
    return nullptr;
}

ServiceAnswer ServiceState::answer(const FakeRequest &request, const QString &baseUrl)
{
    const Route *route = routeOf(request.path);
    // A known path with the wrong method gets the same answer as an unknown path. Both return
    // before a transaction is opened.
    if (!route || request.method != route->method)
        return {ServiceCode::NotFound, QStringLiteral("unknown operation"), QJsonObject()};
    ServiceCall call(request, baseUrl);
    // The token is resolved inside the transaction because inTransaction is what turns the thrown
    // SignInExpired into an answer. The lambda can capture by reference, as it runs before
    // inTransaction returns.
    return inTransaction([&] {
        if (route->signedIn) {
            call.uid = authorOfToken(call.bearerToken());
            if (call.uid <= 0)
                throwServiceError(ServiceCode::SignInExpired, QStringLiteral("登录已过期，请重新登录"));
        }
        return (this->*route->operation)(call);
    });
}

// Runs work between begin and commit. On success the answer keeps ServiceAnswer's default code and
// msg and takes its content from work; on a ServiceError it carries the error's code and msg with
// empty content.
ServiceAnswer ServiceState::inTransaction(const std::function<QJsonValue()> &work)
{
    // The false keeps Qt from opening a closed connection here. On such a connection transaction()
    // fails, and the answer is Internal without work having run.
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction())
        return {ServiceCode::Internal, QStringLiteral("服务的数据无法写入"), QJsonObject()};
    try {
        ServiceAnswer answer;
        answer.content = work();
        // A failed commit is thrown rather than returned, so it passes through the same rollback
        // as a failure inside work.
        if (!db.commit())
            throwServiceError(ServiceCode::Internal, QStringLiteral("服务的数据无法写入"));
        return answer;
    } catch (const ServiceError &error) {
        // Undoes what the operation wrote before it threw, so a refused request leaves no
        // half-finished change. ServiceError is the one type caught here, so operations have to
        // report their failures with it.
        db.rollback();
        return {error.code, error.msg, QJsonObject()};
    }
}
