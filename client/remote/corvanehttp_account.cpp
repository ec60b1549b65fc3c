/*
 * Sends the account, profile, writing-statistics and phone-binding requests to the service. A POST
 * method takes the shared JSON object from newBody, fills in its keys and then calls postBody or
 * postBody_asyn with a call id. The body is not an argument of that call, so filling must be
 * finished first and must not interleave with another request on the same object. A GET method
 * puts its values in the query instead. The blocking methods return 0 on success and fill the
 * reply only then; the _asyn ones hand their caller no result.
 */
#include "remote/corvanehttp.h"

#include <QDebug>

#include "common/records.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"
#include "remote/corvaneurl.h"

namespace {
// Call ids. account_authNumber turns its id into an address through getUrl, and the other methods
// hand theirs to the get and post helpers. kSaveStatisticsId and kGetStatisticsId each serve two
// methods, so changing either number moves both.
constexpr int kAuthNumberId = 1;
constexpr int kRegisterId = 2;
constexpr int kSendCodeId = 3;
constexpr int kLoginId = 4;
constexpr int kAuthorInfoId = 6;
constexpr int kAuthorUpdateId = 11;
constexpr int kForgetPasswordId = 14;
constexpr int kChangePasswordId = 16;
constexpr int kSaveStatisticsId = 49;
constexpr int kGetStatisticsId = 50;
constexpr int kWxCodeLoginId = 53;
constexpr int kPollingWxId = 54;
constexpr int kWxBindPhoneId = 55;

// These keys are the wire format, so their mixed spelling has to stay: newPassword and netIncrease
// are camel case while head_img and pc_word use underscores.
const QString kPhone = QStringLiteral("phone");
const QString kCode = QStringLiteral("code");
const QString kUuid = QStringLiteral("uuid");
const QString kPassword = QStringLiteral("password");
const QString kNewPassword = QStringLiteral("newPassword");
const QString kSource = QStringLiteral("source");
const QString kAuthorName = QStringLiteral("author_name");
const QString kHeadImg = QStringLiteral("head_img");
const QString kSex = QStringLiteral("sex");
const QString kUpdateTime = QStringLiteral("update_time");
const QString kNonceStr = QStringLiteral("nonce_str");
const QString kDate = QStringLiteral("date");
const QString kPcWord = QStringLiteral("pc_word");
const QString kAllWord = QStringLiteral("all_word");
const QString kWriteTime = QStringLiteral("write_time");
const QString kSpeed = QStringLiteral("speed");
const QString kNetIncrease = QStringLiteral("netIncrease");
const QString kOutlineWordNum = QStringLiteral("outline_word_num");
const QString kMemoWordNum = QStringLiteral("memo_word_num");
// Registration and phone binding tell the service where the account was made.
const QString kAccountSource = QStringLiteral("web_windows");

// fillQuery puts the value in place of %1, so a nonceStr of abc turns the polling query into
// nonce_str=abc.
const QString kAuthNumberQuery = QStringLiteral("uuid=%1");
const QString kStatisticsChannelQuery = QStringLiteral("channel=%1");
const QString kPollingQuery = QStringLiteral("nonce_str=%1");

// Parses the bytes into reply only when result is 0, and passes result through either way. After a
// failure the reply therefore keeps whatever the caller had in it, so callers must test the return
// value first. Reply is deduced from both the reply and the parser, so the two must name exactly
// the same type or the call does not compile.
template <typename Reply>
int readOnSuccess(int result, const QByteArray &bytes, Reply &reply, void (*parse)(const QByteArray &, Reply *))
{
    if (result == 0)
        parse(bytes, &reply);
    return result;
}
}

// Builds the whole address itself and calls httpGet directly, unlike the other GET methods here,
// which leave that to getQuery.
int COrvaneHttp::account_authNumber(TC_Account_AuthNumber &request, TS_Account_AuthNumber &reply)
{
    // The picture code's id rides in the address itself; the query stays
    // empty.
    const QString url =
        COrvaneUrl::getUrl(kAuthNumberId) + QLatin1Char('?') + COrvaneUrl::fillQuery(kAuthNumberQuery, request.uuid);
    QByteArray bytes;
    // httpGet takes no request header, so the header's user data is handed over on its own.
    const int result = httpGet(url, QString(), bytes, request.custom.userData());
    return readOnSuccess(result, bytes, reply, &COrvaneUrl::setHttpAccountAuthNumber);
}

// Creates an account from phone, code and password, adding the fixed source value that
// author_wxBindPhone sends too.
int COrvaneHttp::author_register(TC_Author_Register &request, TS_Author_Register &reply)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kPhone, request.phone);
    COrvaneUrl::insertJsonString(body, kCode, request.code);
    COrvaneUrl::insertJsonString(body, kPassword, request.password);
    COrvaneUrl::insertJsonString(body, kSource, kAccountSource);
    QByteArray bytes;
    const int result = postBody(kRegisterId, request.custom, bytes);
    return readOnSuccess(result, bytes, reply, &COrvaneUrl::setHttpAccountRegister);
}

// Asks for a code to be sent to the phone, passing the picture code together with the uuid it
// belongs to. The same uuid has to be the one given to account_authNumber, or the two cannot be
// matched.
int COrvaneHttp::author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kPhone, request.phone);
    COrvaneUrl::insertJsonString(body, kCode, request.code);
    COrvaneUrl::insertJsonString(body, kUuid, request.uuid);
    // The picture code proves the request; it stays out of the log.
    QJsonObject logged = body;
    // The key is removed from a copy. Since body is a reference to the object that gets posted,
    // removing it there would drop the code from the request as well.
    logged.remove(kCode);
    qDebug().noquote() << "gggggg" << compactJson(logged);
    QByteArray bytes;
    const int result = postBody(kSendCodeId, request.custom, bytes);
    return readOnSuccess(result, bytes, reply, &COrvaneUrl::setHttpAccountSendCode);
}

int COrvaneHttp::author_login(TC_Author_Login &request, TS_Author_Login &reply)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kPhone, request.phone);
    COrvaneUrl::insertJsonString(body, kPassword, request.password);
    QByteArray bytes;
    const int result = postBody(kLoginId, request.custom, bytes);
    qDebug() << "author_login";
    return readOnSuccess(result, bytes, reply, &COrvaneUrl::setHttpAccountLogin);
}

// The query is empty, so nothing but the request header can tell the service whose data is wanted.
int COrvaneHttp::author_info(TC_Author_Info &request, TS_Author_Info &reply)
{
    QByteArray bytes;
    const int result = getQuery(kAuthorInfoId, QString(), request.custom, bytes);
    // Logged before result is looked at, so whatever bytes a failed call left behind show up too.
    qDebug().noquote() << "uuuuuuuuuuuuser" << QString::fromUtf8(bytes);
    return readOnSuccess(result, bytes, reply, &COrvaneUrl::setHttpAuthorInfo);
}

// Same call as author_info without waiting; the parsed reply is not available to the caller here.
void COrvaneHttp::author_info_asyn(TC_Author_Info &request)
{
    getQuery_asyn(kAuthorInfoId, QString(), request.custom);
}

// Posts name, picture, sex and update time together, with no test for which of them changed. A
// caller has to fill in the unchanged ones as well.
int COrvaneHttp::author_update(TC_Author_Update &request, TS_Author_Update &reply)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kAuthorName, request.authorName);
    COrvaneUrl::insertJsonString(body, kHeadImg, request.headImg);
    COrvaneUrl::insertJsonString(body, kSex, request.sex);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    // The text is taken before the post so that the log line below can show the sent fields beside
    // the reply and the error name.
    const QString bodyText = compactJson(body);
    QByteArray bytes;
    const int result = postBody(kAuthorUpdateId, request.custom, bytes);
    qDebug().noquote() << "author_update" << bodyText << QString::fromUtf8(bytes) << networkErrorName(result);
    return readOnSuccess(result, bytes, reply, &COrvaneUrl::setHttpAuthorUpdate);
}

// Sets a password on the strength of phone and code, without the old password. The answer has no
// fields of its own, so the reply is the plain T_Http_S that setHttpCommon fills.
int COrvaneHttp::author_forgetPwd(TC_Author_ForgetPwd &request, T_Http_S &reply)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kPhone, request.phone);
    COrvaneUrl::insertJsonString(body, kCode, request.code);
    COrvaneUrl::insertJsonString(body, kPassword, request.password);
    QByteArray bytes;
    const int result = postBody(kForgetPasswordId, request.custom, bytes);
    return readOnSuccess(result, bytes, reply, &COrvaneUrl::setHttpCommon);
}

// Changes the password by sending the current one and the new one. Only reply.head is parsed, and
// its type differs from that of the whole reply, which is why readOnSuccess is not used here.
int COrvaneHttp::author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_SetNewPwd &reply)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kPassword, request.password);
    COrvaneUrl::insertJsonString(body, kNewPassword, request.newPassword);
    QByteArray bytes;
    const int result = postBody(kChangePasswordId, request.custom, bytes);
    // Leaves before parsing, so reply.head stays as the caller passed it when the call fails.
    if (result != 0)
        return result;
    COrvaneUrl::setHttpCommon(bytes, &reply.head);
    qDebug().noquote() << "ccccccccc" << QString::fromUtf8(bytes);
    return result;
}

// Saves one date's writing figures. It shares its call id with authorCount_saveOutlineMemo_asyn,
// and the keys present in the body are what sets the two apart.
void COrvaneHttp::authorCount_saveData_asyn(TC_AuthorCount_SaveData &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kDate, request.date);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    COrvaneUrl::insertJsonInt64(body, kPcWord, request.pcWord);
    COrvaneUrl::insertJsonInt64(body, kAllWord, request.allWord);
    COrvaneUrl::insertJsonInt64(body, kWriteTime, request.writeTime);
    COrvaneUrl::insertJsonInt64(body, kSpeed, request.speed);
    COrvaneUrl::insertJsonInt64(body, kNetIncrease, request.netIncrease);
    postBody_asyn(kSaveStatisticsId, request.custom);
}

// Takes the same record type as authorCount_saveData_asyn but sends only the outline and memo
// counts with date and update time. The record's other counts are ignored.
void COrvaneHttp::authorCount_saveOutlineMemo_asyn(TC_AuthorCount_SaveData &request)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kDate, request.date);
    COrvaneUrl::insertJsonInt64(body, kOutlineWordNum, request.outlineWordNum);
    COrvaneUrl::insertJsonInt64(body, kMemoWordNum, request.memoWordNum);
    COrvaneUrl::insertJsonInt64(body, kUpdateTime, request.updateTime);
    postBody_asyn(kSaveStatisticsId, request.custom);
}

// Blocking read of the statistics; a nonzero result returns early, with the reply untouched and
// nothing logged.
int COrvaneHttp::authorCount_userData(TC_AuthorCount_UserData &request, TS_AuthorCount_UserData &reply)
{
    // The service takes the empty body object as the query: the address ends
    // in "?{}". The channel is not sent.
    const QString query = compactJson(newBody());
    QByteArray bytes;
    const int result = getQuery(kGetStatisticsId, query, request.custom, bytes);
    if (result != 0)
        return result;
    qDebug().noquote() << "authorCount_userData == " + QString::fromUtf8(bytes);
    COrvaneUrl::setHttpAuthorCountUserData(bytes, &reply);
    return result;
}

// Uses the same call id as authorCount_userData, but here the channel does go out: a channel of 2
// gives the query channel=2.
void COrvaneHttp::authorCount_getData_asyn(TC_AuthorCount_UserData &request)
{
    getQuery_asyn(kGetStatisticsId, COrvaneUrl::fillQuery(kStatisticsChannelQuery, request.channel), request.custom);
}

// Starts the code login by posting the nonce; author_pollingWx_asyn sends its nonce under the same
// key.
int COrvaneHttp::author_wxCodeLogin(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kNonceStr, request.nonceStr);
    QByteArray bytes;
    const int result = postBody(kWxCodeLoginId, request.custom, bytes);
    return readOnSuccess(result, bytes, reply, &COrvaneUrl::setHttpWxCodeLogin);
}

// Sends a single poll. Repeating it and deciding when to stop are up to the caller.
void COrvaneHttp::author_pollingWx_asyn(TC_Author_PollingWx &request)
{
    getQuery_asyn(kPollingWxId, COrvaneUrl::fillQuery(kPollingQuery, request.nonceStr), request.custom);
}

// Binds a phone using its code, with no password in the body. The answer is read as a login reply,
// by the same parser as author_login, so a change to that parser affects both.
int COrvaneHttp::author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply)
{
    QJsonObject &body = newBody();
    COrvaneUrl::insertJsonString(body, kPhone, request.phone);
    COrvaneUrl::insertJsonString(body, kCode, request.code);
    COrvaneUrl::insertJsonString(body, kSource, kAccountSource);
    QByteArray bytes;
    const int result = postBody(kWxBindPhoneId, request.custom, bytes);
    return readOnSuccess(result, bytes, reply, &COrvaneUrl::setHttpAccountLogin);
}
