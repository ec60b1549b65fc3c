#ifndef CORVANEURL_H
#define CORVANEURL_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtGlobal>
#include <memory>
#include <type_traits>

#include "common/sqltext.h"
#include "remote/httprecords.h"

struct T_JobData;
// Account, author, statistics, books, volumes and chapters.
struct T_Books_CateItem;
struct TS_Account_AuthNumber;
struct TS_Author_Info;
struct TS_Author_Login;
struct TS_Author_PollingWx;
struct TS_Author_Register;
struct TS_Author_SendCode;
struct TS_Author_Update;
struct TS_Author_WxCodeLogin;
struct TS_AuthorCount_UserData;
struct TS_Books_AddBook;
struct TS_Books_BookInfo;
struct TS_Books_EditBook;
struct TS_Books_GetCate;
struct TS_Chapter_Add;
struct TS_Chapter_Content;
struct TS_Chapter_Edit;
struct TS_Chapter_Info;
struct TS_Chapter_Menu;
struct TS_Chapter_TimeMachine;
struct TS_Content_List;
struct TS_Forum_HtmlRed;
struct TS_Volume_Add;
struct TS_Volume_List;
struct TS_BookOutline_Create;
struct TS_BookOutline_Detail;
struct TS_BookOutline_List;
struct TS_Im_AllLevels;
struct TS_Memo_Add;
struct TS_Memo_Detail;
struct TS_Sensitive_Get;
struct TS_Sensitive_NameData;
struct TS_SynchronizaTion_SynBookData;
struct TS_SynchronizaTion_SynData;
struct TS_UpdateOnline;

namespace orvaneurl_detail {
// Texts are percent-encoded so that no value can change the query around it;
// commas, which separate nothing in a query, stay as they are (lists of ids).
inline QString toQueryValue(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral(",")));
}
inline QString toQueryValue(const char *text) { return toQueryValue(QString::fromUtf8(text)); }
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
QString toQueryValue(T value) { return QString::number(value); }
}

// The static helpers of the API client: the service's address and the table
// of operation paths, request bodies and queries, and the readers of the
// reply envelope. The class has no instances.
class COrvaneUrl
{
public:
    COrvaneUrl() = delete;

    // The writing service's base URL, read from the settings once.
    static QString baseUrl();
    // The path of an operation id; the empty text for an id not in the table.
    static QString getPath(int id);
    static QString getUrl(int id);
    // True when the address is on the writing service (scheme, host, port).
    static bool isServiceUrl(const QUrl &url);
    // An address as it may appear in a log line: without query, fragment or
    // user information, where tokens and codes travel.
    static QString urlForLog(const QString &url);

    static void jobToCustom(const T_JobData &job, T_Http_Custom &out, int continueFlag);
    // The header of a stored row sent by the runner: the row's id and type
    // and the continue flag, every other field 0.
    static T_Http_Custom runnerHeader(const T_JobData &job);

    static QJsonObject newJsonObject();
    static void insertJsonString(QJsonObject &object, const QString &key, const QString &value);
    static void insertJsonInt64(QJsonObject &object, const QString &key, qint64 value);

    // Fills a query template ("book_id=%1&name=%2") in one pass: integers in
    // decimal, texts percent-encoded.
    template <typename... Args>
    static QString fillQuery(const QString &queryTemplate, const Args &...args)
    {
        return sqlFillValues(queryTemplate, QStringList{orvaneurl_detail::toQueryValue(args)...});
    }

    static void setHttpHead(const QJsonObject &reply, T_Http_S &head);
    static void setHttpAsynHead(const QJsonObject &reply, T_Http_S &head);
    static void setHttpCommon(const QByteArray &bytes, T_Http_S *head);
    static bool contentObject(const QJsonObject &reply, QJsonObject &out, const T_Http_S &head);
    static bool contentArray(const QJsonObject &reply, QJsonArray &out, const T_Http_S &head);
    static void getJsonInt(const QJsonObject &object, const QString &key, int &out);
    static void getJsonString(const QJsonObject &object, const QString &key, QString &out);
    // The reply bytes as a JSON object; anything else gives an empty object.
    static QJsonObject replyObject(const QByteArray &bytes);

    // --- Account, author, statistics, books, volumes and chapters ---
    // Each reads the head, then the content only when the code is 200 and the
    // content has its shape; a key that is absent keeps the record's value.
    static void setHttpAccountAuthNumber(const QByteArray &bytes, TS_Account_AuthNumber *record);
    static void setHttpAccountRegister(const QByteArray &bytes, TS_Author_Register *record);
    static void setHttpAccountSendCode(const QByteArray &bytes, TS_Author_SendCode *record);
    // Also the reply of a phone binding.
    static void setHttpAccountLogin(const QByteArray &bytes, TS_Author_Login *record);
    static void setHttpAuthorInfo(const QByteArray &bytes, TS_Author_Info *record);
    static void setHttpAuthorUpdate(const QByteArray &bytes, TS_Author_Update *record);
    static void setHttpWxCodeLogin(const QByteArray &bytes, TS_Author_WxCodeLogin *record);
    // Sign-in and binding polls alike.
    static void setHttpAuthorPollingWx(const QByteArray &bytes, TS_Author_PollingWx *record);
    static void setHttpForumHtmlRed(const QByteArray &bytes, TS_Forum_HtmlRed *record);
    // Appends to the lists; they are not emptied first.
    static void setHttpAuthorCountUserData(const QByteArray &bytes, TS_AuthorCount_UserData *record);

    static void setHttpBooksAdd(const QByteArray &bytes, TS_Books_AddBook *record);
    // Replaces both channels' trees.
    static void setHttpBooksGetCate(const QByteArray &bytes, TS_Books_GetCate *record);
    // Fills items from a category array, children included, to any depth;
    // an empty array leaves items as they were.
    static void setCateItems(const QJsonArray &array, int channelType, int parentId,
                             std::shared_ptr<T_Books_CateItem[]> &items);
    static void setHttpBooksEdit(const QByteArray &bytes, TS_Books_EditBook *record);
    static void setHttpBooksInfo(const QByteArray &bytes, TS_Books_BookInfo *record);
    // Empties the list first, whatever the reply.
    static void setHttpContentList(const QByteArray &bytes, TS_Content_List *record);
    static void setHttpChapterContent(const QByteArray &bytes, TS_Chapter_Content *record);
    static void setHttpChapterAdd(const QByteArray &bytes, TS_Chapter_Add *record);
    static void setHttpChapterEdit(const QByteArray &bytes, TS_Chapter_Edit *record);
    // The content is an array; for each key the last element that has it wins.
    static void setHttpChapterInfo(const QByteArray &bytes, TS_Chapter_Info *record);
    // An absent or empty menu keeps the previous one.
    static void setHttpChapterMenu(const QByteArray &bytes, TS_Chapter_Menu *record);
    // An empty version list keeps the previous one.
    static void setHttpChapterTimeMachine(const QByteArray &bytes, TS_Chapter_TimeMachine *record);
    static void setHttpVolumeAdd(const QByteArray &bytes, TS_Volume_Add *record);
    // Appends to the list; it is not emptied first.
    static void setHttpVolumeList(const QByteArray &bytes, TS_Volume_List *record);
    // --- end of account, author, statistics, books, volumes and chapters ---

    // --- Outlines, memos, sensitive words, synchronisation and updates ---
    // Each reads the head, then the content only when the code is 200 and the
    // content has its shape; a key that is absent keeps the record's value.
    static void setHttpMemoAdd(const QByteArray &bytes, TS_Memo_Add *record);
    static void setHttpMemoDetail(const QByteArray &bytes, TS_Memo_Detail *record);
    static void setHttpOutlineCreate(const QByteArray &bytes, TS_BookOutline_Create *record);
    static void setHttpOutlineDetail(const QByteArray &bytes, TS_BookOutline_Detail *record);
    // Appends to the list; it is not emptied first.
    static void setHttpOutlineList(const QByteArray &bytes, TS_BookOutline_List *record);
    static void setHttpSensitiveGet(const QByteArray &bytes, TS_Sensitive_Get *record);
    static void setHttpSensitiveNameData(const QByteArray &bytes, TS_Sensitive_NameData *record);
    // Replaces the items only when the reply holds at least one.
    static void setHttpSynchronizaTionSynBookData(const QByteArray &bytes, TS_SynchronizaTion_SynBookData *record);
    static void setHttpSynochronizaTionSynData(const QByteArray &bytes, TS_SynchronizaTion_SynData *record);
    static void setHttpImAllLevels(const QByteArray &bytes, TS_Im_AllLevels *record);
    static void setHttpAppVersion(const QByteArray &bytes, TS_UpdateOnline *record);
    // --- end of outlines, memos, sensitive words, synchronisation and updates ---
};

#endif
