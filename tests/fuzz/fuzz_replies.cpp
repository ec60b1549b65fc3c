// The reply envelope and every reply parser of the API client, on any bytes
// a service (or something posing as one) may send. The flat parsers must fill
// exactly what the envelope rules say; the list parsers keep their counts
// within what the reply can hold.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

#include "apitable_accountbooksparsers.h"
#include "apitable_flatreply.h"
#include "apitable_syncparsers.h"
#include "fuzzcheck.h"
#include "remote/apirecords_account.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_books.h"
#include "remote/apirecords_chapters.h"
#include "remote/apirecords_outline.h"
#include "remote/apirecords_sync.h"
#include "remote/apirecords_volumes.h"
#include "remote/corvaneurl.h"

namespace {
using apitable::FlatParser;
using apitable::KeyKind;

const QString kCode = QStringLiteral("code");
const QString kContent = QStringLiteral("content");

// What the envelope rules say a flat parser fills from the reply.
QVariantMap expectedFlatValues(const FlatParser &parser, const QJsonObject &reply, int code)
{
    // The presets for this code stand alone unless the code is 200 and the content is an object
    // with at least one field. So {"code":200,"content":{}} expects just the presets, the same as
    // a reply with no content at all.
    QVariantMap expected = apitable::presetValues(parser, code);
    const QJsonValue content = reply.value(kContent);
    if (code != 200 || !content.isObject() || content.toObject().isEmpty())
        return expected;
    const QJsonObject fields = content.toObject();
    // The walk goes over the parser's own key table, not over the reply's fields: a field the
    // table lacks is ignored, and a key the reply lacks keeps its preset, if it has one.
    for (const auto &key : parser.keys) {
        if (!fields.contains(key.first))
            continue;
        const QJsonValue value = fields.value(key.first);
        switch (key.second) {
        case KeyKind::Number:
            // A key that is present replaces its preset even when its value has the wrong type,
            // because the QJsonValue conversions then give their default. A Number sent as "7" or
            // 1.5 is expected as 0, a Text sent as 7 as the empty text, a Flag sent as 1 as false.
            expected.insert(key.first, value.toInt());
            break;
        case KeyKind::Text:
            expected.insert(key.first, value.toString());
            break;
        case KeyKind::Flag:
            expected.insert(key.first, value.toBool());
            break;
        }
    }
    return expected;
}

void checkEnvelope(const QByteArray &bytes, const QJsonObject &reply, int code)
{
    T_Http_S head;
    COrvaneUrl::setHttpCommon(bytes, &head);
    FUZZ_CHECK(head.code == code, QStringLiteral("head code %1, reply code %2").arg(head.code).arg(code));
    // A missing message and one that is not a string both come out as the empty text here.
    const QString msg = reply.contains(QStringLiteral("msg")) ? reply.value(QStringLiteral("msg")).toString() : QString();
    FUZZ_CHECK(head.msg == msg, QStringLiteral("head message %1, reply message %2").arg(visible(head.msg), visible(msg)));
    // The echoed job header reads back as the header it was written from.
    T_Http_Custom echoed;
    // The trip is written form, fields, written form again. Only the two written forms are
    // compared, so the check holds whatever the reply put into the header, valid or not.
    echoed.fromString(QString::fromLatin1(head.custom.userData()));
    FUZZ_CHECK(echoed.userData() == head.custom.userData(),
               QString::fromLatin1(head.custom.userData() + " read back as " + echoed.userData()));
}

void checkFlatParsers(const QByteArray &bytes, const QJsonObject &reply, int code)
{
    // Built on the first input and kept for the whole run, since the tables do not depend on the
    // input.
    static const QList<QPair<QString, FlatParser>> parsers =
        apitable::accountBooksFlatParsers() + apitable::syncFlatParsers();
    for (const auto &entry : parsers) {
        const QVariantMap values = entry.second.run(bytes);
        const QVariantMap expected = expectedFlatValues(entry.second, reply, code);
        // Whole maps are compared, so a key filled without need fails just as a missing or wrong
        // value does. Both maps are printed as compact JSON under the parser's name.
        FUZZ_CHECK(values == expected,
                   entry.first + QStringLiteral(": ")
                       + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(values)).toJson(QJsonDocument::Compact))
                       + QStringLiteral(" instead of ")
                       + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(expected)).toJson(QJsonDocument::Compact)));
    }
}

// Each element of a list needs at least two bytes of the reply ("{}", "0,").
void checkCount(const char *what, qsizetype count, const QByteArray &bytes)
{
    // The last element needs no comma, hence the + 1: "0,0,0" holds three elements in five bytes,
    // and 3 * 2 <= 5 + 1. For an empty reply just a count of 0 passes. A count taken from a number
    // in the reply instead of from its elements would break the bound.
    FUZZ_CHECK(count >= 0 && count * 2 <= bytes.size() + 1,
               QStringLiteral("%1: %2 elements from %3 bytes").arg(QLatin1String(what)).arg(count).arg(bytes.size()));
}

// A parser that fills one list, and the list's length after it ran.
template <typename Record>
void countList(const char *what, const QByteArray &bytes, void (*parse)(const QByteArray &, Record *),
               int (*length)(const Record &))
{
    // The record is new on each call, so the length counts nothing left over from an earlier
    // parse.
    Record record;
    parse(bytes, &record);
    checkCount(what, length(record), bytes);
}

int cateTreeSize(int count, const CateItemArray &items)
{
    // This stands before the loop so that a count without an array is reported as a failed
    // property and items[i] is never reached through a null array.
    FUZZ_CHECK(count >= 0 && (count == 0 || items), QStringLiteral("a category list of %1 without items").arg(count));
    // The level's own items plus everything below them: two items, the first with three childless
    // children, give 2 + 3 + 0 = 5. A count of 0 ends the recursion.
    int size = count;
    for (int i = 0; i < count; ++i)
        size += cateTreeSize(items[i].childCount, items[i].children);
    return size;
}

void checkListParsers(const QByteArray &bytes)
{
    TS_Books_GetCate cate;
    COrvaneUrl::setHttpBooksGetCate(bytes, &cate);
    int cateItems = 0;
    // Either list may be absent. The items of both are added up before the bound is applied, since
    // both come out of the same bytes.
    for (const auto &list : {cate.female, cate.male}) {
        if (list)
            cateItems += cateTreeSize(list->count, list->items);
    }
    checkCount("categories", cateItems, bytes);

    TS_Chapter_Menu menu;
    COrvaneUrl::setHttpChapterMenu(bytes, &menu);
    // Count and array are separate members here, so they are checked against each other first; a
    // negative count that has an array passes this line and fails in checkCount.
    FUZZ_CHECK(menu.menuCount == 0 || menu.menu, QStringLiteral("a menu of %1 without items").arg(menu.menuCount));
    checkCount("menu", menu.menuCount, bytes);

    TS_Chapter_TimeMachine versions;
    COrvaneUrl::setHttpChapterTimeMachine(bytes, &versions);
    FUZZ_CHECK(versions.bladeCount == 0 || versions.blade,
               QStringLiteral("%1 versions without items").arg(versions.bladeCount));
    checkCount("versions", versions.bladeCount, bytes);

    // The record type is spelled out because a lambda cannot be matched to a function pointer
    // while the template argument is still being deduced. The lambdas must capture nothing, or
    // they would not convert to that pointer.
    countList<TS_Content_List>("content list", bytes, &COrvaneUrl::setHttpContentList,
                               [](const TS_Content_List &r) { return r.objects.size(); });
    countList<TS_Volume_List>("volumes", bytes, &COrvaneUrl::setHttpVolumeList,
                              [](const TS_Volume_List &r) { return r.volumes.size(); });
    countList<TS_BookOutline_List>("outlines", bytes, &COrvaneUrl::setHttpOutlineList,
                                   [](const TS_BookOutline_List &r) { return r.outlines.size(); });
    countList<TS_SynchronizaTion_SynBookData>("changes", bytes, &COrvaneUrl::setHttpSynchronizaTionSynBookData,
                                              [](const TS_SynchronizaTion_SynBookData &r) { return r.items.size(); });
    TS_AuthorCount_UserData statistics;
    COrvaneUrl::setHttpAuthorCountUserData(bytes, &statistics);
    // Each series is held to the bound by itself, not their sum.
    for (const qsizetype days : {statistics.wordData.size(), statistics.increaseData.size(),
                                 statistics.timeData.size(), statistics.speedData.size(),
                                 statistics.writeTimeData.size()})
        checkCount("statistics days", days, bytes);
}

// Parsers whose records hold no list and are not in the flat tables: they
// must take any reply.
void runOtherParsers(const QByteArray &bytes)
{
    // The first two calls pass by returning; nothing in their records is compared. The levels are
    // counted as well.
    TS_Author_SendCode sendCode;
    COrvaneUrl::setHttpAccountSendCode(bytes, &sendCode);
    TS_Chapter_Info info;
    COrvaneUrl::setHttpChapterInfo(bytes, &info);
    TS_Im_AllLevels levels;
    COrvaneUrl::setHttpImAllLevels(bytes, &levels);
    checkCount("levels", levels.data.size(), bytes);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    // Malformed JSON and a top-level array both become an empty object, so from here on the
    // parsers are expected to treat them like {}.
    const QJsonObject reply = document.isObject() ? document.object() : QJsonObject();
    // A missing code and one that is not a whole number both give 0. With {"code":"200"} the flat
    // parsers are therefore expected to leave the content alone.
    const int code = reply.contains(kCode) ? reply.value(kCode).toInt() : 0;
    checkEnvelope(bytes, reply, code);
    checkFlatParsers(bytes, reply, code);
    checkListParsers(bytes);
    runOtherParsers(bytes);
    return 0;
}
