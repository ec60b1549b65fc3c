// schemagen SEED_DIR OUTPUT: writes the schema script of a new local database.
// It copies the statements of SEED_DIR/schema.sql (comment lines dropped) and
// appends the seed rows: the category tree of categories.tsv, the twenty name
// lists people/01.txt .. people/20.txt and the system sensitive-word list
// sensitive_words.txt. Lists hold one entry per line. Any entry that would
// break the script or its list (an empty or padded entry, a duplicate, a
// semicolon, a list separator) stops the build with a message.

#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

#include "common/sqltext.h"

namespace {
const QString kInsertCate = QStringLiteral(
    "INSERT INTO tb_cate (cateId, fId, cateName, channelType, childCount) VALUES (%1, %2, '%3', %4, %5);");
const QString kInsertPeople = QStringLiteral("INSERT INTO tb_people (id, type, name) VALUES (%1, %2, '%3');");
const QString kInsertWords = QStringLiteral(
    "INSERT INTO tb_sensitive_words (id, uid, type, words) VALUES (1, 0, 1, '%1');");

constexpr int kPeopleTypes = 20;
constexpr int kFirstPeopleId = 73;
const QString kNameSeparator = QStringLiteral(",");
const QString kWordSeparator = QStringLiteral("、");

struct SeedError
{
    QString text;
};

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SeedError{QStringLiteral("cannot read ") + path};
    return QString::fromUtf8(file.readAll());
}

QStringList readLines(const QString &path)
{
    QString text = readText(path);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void checkEntry(const QString &entry, const QString &forbidden, const QString &where)
{
    if (entry.isEmpty() || entry.trimmed() != entry)
        throw SeedError{where + QStringLiteral(": empty or padded entry \"") + entry + QLatin1Char('"')};
    if (entry.contains(QLatin1Char(';')) || (!forbidden.isEmpty() && entry.contains(forbidden)))
        throw SeedError{where + QStringLiteral(": separator in \"") + entry + QLatin1Char('"')};
}

// Reads a list file: every line one entry, each entry once.
QStringList readList(const QString &path, const QString &separator)
{
    const QStringList entries = readLines(path);
    QSet<QString> seen;
    for (int i = 0; i < entries.size(); ++i) {
        const QString where = path + QLatin1Char(':') + QString::number(i + 1);
        checkEntry(entries.at(i), separator, where);
        if (seen.contains(entries.at(i)))
            throw SeedError{where + QStringLiteral(": duplicate \"") + entries.at(i) + QLatin1Char('"')};
        seen.insert(entries.at(i));
    }
    return entries;
}

QStringList schemaStatements(const QString &seedDir)
{
    QStringList lines;
    for (const QString &line : readLines(seedDir + QStringLiteral("/schema.sql"))) {
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            lines.append(line);
    }
    return lines;
}

// A line of categories.tsv: id, parent (1 male, 2 female), name, channel and
// the children's names joined by ","; the n-th child gets the id id * 10 + n.
QStringList categoryRows(const QString &seedDir)
{
    const QString path = seedDir + QStringLiteral("/categories.tsv");
    QStringList rows;
    const QStringList lines = readLines(path);
    for (int i = 0; i < lines.size(); ++i) {
        const QString where = path + QLatin1Char(':') + QString::number(i + 1);
        const QStringList fields = lines.at(i).split(QLatin1Char('\t'));
        if (fields.size() != 5)
            throw SeedError{where + QStringLiteral(": five fields expected")};
        const int cateId = fields.at(0).toInt();
        const int parent = fields.at(1).toInt();
        const int channel = fields.at(3).toInt();
        if (cateId <= 0 || parent <= 0 || channel <= 0)
            throw SeedError{where + QStringLiteral(": ids must be numbers")};
        checkEntry(fields.at(2), QString(), where);
        const QStringList children = fields.at(4).split(kNameSeparator);
        rows.append(sqlFill(kInsertCate, cateId, parent, fields.at(2), channel, int(children.size())));
        for (int n = 0; n < children.size(); ++n) {
            checkEntry(children.at(n), QString(), where);
            rows.append(sqlFill(kInsertCate, cateId * 10 + n, cateId, children.at(n), channel, 0));
        }
    }
    return rows;
}

QStringList peopleRows(const QString &seedDir)
{
    QStringList rows;
    for (int type = 1; type <= kPeopleTypes; ++type) {
        const QString path = seedDir + QStringLiteral("/people/%1.txt").arg(type, 2, 10, QLatin1Char('0'));
        const QStringList names = readList(path, kNameSeparator);
        rows.append(sqlFill(kInsertPeople, kFirstPeopleId + type - 1, type, names.join(kNameSeparator)));
    }
    return rows;
}

QString sensitiveWordsRow(const QString &seedDir)
{
    const QStringList words = readList(seedDir + QStringLiteral("/sensitive_words.txt"), kWordSeparator);
    return sqlFill(kInsertWords, words.join(kWordSeparator));
}

void writeScript(const QString &outputPath, const QStringList &lines)
{
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly))
        throw SeedError{QStringLiteral("cannot write ") + outputPath};
    output.write(lines.join(QLatin1Char('\n')).toUtf8());
    output.write("\n");
    if (!output.commit())
        throw SeedError{QStringLiteral("cannot write ") + outputPath};
}
}

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: schemagen SEED_DIR OUTPUT\n");
        return 2;
    }
    const QString seedDir = QString::fromLocal8Bit(argv[1]);
    try {
        QStringList lines = schemaStatements(seedDir);
        lines += categoryRows(seedDir);
        lines += peopleRows(seedDir);
        lines.append(sensitiveWordsRow(seedDir));
        writeScript(QString::fromLocal8Bit(argv[2]), lines);
    } catch (const SeedError &error) {
        std::fprintf(stderr, "schemagen: %s\n", error.text.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
