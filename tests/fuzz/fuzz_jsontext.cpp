// The JSON text helpers of the job table and the API client: a text that
// reads as an object or array writes back as compact text that reads as the
// same value, and a text that does not read leaves the target untouched.
#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include "common/jsontext.h"
#include "fuzzcheck.h"

namespace {
const QJsonObject kUntouchedObject{{QStringLiteral("kept"), 1}};
const QJsonArray kUntouchedArray{QStringLiteral("kept")};

// A value as variants, numbers as doubles: Qt writes every JSON number as a
// double, so an integer past 2^53 comes back rounded; and it keeps keys
// holding U+0000 in no fixed order, so QJsonObject's own comparison can tell
// equal objects apart.
QVariant asVariant(const QJsonValue &value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isArray()) {
        QVariantList list;
        for (const QJsonValue element : value.toArray())
            list.append(asVariant(element));
        return list;
    }
    if (value.isObject()) {
        QVariantMap map;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), asVariant(it.value()));
        return map;
    }
    return value.toVariant();
}

template <typename Value>
void checkRoundTrip(const QString &text, const Value &untouched, bool (*parse)(const QString &, Value &))
{
    Value value = untouched;
    if (!parse(text, value)) {
        FUZZ_CHECK(value == untouched, visible(text) + QStringLiteral(" did not read but changed the target"));
        return;
    }
    const QString compact = compactJson(value);
    Value again;
    FUZZ_CHECK(parse(compact, again), visible(text) + QStringLiteral(" wrote ") + visible(compact)
                                          + QStringLiteral(", which does not read"));
    FUZZ_CHECK(asVariant(QJsonValue(again)) == asVariant(QJsonValue(value)), visible(text) + QStringLiteral(" wrote ") + visible(compact)
                                                         + QStringLiteral(", which reads as ") + visible(compactJson(again)));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    checkRoundTrip<QJsonObject>(text, kUntouchedObject, &parseJsonObject);
    checkRoundTrip<QJsonArray>(text, kUntouchedArray, &parseJsonArray);
    return 0;
}
