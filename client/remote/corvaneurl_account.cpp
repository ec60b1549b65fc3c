/*
 * Reads the replies of account, author, statistics and forum operations into typed records. A flat
 * reply has a constexpr table that ties JSON keys to record members, and its setter hands bytes,
 * record and table to readFlatReply. Three setters differ: the send-code reply is read for its
 * head only, the author info adds booleans and a second table, and the statistics reply is taken
 * apart by hand because it holds arrays and a nested object. The setters dereference record, so it
 * must not be null.
 */
#include "remote/corvaneurl.h"

#include <QDebug>
#include <QJsonArray>

#include "common/jsontext.h"
#include "common/records.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"
#include "remote/replyfields.h"

namespace {
// In a flat reply like this one, a further text or number key needs only a new row; the setter
// stays as it is.
constexpr ReplyField<TS_Account_AuthNumber> kAuthNumberFields[] = {
    textField("code", &TS_Account_AuthNumber::code),
};

constexpr ReplyField<TS_Author_Register> kRegisterFields[] = {
    numberField("uid", &TS_Author_Register::uid),
};

constexpr ReplyField<TS_Author_Login> kLoginFields[] = {
    numberField("uid", &TS_Author_Login::uid),
    textField("token", &TS_Author_Login::token),
};

constexpr ReplyField<TS_Author_Update> kAuthorUpdateFields[] = {
    textField("author_name", &TS_Author_Update::authorName),
    textField("head_img", &TS_Author_Update::headImg),
    textField("sex", &TS_Author_Update::sex),
    textField("sign", &TS_Author_Update::sign),
    textField("birthday", &TS_Author_Update::birthday),
    textField("phone", &TS_Author_Update::phone),
};

constexpr ReplyField<TS_Author_WxCodeLogin> kWxCodeLoginFields[] = {
    textField("url", &TS_Author_WxCodeLogin::url),
};

// isBindPhone is a number in this reply, while setHttpAuthorInfo reads the same key as a JSON
// boolean, so the two readings cannot be swapped.
constexpr ReplyField<TS_Author_PollingWx> kPollingFields[] = {
    numberField("isBindPhone", &TS_Author_PollingWx::isBindPhone),
    numberField("status", &TS_Author_PollingWx::status),
    textField("token", &TS_Author_PollingWx::token),
    numberField("uid", &TS_Author_PollingWx::uid),
};

constexpr ReplyField<TS_Forum_HtmlRed> kHtmlRedFields[] = {
    numberField("is_red", &TS_Forum_HtmlRed::isRed),
    numberField("num", &TS_Forum_HtmlRed::num),
};

constexpr ReplyField<TS_Author_Info> kAuthorInfoTextFields[] = {
    textField("author_name", &TS_Author_Info::authorName),
    textField("head_img", &TS_Author_Info::headImgUrl),
    textField("sex", &TS_Author_Info::sex),
    textField("sign", &TS_Author_Info::sign),
    textField("birthday", &TS_Author_Info::birthday),
};

constexpr ReplyField<TS_Author_Info> kAuthorInfoNumberFields[] = {
    numberField("level_id", &TS_Author_Info::userLevel),
    numberField("score", &TS_Author_Info::userScore),
    numberField("isFollow", &TS_Author_Info::isFollow),
};

// These keys sit inside historyData, one level below the content, and are read from that object.
constexpr ReplyField<TS_AuthorCount_UserData> kHistoryFields[] = {
    numberField("max_word", &TS_AuthorCount_UserData::maxWord),
    numberField("sum_word", &TS_AuthorCount_UserData::sumWord),
    numberField("max_speed", &TS_AuthorCount_UserData::maxSpeed),
    numberField("max_write_time", &TS_AuthorCount_UserData::maxWriteTime),
    numberField("sum_write_time", &TS_AuthorCount_UserData::sumWriteTime),
};

const QString kIsBindWx = QStringLiteral("isBindWx");
const QString kIsBindPhone = QStringLiteral("isBindPhone");
const QString kSpeedData = QStringLiteral("speedData");
const QString kTimeData = QStringLiteral("timeData");
const QString kWordData = QStringLiteral("wordData");
const QString kWriteTimeData = QStringLiteral("writeTimeData");
const QString kIncreaseData = QStringLiteral("increaseData");
const QString kHistoryData = QStringLiteral("historyData");

// Only a JSON boolean counts; 1 or "true" read as false.
void getJsonBool(const QJsonObject &object, const QString &key, bool &out)
{
    // An absent key leaves out as it was, while a key that is present but null sets it to false.
    if (object.contains(key))
        out = object.value(key).toBool();
}

// A missing key or a value that is not an array appends nothing. An element that is not a whole
// number goes in as 0 and keeps its place: [3, "x", 5] appends 3, 0, 5.
void appendNumbers(const QJsonObject &content, const QString &key, QList<int> &out)
{
    const QJsonArray values = content.value(key).toArray();
    for (const QJsonValue &value : values)
        out.append(value.toInt());
}

// Works as appendNumbers does, with empty text for an element that is not a string.
void appendTexts(const QJsonObject &content, const QString &key, QStringList &out)
{
    const QJsonArray values = content.value(key).toArray();
    for (const QJsonValue &value : values)
        out.append(value.toString());
}
}

void COrvaneUrl::setHttpAccountAuthNumber(const QByteArray &bytes, TS_Account_AuthNumber *record)
{
    readFlatReply(bytes, *record, kAuthNumberFields);
}

void COrvaneUrl::setHttpAccountRegister(const QByteArray &bytes, TS_Author_Register *record)
{
    readFlatReply(bytes, *record, kRegisterFields);
}

void COrvaneUrl::setHttpAccountSendCode(const QByteArray &bytes, TS_Author_SendCode *record)
{
    setHttpCommon(bytes, &record->head);
}

void COrvaneUrl::setHttpAccountLogin(const QByteArray &bytes, TS_Author_Login *record)
{
    readFlatReply(bytes, *record, kLoginFields);
}

void COrvaneUrl::setHttpAuthorInfo(const QByteArray &bytes, TS_Author_Info *record)
{
    QJsonObject content;
    // False means that no content was read: the head is updated, but the booleans and numbers
    // below keep their values.
    if (!readFlatReply(bytes, *record, kAuthorInfoTextFields, content))
        return;
    getJsonBool(content, kIsBindWx, record->isBindWx);
    getJsonBool(content, kIsBindPhone, record->isBindPhone);
    readReplyFields(content, *record, kAuthorInfoNumberFields);
}

void COrvaneUrl::setHttpAuthorUpdate(const QByteArray &bytes, TS_Author_Update *record)
{
    readFlatReply(bytes, *record, kAuthorUpdateFields);
}

void COrvaneUrl::setHttpWxCodeLogin(const QByteArray &bytes, TS_Author_WxCodeLogin *record)
{
    readFlatReply(bytes, *record, kWxCodeLoginFields);
}

void COrvaneUrl::setHttpAuthorPollingWx(const QByteArray &bytes, TS_Author_PollingWx *record)
{
    readFlatReply(bytes, *record, kPollingFields);
}

void COrvaneUrl::setHttpForumHtmlRed(const QByteArray &bytes, TS_Forum_HtmlRed *record)
{
    readFlatReply(bytes, *record, kHtmlRedFields);
}

void COrvaneUrl::setHttpAuthorCountUserData(const QByteArray &bytes, TS_AuthorCount_UserData *record)
{
    const QJsonObject reply = replyObject(bytes);
    // The head has to come first: contentObject judges the reply by the code in it.
    setHttpHead(reply, record->head);
    QJsonObject content;
    if (!contentObject(reply, content, record->head))
        return;
    // Reading two replies of 7 entries each into one record leaves 14 in the list, so a fresh set
    // needs a fresh or emptied record.
    appendNumbers(content, kSpeedData, record->speedData);
    appendTexts(content, kTimeData, record->timeData);
    appendNumbers(content, kWordData, record->wordData);
    appendNumbers(content, kWriteTimeData, record->writeTimeData);
    appendNumbers(content, kIncreaseData, record->increaseData);
    if (!content.contains(kHistoryData))
        return;
    // A historyData that is not an object becomes an empty one here, so the record's totals stay
    // as they were.
    const QJsonObject history = content.value(kHistoryData).toObject();
    qDebug().noquote() << "qJsonHistory = " + compactJson(history);
    readReplyFields(history, *record, kHistoryFields);
}
