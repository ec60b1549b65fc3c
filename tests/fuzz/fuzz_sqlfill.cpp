// The SQL template filler: whatever texts and numbers it is given, the
// statement it writes stores exactly those values, each in its own column,
// as an in-memory SQLite database reads them back; only half a surrogate
// pair on its own is stored as U+FFFD (storedForm).
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

#include "common/sqltext.h"
#include "fuzzcheck.h"

namespace {
const QString kInsert = QStringLiteral(
    "insert into fuzz(first, second, number, flag, decimal) values('%1', '%2', %3, %4, %5)");
constexpr double kSmallestExactDecimal = 1e-290;
const QString kSelect = QStringLiteral("select first, second, number, flag, decimal from fuzz");

// The text as it reads back, worked out unit by unit. SQLite keeps U+FFFE
// and U+FFFF as written but hands them out as U+FFFD to a UTF-16 reader.
QString storedForm(const QString &text)
{
    QString stored = text;
    for (int i = 0; i < stored.size(); ++i) {
        const QChar c = stored.at(i);
        const bool pairStart = c.isHighSurrogate() && i + 1 < stored.size() && stored.at(i + 1).isLowSurrogate();
        if (pairStart)
            ++i;
        else if (c.isSurrogate() || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            stored[i] = QChar::ReplacementCharacter;
    }
    return stored;
}

QSqlDatabase database()
{
    static QSqlDatabase db = [] {
        QSqlDatabase opened = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fuzz"));
        opened.setDatabaseName(QStringLiteral(":memory:"));
        if (!opened.open() || !QSqlQuery(opened).exec(QStringLiteral(
                "create table fuzz(first text, second text, number integer, flag integer, decimal real)"))) {
            std::fprintf(stderr, "no in-memory database: %s\n", qPrintable(opened.lastError().text()));
            std::abort();
        }
        return opened;
    }();
    return db;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    database();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const qint64 number = input.take<qint64>();
    const bool flag = input.take<uint8_t>() & 1;
    double decimal = input.take<double>();
    // A statement has no literal for infinities and NaN, and SQLite reads a
    // decimal literal below 1e-290 only to the nearest few units in the last
    // place; the records hold neither.
    if (!std::isfinite(decimal) || std::abs(decimal) < kSmallestExactDecimal)
        decimal = 0;
    const QString first = input.takeUtf16Text();
    const QString second = input.restUtf16Text();

    QSqlQuery query(database());
    const QString statement = sqlFill(kInsert, first, second, number, flag, decimal);
    FUZZ_CHECK(query.exec(statement), visible(statement) + QStringLiteral(" failed: ") + query.lastError().text());
    FUZZ_CHECK(query.exec(kSelect) && query.next(), query.lastError().text());
    FUZZ_CHECK(query.value(0).toString() == storedForm(first),
               visible(first) + QStringLiteral(" read back as ") + visible(query.value(0).toString()));
    FUZZ_CHECK(query.value(1).toString() == storedForm(second),
               visible(second) + QStringLiteral(" read back as ") + visible(query.value(1).toString()));
    FUZZ_CHECK(query.value(2).toLongLong() == number,
               QStringLiteral("%1 read back as %2").arg(number).arg(query.value(2).toLongLong()));
    FUZZ_CHECK(query.value(3).toBool() == flag, QStringLiteral("flag %1 read back wrong").arg(flag));
    FUZZ_CHECK(query.value(4).toDouble() == decimal,
               QStringLiteral("%1 read back as %2").arg(decimal, 0, 'g', 17).arg(query.value(4).toDouble(), 0, 'g', 17));
    FUZZ_CHECK(!query.next(), QStringLiteral("one statement wrote more than one row"));
    query.finish();
    FUZZ_CHECK(query.exec(QStringLiteral("delete from fuzz")), query.lastError().text());
    return 0;
}
