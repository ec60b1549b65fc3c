/*
 * Sends memo, outline, sensitive-word, synchronisation and update requests through COrvaneHttp to
 * a fake service and compares what arrives with the expected method, path, query and JSON body.
 * Most cases are table rows: a builder fills a request record around a given header, the client
 * sends it, and the harness checks the result. The tests share one service and one harness,
 * started once and reset before each test or data row. Two further groups go past the wire format:
 * how a system-data reply is read back, and how a memo edit record is built from plain values.
 */
#include "testmain.h"

#include <QUrlQuery>
#include <functional>

#include "apioperationharness.h"
#include "common/records.h"
#include "fakewritingservice.h"
#include "remote/apirecords_memo.h"
#include "remote/apirecords_outline.h"
#include "remote/apirecords_sensitive.h"
#include "remote/apirecords_sync.h"
#include "remote/apirecords_update.h"
#include "remote/corvanehttp.h"
#include "remote/corvaneurl.h"

namespace {
// Builds a memo edit with every carried field filled, so a test can show which of them a job type
// picks out. The memo id is not set here; it travels in the header.
TC_Memo_Edit memoEdit(const T_Http_Custom &header)
{
    TC_Memo_Edit request;
    request.custom = header;
    request.content = QStringLiteral("第二稿");
    request.color = QStringLiteral("#ffcc00");
    request.updateTime = 1700000003;
    // Local ids (8, 88) and service ids (500, 9500) differ on purpose-built values, so a body
    // holding the wrong kind fails the comparison.
    request.localBookId = 8;
    request.localChapterId = 88;
    request.bookId = 500;
    request.chapterId = 9500;
    request.location = QStringLiteral("10,20,300,200");
    return request;
}

// Wraps the standard memo edit in a builder that applies one row's deviation just before sending.
// An empty change sends the record as memoEdit filled it.
Builder memoEditWith(const std::function<void(TC_Memo_Edit &)> &change)
{
    // The change is captured by value because the builder is called after this function has
    // returned; a reference to the parameter would dangle by then.
    return [change](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Memo_Edit request = memoEdit(header);
        change(request);
        http.memoEdit_asyn(request);
    };
}

// Shared by the detail and list rows, so both start from the same ids and differ just in what
// their queries pass on.
TC_BookOutline_Query outlineQuery(const T_Http_Custom &header)
{
    TC_BookOutline_Query request;
    request.custom = header;
    request.bookId = 500;
    request.outlineId = 31;
    return request;
}

// The channel is a parameter because the encoding test needs a hostile text there while the table
// row uses a plain "1".
TC_UpdateOnline updateCheck(const T_Http_Custom &header, const QString &channel)
{
    TC_UpdateOnline request;
    request.custom = header;
    request.os = QStringLiteral("pc");
    request.channel = channel;
    request.versionCode = 12;
    return request;
}

}

// Qt Test finds the private slots by name: a slot with a _data partner runs once per row of that
// table, and init runs before every such run.
class TestApiSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void operations_data();
    void operations();
    void queryTextsPercentEncoded();
    void memoEditOfAnotherTypeSendsOnlyItsId();
    void systemDataResult_data();
    void systemDataResult();
    void memoEditRecordFromValues_data();
    void memoEditRecordFromValues();

private:
    FakeWritingService m_service;
    // Holds a reference to m_service, so it has to stay declared after it: members are built in
    // declaration order and destroyed in reverse.
    ApiOperationHarness m_harness{m_service};
};

void TestApiSync::initTestCase()
{
    // When this check fails, Qt Test does not go on to the test functions, so none of them runs
    // without a started harness.
    QVERIFY(m_harness.start(this));
}

void TestApiSync::init()
{
    m_harness.reset();
}

void TestApiSync::operations_data()
{
    // Columns have to exist before the first row is added.
    addOperationColumns();
    const QByteArray post("POST");
    const QByteArray get("GET");

    // --- Memos ---
    addOperation("memo add", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Memo_Add request;
        request.custom = header;
        // Quotes, an ampersand and non-ASCII text check that the content survives JSON escaping
        // and decoding unchanged.
        request.content = QStringLiteral("便签 & \"引号\"");
        request.updateTime = 1700000001;
        request.color = QStringLiteral("#ffcc00");
        http.memoAdd_asyn(request);
    }, 3002, post, "/memo/addMemo", QString(),
       {{"content", "便签 & \"引号\""}, {"color", "#ffcc00"}, {"update_time", 1700000001}});

    addOperation("memo delete", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Memo_Del request;
        request.custom = header;
        // The record gets no memo id of its own; the expected memo_id 140 comes from the header.
        request.updateTime = 1700000002;
        http.memoDel_asyn(request);
    }, 3003, post, "/memo/delMemo", QString(), {{"update_time", 1700000002}, {"memo_id", 140}});

    // Job type 3004 narrows the body to the colour: content and place stay out even with both
    // change flags raised.
    addOperation("memo colour, whatever else the record holds", memoEditWith([](TC_Memo_Edit &request) {
        request.contentChanged = true;
        request.locationChanged = true;
    }), 3004, post, "/memo/editMemo", QString(),
       {{"memo_id", 140}, {"color", "#ffcc00"}, {"update_time", 1700000003}});
    addOperation("memo content", memoEditWith([](TC_Memo_Edit &) {}), 3005, post, "/memo/editMemo", QString(),
                 {{"memo_id", 140}, {"content", "第二稿"}, {"update_time", 1700000003}});
    // The expected ids are 500 and 9500 from bookId and chapterId, not the local 8 and 88.
    addOperation("memo place, from the record's own ids", memoEditWith([](TC_Memo_Edit &) {}), 3006, post,
                 "/memo/editMemo", QString(),
                 {{"memo_id", 140}, {"book_id", 500}, {"chapter_id", 9500}, {"location", "10,20,300,200"},
                  {"update_time", 1700000003}});
    // For job type 3006 zero ids and an empty location are real values that release the memo from
    // its place, so they must be sent rather than skipped.
    addOperation("memo place, freed", memoEditWith([](TC_Memo_Edit &request) {
        request.bookId = 0;
        request.chapterId = 0;
        request.location.clear();
    }), 3006, post, "/memo/editMemo", QString(),
       {{"memo_id", 140}, {"book_id", 0}, {"chapter_id", 0}, {"location", ""}, {"update_time", 1700000003}});
    // Under 3007 an empty colour or text is left out unless flagged as changed. The place is still
    // filled in here, but without locationChanged it stays out too.
    addOperation("memo all, nothing carried", memoEditWith([](TC_Memo_Edit &request) {
        request.color.clear();
        request.content.clear();
    }), 3007, post, "/memo/editMemo", QString(), {{"memo_id", 140}, {"update_time", 1700000003}});
    // contentChanged is what tells a text cleared by the user from one that was never loaded: with
    // it set, the empty content is sent.
    addOperation("memo all, text emptied", memoEditWith([](TC_Memo_Edit &request) {
        request.color.clear();
        request.content.clear();
        request.contentChanged = true;
    }), 3007, post, "/memo/editMemo", QString(),
       {{"memo_id", 140}, {"content", ""}, {"update_time", 1700000003}});
    // A non-empty colour or text goes out under 3007 without any flag; the flag matters for empty
    // content.
    addOperation("memo all, colour and text without flags", memoEditWith([](TC_Memo_Edit &) {}), 3007, post,
                 "/memo/editMemo", QString(),
                 {{"memo_id", 140}, {"color", "#ffcc00"}, {"content", "第二稿"}, {"update_time", 1700000003}});
    // locationChanged adds book_id, chapter_id and location together, as one group.
    addOperation("memo all, everything", memoEditWith([](TC_Memo_Edit &request) {
        request.contentChanged = true;
        request.locationChanged = true;
    }), 3007, post, "/memo/editMemo", QString(),
       {{"memo_id", 140}, {"color", "#ffcc00"}, {"content", "第二稿"}, {"book_id", 500}, {"chapter_id", 9500},
        {"location", "10,20,300,200"}, {"update_time", 1700000003}});
    addOperation("memo detail", [](COrvaneHttp &http, const T_Http_Custom &header) {
        T_Http_Custom custom = header;
        http.memoDetail_asyn(custom);
    }, 3008, get, "/memo/memoDetail", "memo_id=140", kNoBody);

    // --- Outlines ---
    addOperation("outline create", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_BookOutline_Create request;
        request.custom = header;
        request.localId = 11;
        request.localBookId = 8;
        request.bookId = 500;
        request.type = 2;
        request.orderNum = 5;
        // The expected body has neither outline_id nor the order number, although both are set
        // here.
        request.outlineId = 31;
        request.title = QStringLiteral("主线");
        request.content = QStringLiteral("起承转合");
        // The creation time is expected under the key update_time.
        request.createTime = 1700000004;
        http.outlineCreate_asyn(request);
    }, 1022, post, "/bookoutline/addOutline", QString(),
       {{"local_id", 11}, {"update_time", 1700000004}, {"book_id", 500}, {"type", 2}, {"title", "主线"},
        {"content", "起承转合"}});

    // Title and content are never set, yet both keys are expected with empty strings, unlike the
    // memo edit of type 3007, which drops empty texts.
    addOperation("outline update, empty texts still sent", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_BookOutline_Update request;
        request.custom = header;
        request.localId = 11;
        request.outlineId = 31;
        request.localBookId = 8;
        request.bookId = 500;
        request.updateTime = 1700000005;
        request.type = 3;
        http.outlineUpdate_asyn(request);
    }, 1023, post, "/bookoutline/editOutline", QString(),
       {{"type", 3}, {"update_time", 1700000005}, {"book_id", 500}, {"outline_id", 31}, {"title", ""},
        {"content", ""}});

    addOperation("outline delete", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_BookOutline_Delete request;
        request.custom = header;
        request.localId = 11;
        request.outlineId = 31;
        request.type = 3;
        request.localBookId = 8;
        request.bookId = 500;
        request.updateTime = 1700000006;
        http.outlineDelete_asyn(request);
    }, 1024, post, "/bookoutline/delOutline", QString(),
       {{"update_time", 1700000006}, {"book_id", 500}, {"outline_id", 31}});

    // move_order is a string holding JSON text, not a nested array. It pairs the service ids 31
    // and 32; the local ids 11 and 12 stay out of the body.
    addOperation("outline move", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_BookOutline_Move request;
        request.custom = header;
        request.bookId = 500;
        request.localBookId = 8;
        request.fromLocalId = 11;
        request.toLocalId = 12;
        request.fromOutlineId = 31;
        request.toOutlineId = 32;
        request.updateTime = 1700000007;
        http.outlineMove_asyn(request);
    }, 1027, post, "/bookoutline/move", QString(),
       {{"book_id", 500}, {"update_time", 1700000007},
        {"move_order", "[{\"from_outline_id\":31,\"to_outline_id\":32}]"}});

    addOperation("outline detail", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_BookOutline_Query request = outlineQuery(header);
        http.outlineDetail_asyn(request);
    }, 1025, get, "/bookoutline/outlineDetail", "book_id=500&outline_id=31", kNoBody);

    // Takes the same record as the detail request, but outline_id 31 must not reach the query.
    addOperation("outline list", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_BookOutline_Query request = outlineQuery(header);
        http.outlineList_asyn(request);
    }, 1026, get, "/bookoutline/outlineList", "book_id=500", kNoBody);

    // --- Sensitive words and name lists ---
    addOperation("own sensitive words", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_Sensitive_Edit request;
        request.custom = header;
        request.sensitiveWords = QStringLiteral("甲、乙、丙");
        request.updateTime = 1700000008;
        http.sensitive_edit_asyn(request);
    }, 2003, post, "/sensitive/editSensitive", QString(), {{"words", "甲、乙、丙"}, {"update_time", 1700000008}});

    const auto sensitiveList = [](int type) {
        // The type is copied into the builder, which outlives this call.
        return [type](COrvaneHttp &http, const T_Http_Custom &header) {
            TC_Sensitive_Get request;
            request.custom = header;
            request.sensitiveType = type;
            http.sensitive_get_asyn(request);
        };
    };
    addOperation("common sensitive list", sensitiveList(1), 2004, get, "/sensitive/getSensitive",
                 "sensitive_type=1", kNoBody);
    addOperation("own sensitive list", sensitiveList(2), 2004, get, "/sensitive/getSensitive", "sensitive_type=2",
                 kNoBody);

    addOperation("name lists", [](COrvaneHttp &http, const T_Http_Custom &header) {
        T_Http_Custom custom = header;
        http.sensitive_nameData_asyn(custom);
    }, 2005, get, "/sensitive/nameData", QString(), kNoBody);

    // --- Synchronisation and update ---
    addOperation("change list", [](COrvaneHttp &http, const T_Http_Custom &header) {
        T_Http_Custom custom = header;
        http.synchronizaTion_synBookData_asyn(custom);
    }, 3010, post, "/synchronization/synBookData", QString(), QJsonObject());

    addOperation("change acknowledgement", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_SynchronizaTion_SynAuthor request;
        request.custom = header;
        request.taskId = 77;
        request.synType = 2;
        http.synchronizaTion_synAuthor_asyn(request);
    }, 3011, post, "/synchronization/synAuthor", QString(), {{"task_id", 77}, {"syn_type", 2}});

    addOperation("system data", [](COrvaneHttp &http, const T_Http_Custom &header) {
        T_Http_Custom custom = header;
        TS_SynchronizaTion_SynData versions;
        // A failing QCOMPARE returns from this lambda alone. The call is synchronous, so its
        // result can be checked here, and the row is marked Call::Sync to match.
        QCOMPARE(http.synchronizaTion_synData(custom, &versions), 0);
    }, 0, get, "/synchronization/synData", kEmptyObjectQuery, kNoBody, Call::Sync);

    addOperation("update check", [](COrvaneHttp &http, const T_Http_Custom &header) {
        TC_UpdateOnline request = updateCheck(header, QStringLiteral("1"));
        http.updateOnline_asyn(request);
    }, 2008, get, "/synchronization/appVersion", "os=pc&channel=1&version_code=12", kNoBody);
}

void TestApiSync::operations()
{
    // The current row's builder and expectations are not passed along; the harness takes them from
    // the table itself.
    m_harness.checkOperation();
}

void TestApiSync::queryTextsPercentEncoded()
{
    // Holds characters with a meaning in a URL: with just the & left raw, the query would split
    // into four items and carry a second version_code of 99.
    const QString channel = QStringLiteral("beta&version_code=99 #渠道+1%");
    TC_UpdateOnline request = updateCheck(headerFor(2008), channel);
    const FakeRequest recorded = m_harness.sendAndRecord(
        [&request](COrvaneHttp &http, const T_Http_Custom &) { http.updateOnline_asyn(request); }, request.custom);
    // A failed check inside the harness returns from the harness function only, so the test has to
    // stop itself before using an incomplete record.
    if (QTest::currentTestFailed())
        return;
    const QUrlQuery items(QString::fromLatin1(recorded.query));
    QCOMPARE(items.queryItems().size(), 3);
    QCOMPARE(recorded.queryValue(QStringLiteral("os")), QStringLiteral("pc"));
    QCOMPARE(recorded.queryValue(QStringLiteral("channel")), channel);
    QCOMPARE(recorded.queryValue(QStringLiteral("version_code")), QStringLiteral("12"));
}

// No owner sends a memo edit with another type; should one arrive, it changes
// nothing but the time.
void TestApiSync::memoEditOfAnotherTypeSendsOnlyItsId()
{
    // 3008 is the memo detail type, which selects none of the edit's fields, so the fully filled
    // record shrinks to the id and the time.
    const FakeRequest recorded = m_harness.sendAndRecord(memoEditWith([](TC_Memo_Edit &) {}), headerFor(3008));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(recorded.path, QStringLiteral("/memo/editMemo"));
    QCOMPARE(recorded.json(), (QJsonObject{{"memo_id", 140}, {"update_time", 1700000003}}));
}

void TestApiSync::systemDataResult_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<int>("cateVersion");
    QTest::addColumn<int>("levelVersion");
    const QJsonObject versions{{"cateVersion", 5}, {"sensitiveVersion", 6}, {"peopleNameDataVersion", 7},
                               {"levelVersion", 8}};
    // delivered means that a reply envelope came back, not that the service agreed: an envelope
    // with code 500 still counts, while an HTTP error 500 does not.
    QTest::newRow("read") << FakeReply::envelope(200, versions) << true << 5 << 8;
    QTest::newRow("refused by the service") << FakeReply::envelope(500, versions) << true << -1 << -1;
    QTest::newRow("HTTP error") << FakeReply::httpError(500) << false << -1 << -1;
    QTest::newRow("connection dropped") << FakeReply::drop() << false << -1 << -1;
}

void TestApiSync::systemDataResult()
{
    QFETCH(FakeReply, reply);
    QFETCH(bool, delivered);
    QFETCH(int, cateVersion);
    QFETCH(int, levelVersion);
    // The reply has to be in place before the call below, which waits for its answer.
    m_service.setReply(QStringLiteral("/synchronization/synData"), reply);

    TS_SynchronizaTion_SynData record;
    // -1 and "kept" mark fields the call left alone, so a failed read can be told from one that
    // wrote zeros.
    record.cateVersion = -1;
    record.levelVersion = -1;
    record.head.msg = QStringLiteral("kept");
    T_Http_Custom allZero;
    // Goes straight to the shared client instead of through the harness, because the return value
    // and the filled record are what is tested.
    const int result = COrvaneHttp::instance()->synchronizaTion_synData(allZero, &record);
    QCOMPARE(result == 0, delivered);
    QCOMPARE(record.cateVersion, cateVersion);
    QCOMPARE(record.levelVersion, levelVersion);
    // The head is filled even when the service refuses: with code 500 the message becomes
    // "success" while both versions stay at -1.
    QCOMPARE(record.head.msg, delivered ? QStringLiteral("success") : QStringLiteral("kept"));
    // A default header is still sent, written as a comma-separated row of zeros.
    QCOMPARE(m_service.lastRequest().header("userdata"), QByteArrayLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0"));
}

void TestApiSync::memoEditRecordFromValues_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<QString>("location");
    QTest::newRow("placed") << 12.5f << 40.0f << "12.5,40,320,240";
    // The float is widened before it is written, so its binary error shows.
    QTest::newRow("fraction") << 0.1f << 3.0f << "0.10000000149011612,3,320,240";
    // One non-zero coordinate is enough to make a place; the location is empty just when x and y
    // are both zero, whatever the size.
    QTest::newRow("only y") << 0.0f << -8.25f << "0,-8.25,320,240";
    QTest::newRow("no place") << 0.0f << 0.0f << "";
}

void TestApiSync::memoEditRecordFromValues()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(QString, location);
    // The last two arguments end up as the third and fourth numbers of the location, so 12.5 and
    // 40 give "12.5,40,320,240".
    const TC_Memo_Edit request(6, 140, 1700000009, QStringLiteral("正文"), QStringLiteral("#fff"), 8, 88, x, y, true,
                               320, 240);
    T_Http_Custom expected;
    expected.localMemoId = 6;
    expected.memoId = 140;
    expected.jobType = 3007;
    // Comparing the serialised headers covers their fields at once, including job type 3007, which
    // the constructor sets by itself.
    QCOMPARE(request.custom.userData(), expected.userData());
    QCOMPARE(request.location, location);
    QCOMPARE(request.updateTime, 1700000009);
    QCOMPARE(request.content, QStringLiteral("正文"));
    QCOMPARE(request.color, QStringLiteral("#fff"));
    QCOMPARE(request.localBookId, 8);
    QCOMPARE(request.localChapterId, 88);
    // The constructor receives local ids only, so the service ids stay 0 until someone fills them
    // in.
    QCOMPARE(request.bookId, 0);
    QCOMPARE(request.chapterId, 0);
    QVERIFY(request.isHold);
    // Both flags start lowered even though a text and a place were passed in; a caller that wants
    // an emptied text or a place sent under 3007 has to raise them.
    QVERIFY(!request.contentChanged);
    QVERIFY(!request.locationChanged);
}

// The moc include that follows is needed because the Q_OBJECT class is defined in this source
// file; without it the class's meta-object code would be missing at link time.
QUILLORY_TEST_MAIN(TestApiSync)
#include "tst_apisync.moc"
