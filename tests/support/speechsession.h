#ifndef SPEECHSESSION_H
#define SPEECHSESSION_H

// The speech of a suite. The system's engine (speech-dispatcher through Qt's
// plug-in, started by the plug-in itself) runs in a runtime folder of the
// suite's own, so that suites side by side never share or end one another's,
// and is ended by its pid when the suite is done. Where it cannot speak here
// (no plug-in, no speech-dispatcher, no sound server) the suite's readers
// speak through a recording engine instead, and say so.

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QTextToSpeech>

#include <csignal>
#include <sys/types.h>

#include "platform/cqtspeechengine.h"
#include "testenvironment.h"
#include "ui/creation/sub/ctextreader.h"

// Says nothing aloud: records what it was asked and reports as an engine
// does, each report a turn of the event loop later: an utterance reports
// Speaking when said, Ready when stopped, cut short by the next or ended by
// the test.
class RecordingSpeech : public CSpeechEngine
{
public:
    explicit RecordingSpeech(QObject *parent = nullptr)
        : CSpeechEngine(parent)
    {
    }
    QTextToSpeech::State state() const override { return m_state; }
    void say(const QString &text) override
    {
        said.append(text);
        endUtterance();
        m_live = true;
        later(QTextToSpeech::Speaking);
    }
    void stop() override
    {
        ++stops;
        endUtterance();
    }
    void setRate(double rate) override { m_rate = rate; }
    double rate() const override { return m_rate; }
    void setVolume(double volume) override { m_volume = volume; }
    double volume() const override { return m_volume; }
    QString voiceName() const override { return QStringLiteral("recording"); }

    // The utterance said last comes to its end.
    void finishUtterance() { endUtterance(); }
    // The speech service went away.
    void fail() { later(QTextToSpeech::BackendError); }

    QStringList said;
    int stops = 0;

private:
    void endUtterance()
    {
        if (m_live)
            later(QTextToSpeech::Ready);
        m_live = false;
    }
    void later(QTextToSpeech::State state)
    {
        QMetaObject::invokeMethod(
            this,
            [this, state] {
                if (m_state == QTextToSpeech::BackendError)
                    return;
                m_state = state;
                emit stateChanged(state);
            },
            Qt::QueuedConnection);
    }

    QTextToSpeech::State m_state = QTextToSpeech::Ready;
    bool m_live = false;
    double m_rate = 0.0;
    double m_volume = 0.7;
};

class SpeechSession
{
public:
    // Before the suite's first reader is made.
    void start()
    {
        m_runtime = TestEnvironment::instance().userDataRoot() + QStringLiteral("/runtime");
        m_real = canSpeak();
        if (!m_real) {
            qInfo().noquote() << "reading through a recording engine:" << m_why;
            CSpeechEngine::setFactory([](QObject *parent) { return new RecordingSpeech(parent); });
        }
    }

    // After the suite's last reader is gone.
    void finish()
    {
        CSpeechEngine::setFactory(nullptr);
        QFile pidFile(m_runtime + QStringLiteral("/speech-dispatcher/pid/speech-dispatcher.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return;
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toInt());
        if (pid <= 0 || ::kill(pid, SIGTERM) != 0)
            return;
        // Without a sound server it takes no notice of SIGTERM.
        if (!QTest::qWaitFor([pid] { return ::kill(pid, 0) != 0; }, 10000))
            ::kill(pid, SIGKILL);
    }

    bool real() const { return m_real; }

    // The engine's readers speak through for the rest of the suite: none at
    // all, or the recording one whatever the system offers.
    static void useNoEngine()
    {
        CSpeechEngine::setFactory([](QObject *parent) {
            return new CQtSpeechEngine(QStringLiteral("no-such-engine"), parent);
        });
    }
    void useDefault() const
    {
        if (m_real)
            CSpeechEngine::setFactory(nullptr);
        else
            CSpeechEngine::setFactory([](QObject *parent) { return new RecordingSpeech(parent); });
    }

    // The reader's present sentence comes to its end, and the engine has
    // begun the next or, after the last, the reader is Ready.
    static bool endSentence(CTextReader *reader)
    {
        const int sentence = reader->sentenceIndex();
        if (auto *recording = dynamic_cast<RecordingSpeech *>(reader->engine()))
            recording->finishUtterance();
        return QTest::qWaitFor(
            [reader, sentence] {
                if (reader->state() != QTextToSpeech::Speaking)
                    return true;
                return reader->sentenceIndex() != sentence
                    && reader->engine()->state() == QTextToSpeech::Speaking;
            },
            30000);
    }

private:
    bool canSpeak()
    {
        if (!QTextToSpeech::availableEngines().contains(QStringLiteral("speechd")))
            return no(QStringLiteral("Qt has no speech-dispatcher plug-in"));
        if (QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty())
            return no(QStringLiteral("speech-dispatcher is not installed"));
        const QString pulse = pulseServer();
        if (pulse.isEmpty())
            return no(QStringLiteral("no sound server, and speech-dispatcher never ends an utterance without one"));
        // Our own runtime folder; the sound server stays the session's.
        qputenv("PULSE_SERVER", pulse.toLocal8Bit());
        QDir().mkpath(m_runtime);
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", m_runtime.toLocal8Bit());
        CQtSpeechEngine probe(QString(), nullptr);
        if (!QTest::qWaitFor([&probe] { return probe.isStarted(); }, 60000)
            || probe.state() == QTextToSpeech::BackendError)
            return no(QStringLiteral("speech-dispatcher does not answer"));
        return true;
    }

    static QString pulseServer()
    {
        const QString named = qEnvironmentVariable("PULSE_SERVER");
        if (!named.isEmpty())
            return named;
        const QString socket = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native");
        return QFile::exists(socket) ? QStringLiteral("unix:") + socket : QString();
    }

    bool no(const QString &why)
    {
        m_why = why;
        return false;
    }

    QString m_runtime;
    bool m_real = false;
    QString m_why;
};

#endif
