#ifndef CORVANEHTTP_H
#define CORVANEHTTP_H

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "remote/chttpbase.h"
#include "remote/httprecords.h"

class QNetworkReply;

// Account, author, statistics, books, volumes and chapters.
struct TC_Account_AuthNumber;
struct TC_Author_ForgetPwd;
struct TC_Author_Info;
struct TC_Author_Login;
struct TC_Author_PollingWx;
struct TC_Author_Register;
struct TC_Author_SendCode;
struct TC_Author_SetNewPwd;
struct TC_Author_Update;
struct TC_Author_WxBindPhone;
struct TC_Author_WxCodeLogin;
struct TC_AuthorCount_SaveData;
struct TC_AuthorCount_UserData;
struct TC_Books_AddBook;
struct TC_Books_Delete_Hard;
struct TC_Books_Edit;
struct TC_Books_Query;
struct TC_Books_Recycle;
struct TC_Chapter_Add;
struct TC_Chapter_AppMove;
struct TC_Chapter_BatchCreate;
struct TC_Chapter_ContentBlade;
struct TC_Chapter_Delete;
struct TC_Chapter_Edit;
struct TC_Chapter_Edit_Content;
struct TC_Chapter_Edit_Name;
struct TC_Chapter_GetChapters;
struct TC_Chapter_List;
struct TC_Chapter_Move;
struct TC_Chapter_Query;
struct TC_Chapter_Recycle;
struct TC_Volume_Add;
struct TC_Volume_Delete;
struct TC_Volume_Edit;
struct TC_Volume_List;
struct TC_Volume_Move;
struct TS_Account_AuthNumber;
struct TS_Author_Info;
struct TS_Author_Login;
struct TS_Author_Register;
struct TS_Author_SendCode;
struct TS_Author_SetNewPwd;
struct TS_Author_Update;
struct TS_Author_WxCodeLogin;
struct TS_AuthorCount_UserData;

struct TC_BookOutline_Create;
struct TC_BookOutline_Delete;
struct TC_BookOutline_Move;
struct TC_BookOutline_Query;
struct TC_BookOutline_Update;
struct TC_Memo_Add;
struct TC_Memo_Del;
struct TC_Memo_Edit;
struct TC_Sensitive_Edit;
struct TC_Sensitive_Get;
struct TC_SynchronizaTion_SynAuthor;
struct TC_UpdateOnline;
struct TS_SynchronizaTion_SynData;

// The API client: the one object through which the program talks to the
// writing service. It holds the common request headers; the operations build
// their requests on the transport of CHttpBase.
class COrvaneHttp : public CHttpBase
{
    Q_OBJECT
public:
    // Upload kinds; every value other than a cover uploads a head image.
    static constexpr int kUploadHeadImage = 0;
    static constexpr int kUploadCover = 1;

    static COrvaneHttp *instance();

    void setToken(const QString &token);
    // Signing out: later requests carry no token.
    void clearToken();
    void setUniqueCode(const QString &code);

    static QString compactJson(const QJsonObject &object);
    // Reads the envelope of a reply that carries no job header; true exactly
    // when its code is 200.
    static bool parseReply(const QByteArray &bytes, T_Http_Reply &out);

    // Starts a multipart upload of a picture file and returns at once with
    // the upload's ticket; the outcome arrives as uploadFileResult with it.
    int uploadFile(const QString &filePath, int type);
    // Downloads a picture synchronously into a folder ending in "/"; the
    // local path, or the empty text when nothing could be stored.
    QString downloadImage(const QString &url, const QString &dir);

    // --- Account, author and statistics ---
    // The synchronous ones return the transport's result and read the reply
    // only when it is 0; the callers put the job type into the header.
    int account_authNumber(TC_Account_AuthNumber &request, TS_Account_AuthNumber &reply);
    int author_register(TC_Author_Register &request, TS_Author_Register &reply);
    int author_sendCode(TC_Author_SendCode &request, TS_Author_SendCode &reply);
    int author_login(TC_Author_Login &request, TS_Author_Login &reply);
    int author_info(TC_Author_Info &request, TS_Author_Info &reply);
    void author_info_asyn(TC_Author_Info &request);
    int author_update(TC_Author_Update &request, TS_Author_Update &reply);
    int author_forgetPwd(TC_Author_ForgetPwd &request, T_Http_S &reply);
    int author_setNewPwd(TC_Author_SetNewPwd &request, TS_Author_SetNewPwd &reply);
    // The day's writing counters, and its outline and memo counters: two key
    // sets posted to one path.
    void authorCount_saveData_asyn(TC_AuthorCount_SaveData &request);
    void authorCount_saveOutlineMemo_asyn(TC_AuthorCount_SaveData &request);
    int authorCount_userData(TC_AuthorCount_UserData &request, TS_AuthorCount_UserData &reply);
    void authorCount_getData_asyn(TC_AuthorCount_UserData &request);
    int author_wxCodeLogin(TC_Author_WxCodeLogin &request, TS_Author_WxCodeLogin &reply);
    // A binding poll carries the author's token as its nonce: it is never
    // logged.
    void author_pollingWx_asyn(TC_Author_PollingWx &request);
    int author_wxBindPhone(TC_Author_WxBindPhone &request, TS_Author_Login &reply);
    // --- end of account, author and statistics ---

    // --- Books, volumes and chapters ---
    // All asynchronous; the callers put the job type into the header.
    void books_addBook_asyn(TC_Books_AddBook &request);
    void books_getCate_asyn(T_Http_Custom &custom);
    void books_recycle_asyn(TC_Books_Recycle &request);
    void books_restore_asyn(TC_Books_Recycle &request);
    void books_delete_hard_asyn(TC_Books_Delete_Hard &request);
    void books_editBook_asyn(TC_Books_Edit &request);
    void books_bookInfo_asyn(TC_Books_Query &request);

    void chapter_add_asyn(TC_Chapter_Add &request);
    void chapter_batchCreate_asyn(TC_Chapter_BatchCreate &request);
    void chapter_delete_asyn(TC_Chapter_Delete &request);
    void chapter_recycle_asyn(TC_Chapter_Recycle &request);
    void chapter_edit_content_asyn(TC_Chapter_Edit_Content &request);
    void chapter_edit_name_asyn(TC_Chapter_Edit_Name &request);
    // Sends the name and the text only where the record says they are present.
    void chapter_edit_asyn(TC_Chapter_Edit &request);
    void chapter_move_asyn(TC_Chapter_Move &request);
    void chapter_appMove_asyn(TC_Chapter_AppMove &request);
    void chapter_contentBlade_asyn(TC_Chapter_ContentBlade &request);
    void chapter_content_asyn(TC_Chapter_Query &request);
    void chapter_timeMachine_asyn(TC_Chapter_Query &request);
    void chapter_getChapters_asyn(TC_Chapter_GetChapters &request);
    void chapter_getChapterInfo_asyn(T_Http_Custom &custom);
    void chapter_list_asyn(TC_Chapter_List &request);

    void volume_add_asyn(TC_Volume_Add &request);
    void volume_edit_asyn(TC_Volume_Edit &request);
    void volume_del_restore_asyn(TC_Volume_Delete &request);
    void volume_move_asyn(TC_Volume_Move &request);
    void volume_list_asyn(TC_Volume_List &request);
    // --- end of books, volumes and chapters ---

    // --- Outlines, memos, sensitive words, synchronisation and updates ---
    // Asynchronous unless they return a result; the callers put the job type
    // into the header.
    void memoAdd_asyn(TC_Memo_Add &request);
    void memoDel_asyn(TC_Memo_Del &request);
    // The header's job type picks the keys: 3004 colour, 3005 content,
    // 3006 place, 3007 whatever the record says changed.
    void memoEdit_asyn(TC_Memo_Edit &request);
    void memoDetail_asyn(T_Http_Custom &custom);

    void outlineCreate_asyn(TC_BookOutline_Create &request);
    void outlineUpdate_asyn(TC_BookOutline_Update &request);
    void outlineDelete_asyn(TC_BookOutline_Delete &request);
    void outlineMove_asyn(TC_BookOutline_Move &request);
    void outlineDetail_asyn(TC_BookOutline_Query &request);
    void outlineList_asyn(TC_BookOutline_Query &request);

    void sensitive_edit_asyn(TC_Sensitive_Edit &request);
    void sensitive_get_asyn(TC_Sensitive_Get &request);
    void sensitive_nameData_asyn(T_Http_Custom &custom);

    void synchronizaTion_synBookData_asyn(T_Http_Custom &custom);
    void synchronizaTion_synAuthor_asyn(TC_SynchronizaTion_SynAuthor &request);
    // Synchronous: the transport's result; only on 0 is the reply read into
    // versions.
    int synchronizaTion_synData(T_Http_Custom &custom, TS_SynchronizaTion_SynData *versions);
    void updateOnline_asyn(TC_UpdateOnline &request);
    // --- end of outlines, memos, sensitive words, synchronisation and updates ---

signals:
    // ticket is what uploadFile returned, so that a caller with several
    // uploads on the way can tell which one answered.
    void uploadFileResult(bool result, int type, QString url, int ticket = 0);
    // Every asynchronous request, with its job header, as it goes out; the
    // job manager keeps a row from being sent twice while one is on the way.
    void sigJobRequestSent(const T_Http_Custom &custom);

private:
    // --- Shared by the operation builders ---
    // The scratch body, emptied for the next request.
    QJsonObject &newBody();
    // Sends the scratch body to an operation, with the header as "userdata".
    void postBody_asyn(int urlId, const T_Http_Custom &custom);
    void getQuery_asyn(int urlId, const QString &query, const T_Http_Custom &custom);
    // The synchronous forms: the transport's result, the reply bytes in out.
    int postBody(int urlId, const T_Http_Custom &custom, QByteArray &out);
    int getQuery(int urlId, const QString &query, const T_Http_Custom &custom, QByteArray &out);
    // --- end of shared by the operation builders ---

    COrvaneHttp();
    ~COrvaneHttp() override;

    void onUploadFinished(QNetworkReply *reply);
};

#endif
