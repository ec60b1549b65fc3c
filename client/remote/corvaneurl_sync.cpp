/*
 * Reads the replies about synchronization, the level list and the app version. Flat contents go
 * through readFlatReply and a table; the level list also takes over an array from the content
 * handed back. Book changes come as an array and become separately allocated items in the record.
 */
#include "remote/corvaneurl.h"

#include <QDebug>
#include <QJsonArray>

#include "common/records.h"
#include "remote/apirecords_author.h"
#include "remote/apirecords_sync.h"
#include "remote/apirecords_update.h"
#include "remote/replyfields.h"

namespace {
constexpr ReplyField<T_SynchronizaTion_SynBookDataItem> kChangeItemFields[] = {
    numberField("book_id", &T_SynchronizaTion_SynBookDataItem::bookId),
    numberField("change_type", &T_SynchronizaTion_SynBookDataItem::changeType),
    numberField("chapter_id", &T_SynchronizaTion_SynBookDataItem::chapterId),
    numberField("id", &T_SynchronizaTion_SynBookDataItem::synId),
    textField("extra", &T_SynchronizaTion_SynBookDataItem::extra),
};

// These keys are in camel case, unlike book_id and the like above; a lookup is by exact spelling,
// so each must stay as the server writes it.
constexpr ReplyField<TS_SynchronizaTion_SynData> kSystemDataFields[] = {
    numberField("cateVersion", &TS_SynchronizaTion_SynData::cateVersion),
    numberField("peopleNameDataVersion", &TS_SynchronizaTion_SynData::peopleNameVersion),
    numberField("sensitiveVersion", &TS_SynchronizaTion_SynData::sensitiveVersion),
    numberField("levelVersion", &TS_SynchronizaTion_SynData::levelVersion),
};

constexpr ReplyField<TS_Im_AllLevels> kLevelFields[] = {
    numberField("version", &TS_Im_AllLevels::version),
};

constexpr ReplyField<TS_UpdateOnline> kAppVersionFields[] = {
    numberField("status", &TS_UpdateOnline::status),
    textField("name", &TS_UpdateOnline::name),
    numberField("version_code", &TS_UpdateOnline::versionCode),
    textField("url", &TS_UpdateOnline::url),
    textField("update_log", &TS_UpdateOnline::updateLog),
    textField("channel", &TS_UpdateOnline::channel),
};

const QString kData = QStringLiteral("data");
}

void COrvaneUrl::setHttpSynchronizaTionSynBookData(const QByteArray &bytes, TS_SynchronizaTion_SynBookData *record)
{
    const QJsonObject reply = replyObject(bytes);
    setHttpHead(reply, record->head);
    QJsonArray changes;
    if (!contentArray(reply, changes, record->head))
        return;
    // Comes after the content test, so a failed or empty reply leaves the earlier items in place,
    // and before the first append, so the new items do not mix with them.
    record->releaseItems();
    for (const QJsonValue &change : changes) {
        // One new item per change, kept as a plain pointer in the record's items; nothing in this
        // loop deletes it.
        auto *item = new T_SynchronizaTion_SynBookDataItem;
        readReplyFields(change.toObject(), *item, kChangeItemFields);
        record->items.append(item);
    }
}

void COrvaneUrl::setHttpSynochronizaTionSynData(const QByteArray &bytes, TS_SynchronizaTion_SynData *record)
{
    qDebug().noquote() << "synData reply:" << QString::fromUtf8(bytes);
    readFlatReply(bytes, *record, kSystemDataFields);
}

void COrvaneUrl::setHttpImAllLevels(const QByteArray &bytes, TS_Im_AllLevels *record)
{
    QJsonObject content;
    // The levels are kept as JSON, not turned into records. If data is missing or not an array,
    // the record gets an empty array, while a failed reply leaves the earlier one.
    if (readFlatReply(bytes, *record, kLevelFields, content))
        record->data = content.value(kData).toArray();
}

void COrvaneUrl::setHttpAppVersion(const QByteArray &bytes, TS_UpdateOnline *record)
{
    readFlatReply(bytes, *record, kAppVersionFields);
}
