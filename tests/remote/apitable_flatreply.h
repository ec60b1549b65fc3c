#ifndef APITABLE_FLATREPLY_H
#define APITABLE_FLATREPLY_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QTest>
#include <QVariantMap>
#include <functional>

// A table of the parsers of flat replies: for each, the content keys it reads
// and the record field each fills. The same cases (every key present, absent,
// of a wrong JSON type, a refused or broken reply) run over every parser.
namespace apitable {

const int kPresetNumber = -7;
const QString kPresetText = QStringLiteral("preset");
// A read flag is false in every case below, so a kept one shows.
const bool kPresetFlag = true;

enum class KeyKind { Number, Text, Flag };

template <typename Record>
struct Key
{
    QString name;
    KeyKind kind = KeyKind::Number;
    int Record::*number = nullptr;
    QString Record::*text = nullptr;
    bool Record::*flag = nullptr;
};

template <typename Record>
Key<Record> number(const char *name, int Record::*field)
{
    return {QString::fromLatin1(name), KeyKind::Number, field, nullptr, nullptr};
}

template <typename Record>
Key<Record> text(const char *name, QString Record::*field)
{
    return {QString::fromLatin1(name), KeyKind::Text, nullptr, field, nullptr};
}

template <typename Record>
Key<Record> flag(const char *name, bool Record::*field)
{
    return {QString::fromLatin1(name), KeyKind::Flag, nullptr, nullptr, field};
}

// A run on reply bytes gives the head's code and every field by its key,
// the fields preset first.
struct FlatParser
{
    QList<QPair<QString, KeyKind>> keys;
    std::function<QVariantMap(const QByteArray &)> run;
};

}  // namespace apitable

Q_DECLARE_METATYPE(apitable::FlatParser)

namespace apitable {

template <typename Record>
FlatParser flatParser(const QList<Key<Record>> &keys, void (*parse)(const QByteArray &, Record *))
{
    FlatParser parser;
    for (const Key<Record> &key : keys)
        parser.keys.append({key.name, key.kind});
    parser.run = [keys, parse](const QByteArray &bytes) {
        Record record;
        for (const Key<Record> &key : keys) {
            if (key.number)
                record.*key.number = kPresetNumber;
            else if (key.text)
                record.*key.text = kPresetText;
            else
                record.*key.flag = kPresetFlag;
        }
        parse(bytes, &record);
        QVariantMap values{{QStringLiteral("code"), record.head.code}};
        for (const Key<Record> &key : keys) {
            if (key.number)
                values.insert(key.name, record.*key.number);
            else if (key.text)
                values.insert(key.name, record.*key.text);
            else
                values.insert(key.name, record.*key.flag);
        }
        return values;
    };
    return parser;
}

inline QByteArray envelope(int code, const QJsonValue &content, const QByteArray &userData = QByteArray())
{
    QJsonObject reply{{"code", code}, {"msg", "ok"}, {"content", content}};
    if (!userData.isEmpty())
        reply.insert(QStringLiteral("userdata"), QString::fromLatin1(userData));
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Content of the right types, a distinct value per key.
inline QJsonObject fullContent(const FlatParser &parser, QVariantMap &expected)
{
    QJsonObject content;
    int value = 100;
    for (const auto &key : parser.keys) {
        ++value;
        switch (key.second) {
        case KeyKind::Number:
            content.insert(key.first, value);
            expected.insert(key.first, value);
            break;
        case KeyKind::Text:
            content.insert(key.first, QStringLiteral("第%1").arg(value));
            expected.insert(key.first, QStringLiteral("第%1").arg(value));
            break;
        case KeyKind::Flag:
            content.insert(key.first, false);
            expected.insert(key.first, false);
            break;
        }
    }
    return content;
}

// Each key given a JSON value of a type it is not read as.
inline QJsonObject mistypedContent(const FlatParser &parser, const QJsonValue &forNumber, const QJsonValue &forText,
                                   const QJsonValue &forFlag, QVariantMap &expected)
{
    QJsonObject content;
    for (const auto &key : parser.keys) {
        switch (key.second) {
        case KeyKind::Number:
            content.insert(key.first, forNumber);
            expected.insert(key.first, 0);
            break;
        case KeyKind::Text:
            content.insert(key.first, forText);
            expected.insert(key.first, QString());
            break;
        case KeyKind::Flag:
            content.insert(key.first, forFlag);
            expected.insert(key.first, false);
            break;
        }
    }
    return content;
}

inline QVariantMap presetValues(const FlatParser &parser, int code)
{
    QVariantMap values{{QStringLiteral("code"), code}};
    for (const auto &key : parser.keys) {
        switch (key.second) {
        case KeyKind::Number:
            values.insert(key.first, kPresetNumber);
            break;
        case KeyKind::Text:
            values.insert(key.first, kPresetText);
            break;
        case KeyKind::Flag:
            values.insert(key.first, kPresetFlag);
            break;
        }
    }
    return values;
}

// The columns of a table of flat-reply rows.
inline void addFlatReplyColumns()
{
    QTest::addColumn<FlatParser>("parser");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVariantMap>("expected");
}

// The check of the current row: the parser's run gives the expected values.
inline void checkFlatReply()
{
    QFETCH(FlatParser, parser);
    QFETCH(QByteArray, reply);
    QFETCH(QVariantMap, expected);
    QCOMPARE(parser.run(reply), expected);
}

// The standard cases of one parser, as rows of (bytes, expected values);
// the envelopes echo userData when it is given.
inline void addFlatReplyRows(const QString &name, const FlatParser &parser, const QByteArray &userData = QByteArray())
{
    const auto row = [&name](const char *label) -> QTestData & { return QTest::newRow(qPrintable(name + QStringLiteral(", ") + label)); };
    const auto reply = [&userData](int code, const QJsonValue &content) { return envelope(code, content, userData); };
    QVariantMap full{{QStringLiteral("code"), 200}};
    const QJsonObject content = fullContent(parser, full);
    row("every key") << parser << reply(200, content) << full;

    // One key the parser does not know keeps the content non-empty.
    row("every key absent") << parser << reply(200, QJsonObject{{"unrelated", 1}}) << presetValues(parser, 200);

    QVariantMap mistyped{{QStringLiteral("code"), 200}};
    row("wrong types") << parser
                       << reply(200, mistypedContent(parser, QStringLiteral("5"), 5, 1, mistyped)) << mistyped;
    QVariantMap otherwise{{QStringLiteral("code"), 200}};
    row("fractions, objects, texts for flags")
        << parser << reply(200, mistypedContent(parser, 2.5, QJsonObject{{"a", 1}}, QStringLiteral("true"), otherwise))
        << otherwise;
    QVariantMap nulls{{QStringLiteral("code"), 200}};
    row("nulls") << parser << reply(200, mistypedContent(parser, QJsonValue(), QJsonValue(), QJsonValue(), nulls))
                 << nulls;

    row("sign-in expired") << parser << reply(300, content) << presetValues(parser, 300);
    row("refused") << parser << reply(500, content) << presetValues(parser, 500);
    row("empty content") << parser << reply(200, QJsonObject()) << presetValues(parser, 200);
    row("content an array") << parser << reply(200, QJsonArray{content}) << presetValues(parser, 200);
    row("content missing") << parser << QByteArrayLiteral("{\"code\":200,\"msg\":\"ok\"}") << presetValues(parser, 200);
    // The head keeps the caller's code 0.
    row("not JSON") << parser << QByteArrayLiteral("<html>502</html>") << presetValues(parser, 0);
    row("JSON, not an object") << parser << QJsonDocument(QJsonArray{content}).toJson() << presetValues(parser, 0);
}

}  // namespace apitable

#endif
