/*
 * Reads the replies about sensitive words and name data. The first is flat and goes through its
 * table alone; the second also carries an array of texts, which are stored by type and then split
 * into names once all of them are in.
 */
#include "remote/corvaneurl.h"

#include <QJsonArray>

#include "remote/apirecords_sensitive.h"
#include "remote/replyfields.h"

namespace {
constexpr ReplyField<TS_Sensitive_Get> kSensitiveGetFields[] = {
    textField("sensitiveWords", &TS_Sensitive_Get::sensitiveWords),
    numberField("sensitive_type", &TS_Sensitive_Get::sensitiveType),
    numberField("version", &TS_Sensitive_Get::version),
};

constexpr ReplyField<TS_Sensitive_NameData> kNameDataFields[] = {
    numberField("version", &TS_Sensitive_NameData::version),
};

const QString kData = QStringLiteral("data");
const QString kType = QStringLiteral("type");
const QString kContent = QStringLiteral("content");
}

void COrvaneUrl::setHttpSensitiveGet(const QByteArray &bytes, TS_Sensitive_Get *record)
{
    readFlatReply(bytes, *record, kSensitiveGetFields);
}

void COrvaneUrl::setHttpSensitiveNameData(const QByteArray &bytes, TS_Sensitive_NameData *record)
{
    const QJsonObject reply = replyObject(bytes);
    setHttpHead(reply, record->head);
    QJsonObject content;
    if (!contentObject(reply, content, record->head))
        return;
    // Emptied only after the content has passed its test, so a failed or empty reply keeps the
    // earlier contents and names.
    record->contentsByType.clear();
    record->namesByType.clear();
    readReplyFields(content, *record, kNameDataFields);
    // The service sends the type as text; a number there is not a type.
    for (const QJsonValue &element : content.value(kData).toArray()) {
        const QJsonObject list = element.toObject();
        // Text "3" gives type 3. A JSON number 3 has no text, so it gives 0, as does text that is
        // not a decimal number.
        const int type = list.value(kType).toString().toInt(nullptr, 10);
        record->contentsByType.insert(type, list.value(kContent).toString());
    }
    if (!record->contentsByType.isEmpty())
        record->splitNames();
}
