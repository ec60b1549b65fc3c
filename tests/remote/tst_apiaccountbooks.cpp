/*
 * Checks the requests that COrvaneHttp sends for account, author, book, chapter and volume calls
 * against a fake service, and how its waiting calls read the answers. The operation cases are
 * table rows: a builder fills a request record and makes one call, and the row states the HTTP
 * method, path, query and body to expect. Further tests cover the escaping of query texts, the
 * absence of secrets from log messages, and which record fields change after a failed answer. The
 * service and the harness are members shared by the tests, so the harness is reset before each
 * row.
 */
#include "testmain.h"

#include <QJsonArray>
#include <QUrlQuery>

#include "apioperationharness.h"
#include "common/records.h"
#include "fakewritingservice.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {
// Every record field holds a value of its own.
TC_AuthorCount_SaveData statisticsDay(const T_Http_Custom &header)
{
    // The counters run from 11 to 18 and the time ends in 14, so a mix-up shows in the body:
    // write_time must be 12, and 13 there would mean that speed was sent in its place. One record
    // serves both counter operations, which each send a part of it.
    TC_AuthorCount_SaveData request;
    request.custom = header;
    request.date = QStringLiteral("2024-03-09");
    request.pcWord = 11;
    request.writeTime = 12;
    request.speed = 13;
    request.updateTime = 1700000014;
    request.allWord = 15;
    // Negative, so the sign has to survive on the way into the body.
    request.netIncrease = -16;
    request.outlineWordNum = 17;
    request.memoWordNum = 18;
    return request;
}

// Fills more than the body takes: cateFid and coverPath have values here, though the expected body
// of the book edit has neither. The book itself is not set either; its id 120 comes from the
// header.
TC_Books_Edit bookEdit(const T_Http_Custom &header)
{
    TC_Books_Edit request;
    request.custom = header;
    request.bookName = QStringLiteral("新书名");
    // The inner quotes must be escaped in the JSON body and read back as the same text.
    request.intro = QStringLiteral("简介 \"引号\"");
    request.channelType = 2;
    request.cateId = 20101;
    request.cateFid = 201;
    request.cover = QStringLiteral("https://img.example/c.png");
    request.coverPath = QStringLiteral("/tmp/c.png");
    request.updateTime = 1700000021;
    return request;
}

// The two flags become namePresent and contentPresent, which decide whether the body gets
// chapter_name and content. Both texts are filled in either way, so it is the flag and not an
// empty text that keeps a key out: with true and false the body has 第二章 but no content key,
// although the record holds the text.
TC_Chapter_Edit chapterEdit(const T_Http_Custom &header, bool withName, bool withContent)
{
    TC_Chapter_Edit request;
    request.custom = header;
    request.chapterName = QStringLiteral("第二章");
    request.content = QStringLiteral("正文\n第二段");
    request.updateTime = 1700000031;
    request.namePresent = withName;
    request.contentPresent = withContent;
    return request;
}

// The ids 500 and 9500 differ from the 120 and 9001 that come from the header. A query of
// book_id=500&chapter_id=9500 thus shows that the record's own ids were sent.
TC_Chapter_Query chapterQuery(const T_Http_Custom &header)
{
    TC_Chapter_Query request;
    request.custom = header;
    request.bookId = 500;
    request.chapterId = 9500;
    return request;
}


// Messages of every kind, while a capture is installed.
QStringList g_messages;

// A Qt message handler is a plain function without a context argument, so the texts go to a global
// list. Nothing is passed on to the previous handler, so messages are not printed while this one
// is installed.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages.append(message);
}
}

// Qt Test runs the private slots as tests and feeds each one the rows of its _data slot, if it has
// one. The methods that add operations are therefore no slots, or they would run as tests of their
// own; operations_data calls them to fill one table.
class TestApiAccountBooks : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void operations_data();
    void operations();
    void queryTextsPercentEncoded_data();
    void queryTextsPercentEncoded();
    void secretsNeverLogged_data();
    void secretsNeverLogged();
    void syncReplyReadOnlyOnSuccess_data();
    void syncReplyReadOnlyOnSuccess();
    void syncProfileAndStatisticsRead();

private:
    void addAccountOperations();
    void addBookOperations();
    void addChapterOperations();
    void addVolumeOperations();

    // Declared before the harness, which is constructed from it: members are built in this order
    // and destroyed in reverse, so the service outlives the harness.
    FakeWritingService m_service;
    ApiOperationHarness m_harness{m_service};
};

// Runs once, before the first test. If the harness cannot start, the failed check keeps Qt Test
// from running the test functions at all.
void TestApiAccountBooks::initTestCase()
{
    QVERIFY(m_harness.start(this));
}

// Qt Test calls this before each row of a data-driven test, not just once per function. The tests
// count on a fresh start: they wait for one request and then take the last one as their own.
void TestApiAccountBooks::init()
{
    m_harness.reset();
}

// The columns must exist before the first row is added. The four groups then fill the same table,
// so row names have to be distinct across them, such as "chapter text" and "chapter text from the
// service".
void TestApiAccountBooks::operations_data()
{
    addOperationColumns();
    addAccountOperations();
    addBookOperations();
    addChapterOperations();
    addVolumeOperations();
}

// A row gives a name, a builder, a number and then the method, path, query and body to expect.
// Rows marked Call::Sync use calls that fill a reply record and return a result, which the builder
// compares with 0; the others use the _asyn calls, which hand back nothing to compare. A failed
// QCOMPARE in a builder returns from that lambda only, not from the test function.
void TestApiAccountBooks::addAccountOperations()
{
    const QByteArray post("POST");
    const QByteArray get("GET");

    addOperation("picture code", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Account_AuthNumber request;
        request.custom = header;
        request.uuid = QStringLiteral("abc");
        TS_Account_AuthNumber reply;
        QCOMPARE(http.account_authNumber(request, reply), 0);
    }, 0, get, "/account/authNumber", "uuid=abc", kNoBody, Call::Sync);

    // The request sets no source, yet the body must carry web_windows: the client adds it. The
    // phone binding expects the same addition, while sign-in and the SMS code expect just the
    // fields of their records.
    addOperation("register", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_Register request;
        request.custom = header;
        request.phone = QStringLiteral("13800000001");
        request.code = QStringLiteral("4711");
        request.password = QStringLiteral("pw-1");
        TS_Author_Register reply;
        QCOMPARE(http.author_register(request, reply), 0);
    }, 0, post, "/account/register", QString(),
       {{"phone", "13800000001"}, {"code", "4711"}, {"password", "pw-1"}, {"source", "web_windows"}}, Call::Sync);

    addOperation("SMS code", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_SendCode request;
        request.custom = header;
        request.phone = QStringLiteral("13800000002");
        request.code = QStringLiteral("x7Kp");
        request.uuid = QStringLiteral("u-2");
        TS_Author_SendCode reply;
        QCOMPARE(http.author_sendCode(request, reply), 0);
    }, 0, post, "/account/sendCode", QString(), {{"phone", "13800000002"}, {"code", "x7Kp"}, {"uuid", "u-2"}},
       Call::Sync);

    addOperation("sign-in", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_Login request;
        request.custom = header;
        request.phone = QStringLiteral("13800000003");
        request.password = QStringLiteral("pw-3");
        TS_Author_Login reply;
        QCOMPARE(http.author_login(request, reply), 0);
    }, 0, post, "/account/login", QString(), {{"phone", "13800000003"}, {"password", "pw-3"}}, Call::Sync);

    // The profile can be asked for in two forms. This one fills a reply record before it returns,
    // the next row's has no reply to hand back, and both must send the same GET with the number 2.
    addOperation("profile, waiting", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_Info request{header};
        TS_Author_Info reply;
        QCOMPARE(http.author_info(request, reply), 0);
    }, 2, get, "/author/info", QString(), kNoBody, Call::Sync);

    addOperation("profile", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_Info request{header};
        http.author_info_asyn(request);
    }, 2, get, "/author/info", QString(), kNoBody);

    // The body has the four values set here. The reply can bring more, such as sign, birthday and
    // phone, but the request does not send keys for them.
    addOperation("profile update", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_Update request;
        request.custom = header;
        request.authorName = QStringLiteral("笔名");
        request.headImg = QStringLiteral("https://img.example/h.png");
        request.sex = QStringLiteral("F");
        request.updateTime = 1700000004;
        TS_Author_Update reply;
        QCOMPARE(http.author_update(request, reply), 0);
    }, 2, post, "/author/updateAuthor", QString(),
       {{"author_name", "笔名"}, {"head_img", "https://img.example/h.png"}, {"sex", "F"},
        {"update_time", 1700000004}}, Call::Sync);

    addOperation("forgotten password", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_ForgetPwd request;
        request.custom = header;
        request.phone = QStringLiteral("13800000005");
        request.code = QStringLiteral("5555");
        request.password = QStringLiteral("pw-5");
        T_Http_S reply;
        QCOMPARE(http.author_forgetPwd(request, reply), 0);
    }, 0, post, "/account/forgetPassword", QString(),
       {{"phone", "13800000005"}, {"code", "5555"}, {"password", "pw-5"}}, Call::Sync);

    // The key password means the old password here, and the new one goes under newPassword, so
    // swapping the two record fields would show in the body.
    addOperation("password change", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_SetNewPwd request;
        request.custom = header;
        request.password = QStringLiteral("old-6");
        request.newPassword = QStringLiteral("new-6");
        TS_Author_SetNewPwd reply;
        QCOMPARE(http.author_setNewPwd(request, reply), 0);
    }, 0, post, "/author/changePassword", QString(), {{"password", "old-6"}, {"newPassword", "new-6"}}, Call::Sync);

    // Sends the writing part of the statistics record: the date, the time and the counters 11, 15,
    // 12, 13 and -16. The outline and memo counts 17 and 18 stay out, because the next operation
    // sends them, to the same path and with the same number 2006.
    addOperation("writing counters", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_AuthorCount_SaveData request = statisticsDay(header);
        http.authorCount_saveData_asyn(request);
    }, 2006, post, "/authorcount/saveData", QString(),
       {{"date", "2024-03-09"}, {"update_time", 1700000014}, {"pc_word", 11}, {"all_word", 15}, {"write_time", 12},
        {"speed", 13}, {"netIncrease", -16}});

    addOperation("outline and memo counters", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_AuthorCount_SaveData request = statisticsDay(header);
        http.authorCount_saveOutlineMemo_asyn(request);
    }, 2006, post, "/authorcount/saveData", QString(),
       {{"date", "2024-03-09"}, {"outline_word_num", 17}, {"memo_word_num", 18}, {"update_time", 1700000014}});

    // Both history rows ask for channel 1, but their queries differ: this form is expected to send
    // kEmptyObjectQuery, the asynchronous one channel=1. A change to one form therefore does not
    // carry over to the other.
    addOperation("statistics history, waiting", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_AuthorCount_UserData request{header, 1};
        TS_AuthorCount_UserData reply;
        QCOMPARE(http.authorCount_userData(request, reply), 0);
    }, 2007, get, "/authorcount/getData", kEmptyObjectQuery, kNoBody, Call::Sync);

    addOperation("statistics history", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_AuthorCount_UserData request{header, 1};
        http.authorCount_getData_asyn(request);
    }, 2007, get, "/authorcount/getData", "channel=1", kNoBody);

    addOperation("WeChat QR page", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_WxCodeLogin request{header, QStringLiteral("n0nce")};
        TS_Author_WxCodeLogin reply;
        QCOMPARE(http.author_wxCodeLogin(request, reply), 0);
    }, 0, post, "/author/wxCodeLogin", QString(), {{"nonce_str", "n0nce"}}, Call::Sync);

    // One call serves both WeChat polls. The rows differ in the number, 4 here and 5 for the
    // binding, and in the text that goes out as nonce_str.
    addOperation("WeChat sign-in poll", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_PollingWx request{header, QStringLiteral("n0nce")};
        http.author_pollingWx_asyn(request);
    }, 4, get, "/author/pollingWx", "nonce_str=n0nce", kNoBody);

    addOperation("WeChat binding poll", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_PollingWx request{header, QStringLiteral("tok-9")};
        http.author_pollingWx_asyn(request);
    }, 5, get, "/author/pollingWx", "nonce_str=tok-9", kNoBody);

    addOperation("phone binding", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_WxBindPhone request{header, QStringLiteral("13800000007"), QStringLiteral("7777")};
        TS_Author_Login reply;
        QCOMPARE(http.author_wxBindPhone(request, reply), 0);
    }, 0, post, "/author/wxBindPhone", QString(),
       {{"phone", "13800000007"}, {"code", "7777"}, {"source", "web_windows"}}, Call::Sync);
}

// The book rows all use asynchronous calls, so no builder compares a result. Where a body has a
// book_id, it is the header's 120, as the records name no book; only the book information row
// brings an id of its own.
void TestApiAccountBooks::addBookOperations()
{
    const QByteArray post("POST");
    const QByteArray get("GET");

    // isImport is false, yet import must go out as 1. Of the two times in the record the second,
    // 1700000021, becomes update_time; the first one and the local cover path are not in the body.
    // local_id is the JSON number 3, while cover stays the text "3".
    addOperation("book add, never importing", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Books_AddBook request(QStringLiteral("书 & 名"), 1700000020, 1700000021, QStringLiteral("3"));
        request.custom = header;
        request.isImport = false;
        request.localCover = QStringLiteral("/tmp/local.png");
        http.books_addBook_asyn(request);
    }, 1002, post, "/books/addBook", QString(),
       {{"book_name", "书 & 名"}, {"local_id", 3}, {"update_time", 1700000021}, {"cover", "3"}, {"import", 1}});

    addOperation("categories", [](COrvaneHttp &http, const T_Http_Custom &header) {
        T_Http_Custom custom = header;
        http.books_getCate_asyn(custom);
    }, 2002, get, "/books/getCate", QString(), kNoBody);

    // Moving a book to the bin and back uses one path and one record type. The call alone picks
    // the status, 0 for the bin and 1 for the way back, and the numbers 1005 and 1029 tell the two
    // apart.
    addOperation("book to the recycle bin", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Books_Recycle request{header, 1700000022};
        http.books_recycle_asyn(request);
    }, 1005, post, "/books/recycle", QString(), {{"book_id", 120}, {"status", 0}, {"update_time", 1700000022}});

    addOperation("book back from the recycle bin", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Books_Recycle request{header, 1700000022};
        http.books_restore_asyn(request);
    }, 1029, post, "/books/recycle", QString(), {{"book_id", 120}, {"status", 1}, {"update_time", 1700000022}});

    addOperation("book deleted for good", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Books_Delete_Hard request{header, 1700000023};
        http.books_delete_hard_asyn(request);
    }, 1028, post, "/books/delBook", QString(), {{"book_id", 120}, {"update_time", 1700000023}});

    addOperation("book edit", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Books_Edit request = bookEdit(header);
        http.books_editBook_asyn(request);
    }, 1006, post, "/books/editBook", QString(),
       {{"book_id", 120}, {"book_name", "新书名"}, {"intro", "简介 \"引号\""}, {"channel_type", 2},
        {"cate_id", 20101}, {"cover", "https://img.example/c.png"}, {"update_time", 1700000021}});

    // A record with only its header set still sends all the keys, with empty texts and zeros. A
    // field cannot be left out of a book edit in the way a part can be left out of a pending
    // chapter edit.
    addOperation("book edit, nothing given", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Books_Edit request;
        request.custom = header;
        http.books_editBook_asyn(request);
    }, 1006, post, "/books/editBook", QString(),
       {{"book_id", 120}, {"book_name", ""}, {"intro", ""}, {"channel_type", 0}, {"cate_id", 0}, {"cover", ""},
        {"update_time", 0}});

    // The query must carry 500 from the record, not the 120 that the header gives the other book
    // rows.
    addOperation("book information, by the record's id", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Books_Query request{header, 500};
        http.books_bookInfo_asyn(request);
    }, 1004, get, "/books/bookinfo", "book_id=500", kNoBody);
}

// The ids in these rows have two sources. Writes take book 120, volume 130, chapter 9001 and local
// id 55 from the header, and the record brings texts, times and states. The list form of the move,
// the two reads through chapterQuery and the chapter menu take the book from the record instead
// and expect 500.
void TestApiAccountBooks::addChapterOperations()
{
    const QByteArray post("POST");
    const QByteArray get("GET");

    // None of the ids in the body is set by this record: book_id 120, volume_id 130 and local_id
    // 55 come from the header. The record's last value, 9, does not appear in the body.
    addOperation("chapter add", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_Add request{header, QStringLiteral("第一章"), 1700000030, 9};
        http.chapter_add_asyn(request);
    }, 1008, post, "/chapter/addChapter", QString(),
       {{"book_id", 120}, {"volume_id", 130}, {"local_id", 55}, {"chapter_name", "第一章"},
        {"update_time", 1700000030}});

    // The list is JSON text already, and it must arrive as one text under the key list, not as a
    // nested array. The volume -1 inside it passes through unchanged.
    addOperation("chapters of an import", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_BatchCreate request{header, 1700000032, QStringLiteral("[{\"chapter_name\":\"一\",\"volume_id\":-1}]")};
        http.chapter_batchCreate_asyn(request);
    }, 1009, post, "/chapter/batchCreateChapter", QString(),
       {{"book_id", 120}, {"list", "[{\"chapter_name\":\"一\",\"volume_id\":-1}]"}, {"update_time", 1700000032}});

    addOperation("chapter deleted for good", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_Delete request{header, 1700000033};
        http.chapter_delete_asyn(request);
    }, 1011, post, "/chapter/delChapter", QString(),
       {{"book_id", 120}, {"chapter_id", 9001}, {"update_time", 1700000033}});

    // Books have one call per direction, but chapters have a single call, and the caller gives the
    // status as the record's last value: 0 to the bin, 1 back. Both directions keep the number
    // 1010.
    addOperation("chapter to the recycle bin", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_Recycle request{header, 1700000034, 0};
        http.chapter_recycle_asyn(request);
    }, 1010, post, "/chapter/recycle", QString(),
       {{"book_id", 120}, {"volume_id", 130}, {"chapter_id", 9001}, {"status", 0}, {"update_time", 1700000034}});

    addOperation("chapter back from the recycle bin", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_Recycle request{header, 1700000034, 1};
        http.chapter_recycle_asyn(request);
    }, 1010, post, "/chapter/recycle", QString(),
       {{"book_id", 120}, {"volume_id", 130}, {"chapter_id", 9001}, {"status", 1}, {"update_time", 1700000034}});

    // Saving a text, renaming and the pending edit post to the same path and differ in number and
    // keys. This one sends content without chapter_name, and the rename does the reverse. The true
    // at the end of the record is not part of the body.
    addOperation("chapter text", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_Edit_Content request{header, QStringLiteral("正文"), 1700000035, true};
        http.chapter_edit_content_asyn(request);
    }, 1016, post, "/chapter/editChapter", QString(),
       {{"book_id", 120}, {"chapter_id", 9001}, {"content", "正文"}, {"update_time", 1700000035}});

    addOperation("chapter rename", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_Edit_Name request{header, QStringLiteral("新章名"), 1700000036};
        http.chapter_edit_name_asyn(request);
    }, 1015, post, "/chapter/editChapter", QString(),
       {{"book_id", 120}, {"chapter_id", 9001}, {"chapter_name", "新章名"}, {"update_time", 1700000036}});

    // Makes a builder for one choice of parts, so that the four rows below share their code. The
    // inner lambda must copy the two flags: it runs when its row is tested, after the parameters
    // of the outer lambda are gone, and references to them would dangle.
    const auto pendingEdit = [](bool withName, bool withContent) {
        return [withName, withContent](COrvaneHttp &http, const T_Http_Custom &header) {
            TC_Chapter_Edit request = chapterEdit(header, withName, withContent);
            http.chapter_edit_asyn(request);
        };
    };
    // With neither part present the request still goes out, with just the ids and the time. The
    // four rows cover each combination of the flags, so a part that depended on the other one
    // would show.
    addOperation("pending edit, neither part", pendingEdit(false, false), 1017, post, "/chapter/editChapter",
                 QString(), {{"book_id", 120}, {"chapter_id", 9001}, {"update_time", 1700000031}});
    addOperation("pending edit, name only", pendingEdit(true, false), 1017, post, "/chapter/editChapter", QString(),
                 {{"book_id", 120}, {"chapter_id", 9001}, {"update_time", 1700000031}, {"chapter_name", "第二章"}});
    addOperation("pending edit, text only", pendingEdit(false, true), 1017, post, "/chapter/editChapter", QString(),
                 {{"book_id", 120}, {"chapter_id", 9001}, {"update_time", 1700000031}, {"content", "正文\n第二段"}});
    addOperation("pending edit, both", pendingEdit(true, true), 1017, post, "/chapter/editChapter", QString(),
                 {{"book_id", 120}, {"chapter_id", 9001}, {"update_time", 1700000031}, {"chapter_name", "第二章"},
                  {"content", "正文\n第二段"}});

    // Each id in the record has its own value, but only some are sent: move_order holds direction
    // 1, the chapters 7 and 9 and the target volume 3. The local ids 14, 15, 70 and 90 and the
    // source volume 150 stay out. The value is a text that contains a JSON array, not an array in
    // the body itself.
    addOperation("chapter move", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_Move request;
        request.custom = header;
        request.localToVolumeId = 14;
        request.localFromVolumeId = 15;
        request.fromVolumeId = 150;
        request.toVolumeId = 3;
        request.localFromChapterId = 70;
        request.localToChapterId = 90;
        request.fromChapterId = 7;
        request.toChapterId = 9;
        request.updateTime = 1700000037;
        request.direction = 1;
        http.chapter_move_asyn(request);
    }, 1018, post, "/chapter/move", QString(),
       {{"book_id", 120}, {"update_time", 1700000037},
        {"move_order", "[{\"direction\":1,\"from_chapter_id\":7,\"to_chapter_id\":9,\"to_volume_id\":3}]"}});

    // The caller gives the list as finished text and names the book in the record, so book_id is
    // 500 here and 120 in the move above.
    addOperation("chapter move, list form, by the record's book", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_AppMove request{header, 500, 1700000038, QStringLiteral("[{\"chapter_id\":7,\"order_num\":2}]")};
        http.chapter_appMove_asyn(request);
    }, 1021, post, "/chapter/appMoveChapter", QString(),
       {{"book_id", 500}, {"update_time", 1700000038}, {"move_order", "[{\"chapter_id\":7,\"order_num\":2}]"}});

    // The record has a single time, which fills both create_time and update_time.
    addOperation("chapter version", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_ContentBlade request{header, QStringLiteral("旧稿"), QStringLiteral("第三章"), 1700000039};
        http.chapter_contentBlade_asyn(request);
    }, 1019, post, "/chapter/contentBlade", QString(),
       {{"book_id", 120}, {"chapter_id", 9001}, {"content", "旧稿"}, {"chapter_name", "第三章"},
        {"create_time", 1700000039}, {"update_time", 1700000039}});

    addOperation("chapter text from the service", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_Query request = chapterQuery(header);
        http.chapter_content_asyn(request);
    }, 1013, get, "/chapter/chapter", "book_id=500&chapter_id=9500", kNoBody);

    addOperation("chapter versions", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_Query request = chapterQuery(header);
        http.chapter_timeMachine_asyn(request);
    }, 1020, get, "/chapter/timeMachine", "book_id=500&chapter_id=9500", kNoBody);

    // order_num and limit are sent even when they are 0, so the query keeps its four keys. The
    // comma between the ids must arrive as a comma, not as %2C.
    addOperation("chapters by ids, commas kept", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_GetChapters request{header, 0, 0, QStringLiteral("11,12")};
        http.chapter_getChapters_asyn(request);
    }, 1014, get, "/chapter/getChapters", "book_id=120&order_num=0&limit=0&c_ids=11,12", kNoBody);

    // The call is given the header alone, so the ids in the query can only be the header's, 120
    // and 9001.
    addOperation("chapter information, by the header", [](COrvaneHttp &http, const T_Http_Custom &header) {
        T_Http_Custom custom = header;
        http.chapter_getChapterInfo_asyn(custom);
    }, 1035, get, "/newchapter/getChapterInfo", "book_id=120&chapter_id=9001", kNoBody);

    addOperation("chapter menu", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_List request(500, QStringLiteral("asc"));
        request.custom = header;
        http.chapter_list_asyn(request);
    }, 1012, get, "/chapter/chapterList", "book_id=500&order=asc", kNoBody);
}

// In these bodies a volume's own id goes under id, not under volume_id as in the chapter bodies,
// and it is the header's 130. The time is sent with each write but not with the list.
void TestApiAccountBooks::addVolumeOperations()
{
    const QByteArray post("POST");
    const QByteArray get("GET");

    // Of the six constructor values just the book, the time and the name have a counterpart in the
    // body; 3, 4 and 2 do not appear there.
    addOperation("volume add", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Volume_Add request(3, 120, 4, 2, 1700000040, QStringLiteral("第一卷"));
        request.custom = header;
        http.volume_add_asyn(request);
    }, 1031, post, "/volume/addVolume", QString(),
       {{"book_id", 120}, {"volume_name", "第一卷"}, {"update_time", 1700000040}});

    addOperation("volume rename", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Volume_Edit request{header, QStringLiteral("新卷名"), 1700000041};
        http.volume_edit_asyn(request);
    }, 1032, post, "/volume/editVolume", QString(),
       {{"book_id", 120}, {"id", 130}, {"volume_name", "新卷名"}, {"update_time", 1700000041}});

    // One call serves both directions: the record's second value becomes type, 0 to delete and 1
    // to restore. Path and number are the same for both, so type alone tells the service which is
    // meant.
    addOperation("volume delete", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Volume_Delete request{header, 0, 1700000042};
        http.volume_del_restore_asyn(request);
    }, 1033, post, "/volume/recycle", QString(),
       {{"id", 130}, {"book_id", 120}, {"type", 0}, {"update_time", 1700000042}});

    addOperation("volume restore", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Volume_Delete request{header, 1, 1700000042};
        http.volume_del_restore_asyn(request);
    }, 1033, post, "/volume/recycle", QString(),
       {{"id", 130}, {"book_id", 120}, {"type", 1}, {"update_time", 1700000042}});

    // The record holds 14 and -1 for one volume, 15 and 151 for the other, and move_order uses the
    // second of each pair. An id of -1 neither stops the request nor gets replaced: it goes out as
    // from_volume_id.
    addOperation("volume move, server ids still unknown", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Volume_Move request{header, 14, -1, 15, 151, 1700000043};
        http.volume_move_asyn(request);
    }, 1034, post, "/volume/move", QString(),
       {{"book_id", 120}, {"move_order", "[{\"from_volume_id\":-1,\"to_volume_id\":151}]"},
        {"update_time", 1700000043}});

    addOperation("volume list", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Volume_List request{header, 500, QStringLiteral("asc")};
        http.volume_list_asyn(request);
    }, 1030, get, "/volume/volumeList", "book_id=500&order=asc", kNoBody);
}

// Tests the rows of all four groups. What to send and what to expect lies in the row alone, so a
// new operation needs a row and no code here.
void TestApiAccountBooks::operations()
{
    m_harness.checkOperation();
}

// The column key names the query item that carries the text, and items is the number of items in
// the whole query. An unescaped & would raise that number: 11,12&limit=99 sent as it stands would
// make five items where four are expected.
void TestApiAccountBooks::queryTextsPercentEncoded_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("items");

    // Collects characters that mean something in a query: & starts a new item, # ends the query, +
    // stands for a space in form data and % begins an escape. 章 lies outside ASCII and needs
    // escaping too.
    const QString hostile = QStringLiteral("a+b/c==&book_id=1 #章%");
    // The lambda is wrapped in Builder because a row's value must have exactly the type of its
    // column, and a bare lambda has a type of its own.
    QTest::newRow("picture code id") << Builder([hostile](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Account_AuthNumber request{header, hostile};
        TS_Account_AuthNumber reply;
        http.account_authNumber(request, reply);
    }) << "uuid" << hostile << 1;
    QTest::newRow("poll nonce") << Builder([hostile](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_PollingWx request{header, hostile};
        http.author_pollingWx_asyn(request);
    }) << "nonce_str" << hostile << 1;
    // The ids of a change item are a text: they cannot add keys either.
    QTest::newRow("chapter ids") << Builder([](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_GetChapters request{header, 3, 20, QStringLiteral("11,12&limit=99")};
        http.chapter_getChapters_asyn(request);
    }) << "c_ids" << "11,12&limit=99" << 4;
    QTest::newRow("chapter list order") << Builder([](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Chapter_List request{500, QStringLiteral("asc&book_id=1")};
        request.custom = header;
        http.chapter_list_asyn(request);
    }) << "order" << "asc&book_id=1" << 2;
    // An unescaped # would start the fragment, which HTTP does not send, so the order would arrive
    // as desc without its end.
    QTest::newRow("volume list order") << Builder([](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Volume_List request{header, 500, QStringLiteral("desc#x")};
        http.volume_list_asyn(request);
    }) << "order" << "desc#x" << 2;
}

// The checks need each other: the count shows that the text added no item, and the value shows
// that none of it was lost or changed on the way.
void TestApiAccountBooks::queryTextsPercentEncoded()
{
    QFETCH(Builder, build);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, items);

    // Whether the builder waits or not, the request is recorded.
    build(*COrvaneHttp::instance(), headerFor(0));
    // An asynchronous call can return before its request has arrived, so the last request may be
    // read only after this wait.
    QVERIFY(m_service.waitForRequests(1));
    const FakeRequest recorded = m_service.lastRequest();
    QCOMPARE(QUrlQuery(QString::fromLatin1(recorded.query)).queryItems().size(), items);
    QCOMPARE(recorded.queryValue(key), text);
    // A service that decodes the query as form data would read a raw plus as a space, so a+b has
    // to be sent as a%2Bb.
    QVERIFY(!recorded.query.contains('+'));
}

// Each secret is a text that would hardly turn up in a message by chance. The short code "1" of
// the register row could, and a search for it would prove nothing.
void TestApiAccountBooks::secretsNeverLogged_data()
{
    QTest::addColumn<Builder>("build");
    QTest::addColumn<QStringList>("secrets");

    QTest::newRow("sign-in") << Builder([](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_Login request{header, QStringLiteral("13800000003"), QStringLiteral("secret-pw-3")};
        TS_Author_Login reply;
        http.author_login(request, reply);
    }) << QStringList{"secret-pw-3"};
    QTest::newRow("register") << Builder([](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_Register request{header, QStringLiteral("13800000001"), QStringLiteral("1"),
                                   QStringLiteral("secret-pw-1")};
        TS_Author_Register reply;
        http.author_register(request, reply);
    }) << QStringList{"secret-pw-1"};
    QTest::newRow("forgotten password") << Builder([](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_ForgetPwd request{header, QStringLiteral("13800000005"), QStringLiteral("5"),
                                    QStringLiteral("secret-pw-5")};
        T_Http_S reply;
        http.author_forgetPwd(request, reply);
    }) << QStringList{"secret-pw-5"};
    // Both passwords are secrets here: each must reach the body, and neither may appear in a
    // message.
    QTest::newRow("password change") << Builder([](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_SetNewPwd request{header, QStringLiteral("secret-old"), QStringLiteral("secret-new")};
        TS_Author_SetNewPwd reply;
        http.author_setNewPwd(request, reply);
    }) << QStringList{"secret-old", "secret-new"};
    // This secret travels in the query as nonce_str, while the passwords travel in the body, so it
    // covers messages that show an address.
    QTest::newRow("binding poll") << Builder([](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Author_PollingWx request{header, QStringLiteral("secret-token")};
        http.author_pollingWx_asyn(request);
    }) << QStringList{"secret-token"};
}

// Captures the Qt messages written around one call and searches them afterwards. The old list is
// cleared first, as messages of an earlier row would otherwise be searched for this row's secrets.
void TestApiAccountBooks::secretsNeverLogged()
{
    QFETCH(Builder, build);
    QFETCH(QStringList, secrets);
    // A debug line of the transport or the builder that showed the whole
    // address, body or reply would show the secret.
    m_service.setDefaultReply(FakeReply::envelope(200, QJsonObject{{"uid", 1}}, QStringLiteral("ok")));

    g_messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    build(*COrvaneHttp::instance(), headerFor(5));
    // The result is kept and checked only once the previous handler is back. A failing QVERIFY
    // returns from the function at once, which would leave the capture installed and swallow the
    // messages of later tests.
    const bool recorded = m_service.waitForRequests(1);
    // When the request has arrived, its reply may still be on the way. qWait runs the event loop
    // for 50 ms, so messages written while the reply is handled can be captured too.
    QTest::qWait(50);
    qInstallMessageHandler(previous);

    QVERIFY(recorded);
    const FakeRequest request = m_service.lastRequest();
    // Without the first check a row could pass because its secret was not sent at all. A secret
    // counts as sent when the body contains it, as with the passwords, or when it is the whole
    // nonce_str, as with the poll's token.
    for (const QString &secret : secrets) {
        // The service still gets what it needs.
        QVERIFY(request.body.contains(secret.toUtf8()) || request.queryValue(QStringLiteral("nonce_str")) == secret);
        for (const QString &message : qAsConst(g_messages))
            QVERIFY2(!message.contains(secret), qPrintable(message));
    }
}

// delivered says whether the call must return 0; code, uid and token are what the record must hold
// afterwards. The values -2, -1 and "kept" are those the test puts in before the call, so in a row
// they mean that the field was not touched.
void TestApiAccountBooks::syncReplyReadOnlyOnSuccess_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("uid");
    QTest::addColumn<QString>("token");
    const QJsonObject signedIn{{"uid", 77}, {"token", "tok-77"}};
    QTest::newRow("signed in") << FakeReply::envelope(200, signedIn) << true << 200 << 77 << "tok-77";
    // Brings the same content as the row above, with uid 77 and a token, so only the code 300 can
    // keep the parser from reading it.
    QTest::newRow("expired: the head only") << FakeReply::envelope(300, signedIn, "expired") << true << 300 << -1
                                            << "kept";
    // An answer that came counts as delivered even when it is no envelope. A result of 0 is thus
    // not enough for a caller to know that the record was filled; here the code stays at its
    // starting -2.
    QTest::newRow("not JSON: nothing read") << FakeReply::raw("<html>") << true << -2 << -1 << "kept";
    // An HTTP status of 500 counts as not delivered, just like the dropped connection in the next
    // row.
    QTest::newRow("HTTP error") << FakeReply::httpError(500) << false << -2 << -1 << "kept";
    QTest::newRow("connection dropped") << FakeReply::drop() << false << -2 << -1 << "kept";
}

void TestApiAccountBooks::syncReplyReadOnlyOnSuccess()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, delivered);
    QFETCH(int, code);
    QFETCH(int, uid);
    QFETCH(QString, token);

    // Sign-in and phone binding share the reply and its parser.
    for (const QString &path : {QStringLiteral("/account/login"), QStringLiteral("/author/wxBindPhone")}) {
        m_service.setReply(path, reply);
        TS_Author_Login record;
        // Starting values that none of the replies contains. A field the parser left alone can so
        // be told from one it set to 0 or emptied.
        record.head.code = -2;
        record.uid = -1;
        record.token = QStringLiteral("kept");
        int result = 0;
        // The path picks the call: /author/wxBindPhone does not begin with /account and goes to
        // the phone binding.
        if (path.startsWith(QStringLiteral("/account"))) {
            TC_Author_Login request{headerFor(0), QStringLiteral("1"), QStringLiteral("2")};
            result = COrvaneHttp::instance()->author_login(request, record);
        } else {
            TC_Author_WxBindPhone request{headerFor(0), QStringLiteral("1"), QStringLiteral("2")};
            result = COrvaneHttp::instance()->author_wxBindPhone(request, record);
        }
        // Compares only whether the result is 0, as the rows fix no particular value for a
        // failure.
        QCOMPARE(result == 0, delivered);
        QCOMPARE(record.head.code, code);
        QCOMPARE(record.uid, uid);
        QCOMPARE(record.token, token);
    }
}

// Follows content into the records of three waiting calls: a flat profile, statistics with an
// array and a nested object, and a single text. The replies are set by path before the first call,
// so each call finds its own.
void TestApiAccountBooks::syncProfileAndStatisticsRead()
{
    m_service.setReply(QStringLiteral("/author/info"),
                       FakeReply::envelope(200, QJsonObject{{"author_name", "笔名"}, {"isBindWx", true}}));
    m_service.setReply(QStringLiteral("/authorcount/getData"),
                       FakeReply::envelope(200, QJsonObject{{"wordData", QJsonArray{1, 2}},
                                                            {"historyData", QJsonObject{{"max_word", 9}}}}));
    m_service.setReply(QStringLiteral("/account/authNumber"),
                       FakeReply::envelope(200, QJsonObject{{"code", "ZW5jcnlwdGVk"}}));

    TC_Author_Info infoRequest{headerFor(2)};
    TS_Author_Info author;
    QCOMPARE(COrvaneHttp::instance()->author_info(infoRequest, author), 0);
    QCOMPARE(author.authorName, QStringLiteral("笔名"));
    QVERIFY(author.isBindWx);
    // The reply has no level_id, so the level must still be the record's starting value. A parser
    // that wrote 0 for an absent key would fail here.
    QCOMPARE(author.userLevel, 1);

    TC_AuthorCount_UserData statisticsRequest{headerFor(2007), 1};
    TS_AuthorCount_UserData history;
    QCOMPARE(COrvaneHttp::instance()->authorCount_userData(statisticsRequest, history), 0);
    // The parentheses keep the comma in {1, 2} from splitting the arguments of the macro.
    QCOMPARE(history.wordData, (QList<int>{1, 2}));
    // max_word is read from inside the historyData object, not from beside wordData.
    QCOMPARE(history.maxWord, 9);

    TC_Account_AuthNumber codeRequest{headerFor(0), QStringLiteral("abc")};
    TS_Account_AuthNumber code;
    QCOMPARE(COrvaneHttp::instance()->account_authNumber(codeRequest, code), 0);
    // This is the code inside the content; the envelope has a code of its own, 200, which belongs
    // to the head.
    QCOMPARE(code.code, QStringLiteral("ZW5jcnlwdGVk"));
    // Has to follow the picture code call directly, as the last of the three requests is the one
    // compared. The target holds path and query together.
    QCOMPARE(m_service.lastRequest().target, QByteArrayLiteral("/account/authNumber?uuid=abc"));
}

QUILLORY_TEST_MAIN(TestApiAccountBooks)
#include "tst_apiaccountbooks.moc"
