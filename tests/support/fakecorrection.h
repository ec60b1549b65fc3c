/*
 * Runs the service as a Python child process and talks to it through two files in a temporary
 * folder, one for the rules and one for the records. The constructor writes empty rules, so the
 * file exists before start launches the service. start learns the port from the first line of
 * output, and url is of use only after that. Tests then rewrite the rules, send requests and read
 * the records back.
 */
#ifndef FAKECORRECTION_H
#define FAKECORRECTION_H

// The stand-in text-correction service of tools/fake-correction, run as a
// child process on a free loopback port. Its rules file is read at every
// request, so a test changes the service's behaviour by writing it again;
// every request it saw is a line of its record file.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifndef QUILLORY_FAKE_CORRECTION
#error "the suite needs the path of the fake correction service"
#endif

class FakeCorrection
{
public:
    struct Set
    {
        QString appId;
        QString apiKey;
        QString apiSecret;
        // A set that names no rule of its own is written with "accept".
        QString rule = QStringLiteral("accept");
    };
    struct Word
    {
        QString category;
        QString word;
        QString suggestion;
        QString code;
    };

    FakeCorrection() { writeRules({}, {}); }
    ~FakeCorrection() { stop(); }
    FakeCorrection(const FakeCorrection &) = delete;
    FakeCorrection &operator=(const FakeCorrection &) = delete;

    bool start()
    {
        // The service's errors show up in the test's own output, while its standard output stays
        // readable for the port line.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(QUILLORY_FAKE_CORRECTION), QStringLiteral("--rules"), rulesPath(),
                         QStringLiteral("--record"), recordPath()});
        if (!m_process.waitForStarted(10000))
            return false;
        // Waits for a complete line, so that the port is never read half written.
        if (!QTest::qWaitFor([this] { return m_process.canReadLine(); }, 20000))
            return false;
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("listening "))
            return false;
        // The prefix is 10 characters long, so "listening 41873" gives 41873. Text that is no
        // number gives 0, and start fails.
        m_port = line.mid(10).toInt();
        return m_port > 0;
    }

    // Asks the process to end and kills it after five seconds. The last wait covers the kill and
    // returns at once if the process has already ended. A second call does nothing, so a test may
    // stop the service before the destructor does.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    int port() const { return m_port; }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/v1/private/s9a87e3ec").arg(m_port); }

    // checkAge false lets a request signed on a fixed clock through.
    void writeRules(const QList<Set> &sets, const QList<Word> &words, bool checkAge = true)
    {
        QJsonArray setList;
        for (const Set &set : sets)
            setList.append(QJsonObject{{"appId", set.appId}, {"apiKey", set.apiKey},
                                       {"apiSecret", set.apiSecret}, {"rule", set.rule}});
        QJsonArray wordList;
        for (const Word &word : words)
            wordList.append(QJsonObject{{"category", word.category}, {"word", word.word},
                                        {"suggestion", word.suggestion}, {"code", word.code}});
        const QJsonObject rules{{"host", "127.0.0.1"}, {"checkAge", checkAge}, {"sets", setList}, {"words", wordList}};
        QFile file(rulesPath() + QStringLiteral(".new"));
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(rules).toJson());
        file.close();
        // Whole or not at all for a request reading it now.
        QFile::remove(rulesPath());
        // QFile::rename doesn't replace an existing file, so the old rules have to be removed
        // first.
        QFile::rename(file.fileName(), rulesPath());
    }

    // Reads the file anew at each call. No file means no records, as after clearRecords; the empty
    // piece behind the last line break is skipped.
    QList<QJsonObject> records() const
    {
        QList<QJsonObject> found;
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                found.append(QJsonDocument::fromJson(line).object());
        }
        return found;
    }
    void clearRecords() const { QFile::remove(recordPath()); }
    // Counts from the last clearRecords, and more than count records will do as well.
    bool waitForRecords(int count, int timeoutMs = 20000) const
    {
        return QTest::qWaitFor([&] { return records().size() >= count; }, timeoutMs);
    }

private:
    QString rulesPath() const { return m_dir.filePath(QStringLiteral("rules.json")); }
    QString recordPath() const { return m_dir.filePath(QStringLiteral("record.jsonl")); }

    // Declared before the process and so destroyed after it: the folder outlasts the child that
    // uses it.
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};

#endif
