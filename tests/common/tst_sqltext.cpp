/*
 * Checks the helpers that prepare SQL as text, without opening a database. sqlQuote() makes a
 * value fit between single quotes, sqlFillValues() and sqlFill() put values in place of numbered
 * placeholders, and splitSqlScript() cuts a script into statements. Apart from fillTypes(), the
 * tests run over tables of input and expected text.
 */
#include "testmain.h"

#include "common/sqltext.h"

class TestSqlText : public QObject
{
    Q_OBJECT
private slots:
    void quote_data();
    void quote();
    void fill_data();
    void fill();
    void fillTypes();
    void splitScript_data();
    void splitScript();
};

void TestSqlText::quote_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("apostrophe") << "it's" << "it''s";
    QTest::newRow("two quotes") << "''" << "''''";
    QTest::newRow("none") << "plain" << "plain";
    QTest::newRow("empty") << "" << "";
    // Between the caller's quotes this closes the literal, joins char(0) and opens a new literal.
    // The explicit length 4 keeps fromLatin1() from stopping at the zero.
    QTest::newRow("U+0000") << QString::fromLatin1("a\0'b", 4) << "a'||char(0)||'''b";
    const QChar high(0xD83D);
    const QChar low(0xDE00);
    const QString pair = QString(high) + low;
    const QString replaced(QChar::ReplacementCharacter);
    QTest::newRow("pair kept") << "a" + pair + "b" << "a" + pair + "b";
    QTest::newRow("lone high at the end") << "ab" + QString(high) << "ab" + replaced;
    QTest::newRow("lone high before a quote") << QString(high) + "'" << replaced + "''";
    QTest::newRow("lone low") << QString(low) + "b" << replaced + "b";
    // The first high half has no low half after it and is replaced; the second one starts a valid
    // pair.
    QTest::newRow("two highs, then a pair's low") << QString(high) + high + low << replaced + pair;
    QTest::newRow("low before high") << QString(low) + high << replaced + replaced;
}

void TestSqlText::quote()
{
    QFETCH(QString, text);
    QFETCH(QString, quoted);
    QCOMPARE(sqlQuote(text), quoted);
}

void TestSqlText::fill_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("filled");
    QTest::newRow("ascending") << "a=%1,b=%2" << QStringList{"x", "y"} << "a=x,b=y";
    // Inserted text is not scanned again. Chained QString::arg() calls would replace the "%2" that
    // came in with the first value.
    QTest::newRow("value holds a placeholder") << "a='%1',b=%2" << QStringList{"%2", "7"} << "a='%2',b=7";
    // "%10" takes the tenth value, "j", rather than the first one followed by a zero.
    QTest::newRow("two digits") << "%1 %10 %11" << QStringList{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"}
                                << "a j k";
    // A placeholder without a value stays as it is.
    QTest::newRow("missing value") << "%1 %3" << QStringList{"a"} << "a %3";
    QTest::newRow("percent alone") << "100% %1" << QStringList{"x"} << "100% x";
}

void TestSqlText::fill()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, values);
    QFETCH(QString, filled);
    QCOMPARE(sqlFillValues(statement, values), filled);
}

void TestSqlText::fillTypes()
{
    // Text is escaped but gets no outer quotes, so the statement writes '%2' itself.
    const QString statement = sqlFill(QStringLiteral("VALUES(%1,'%2',%3,%4)"), 42, QStringLiteral("it's %1"), 0.1, true);
    QCOMPARE(statement, QStringLiteral("VALUES(42,'it''s %1',0.10000000000000001,1)"));
    // Seventeen significant digits are enough to read the same double back.
    QCOMPARE(QString::number(0.1, 'g', 17).toDouble(), 0.1);
}

void TestSqlText::splitScript_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("statements");
    // Parts that are empty or only white space are dropped, and the last statement needs no
    // semicolon.
    QTest::newRow("empty parts") << ";a;;\n;b" << QStringList{"a", "b"};
    QTest::newRow("line breaks stay") << "select\r\n1;" << QStringList{"select\r\n1"};
    QTest::newRow("semicolon in a text") << "insert 'a;b';c" << QStringList{"insert 'a;b'", "c"};
    QTest::newRow("doubled quote") << "'it''s;';x" << QStringList{"'it''s;'", "x"};
    QTest::newRow("semicolon in a name") << "select \"a;b\";" << QStringList{"select \"a;b\""};
    QTest::newRow("comment line") << "-- one; two\nselect 1;" << QStringList{"\nselect 1"};
    // The apostrophe in the comment opens no text. The blank before the dashes and the line break
    // after them stay, as statements are not trimmed.
    QTest::newRow("comment after a statement") << "a; -- it's\nb;" << QStringList{"a", " \nb"};
    QTest::newRow("comment ends at CR") << "a -- x\rb;" << QStringList{"a \rb"};
    QTest::newRow("dashes in a text") << "'--';b" << QStringList{"'--'", "b"};
    QTest::newRow("only a comment") << "a;\n-- end" << QStringList{"a"};
    // Inside quotes, dashes at the start of a line begin no comment.
    QTest::newRow("line break in a text") << "'x\n-- y;'" << QStringList{"'x\n-- y;'"};
}

void TestSqlText::splitScript()
{
    QFETCH(QString, script);
    QFETCH(QStringList, statements);
    QCOMPARE(splitSqlScript(script), statements);
}

QUILLORY_TEST_MAIN(TestSqlText)
#include "tst_sqltext.moc"
