#include "testmain.h"

#include <QJsonArray>

#include "common/jsontext.h"

// A long text written straight into a row's JSON reads as the text it was,
// in the very form the documents of the program write.
class TestJsonText : public QObject
{
    Q_OBJECT
private slots:
    void appendJsonString_data();
    void appendJsonString();
};

void TestJsonText::appendJsonString_data()
{
    QTest::addColumn<QString>("text");
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    QTest::newRow("empty") << QString();
    QTest::newRow("quotes, backslash and slash") << QStringLiteral("\"a\\b/c\"");
    QTest::newRow("line ends, tab, backspace, form feed") << QStringLiteral("a\nb\r\tc\b\f");
    QTest::newRow("other control characters and DEL") << QString::fromLatin1("\0\x01\x1f\x7f", 4);
    QTest::newRow("Chinese and a pair") << QStringLiteral("第一章") + high + low;
    QTest::newRow("half pairs") << QString(low) + QStringLiteral("x") + high;
    QTest::newRow("a high half before a pair") << QString(high) + high + low;
}

void TestJsonText::appendJsonString()
{
    QFETCH(QString, text);
    QString json = QStringLiteral("[");
    ::appendJsonString(json, text);
    json += QLatin1Char(']');

    QCOMPARE(json, compactJson(QJsonArray{text}));
    QJsonArray read;
    QVERIFY(parseJsonArray(json, read));
}

QUILLORY_TEST_MAIN(TestJsonText)
#include "tst_jsontext.moc"
