/*
 * Implements the subcommands, each following one path: parse the options, check them, open the
 * state file, act on it and print the result. Only serveCommand stays running; the others change
 * or read the state file and return, and a running service picks up what they stored. The refusal
 * switch shows this: faultCommand writes a deadline into the state, and the timer in serveCommand
 * reads it and closes or reopens the port. Checks report through fail, whose 1 is returned
 * directly as the exit code.
 */
#include "servicecommands.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiMap>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <csignal>
#include <cstdio>

#include "common/lockpassword.h"
#include "servicestate.h"
#include "statefulwritingservice.h"

namespace {
const char *const kDemoPhone = "13800000000";
constexpr int kDemoPasswordLength = 12;
// Also the longest a stop signal or a changed refusal deadline normally waits before it is
// noticed.
constexpr int kWatchIntervalMs = 100;
// Setting that holds the end of a refusal as milliseconds since the epoch, in text. An empty or
// missing value reads as 0, which lies in the past and so means not refusing.
const QString kRefuseUntil = QStringLiteral("refuse_until_ms");

std::atomic<bool> g_stopRequested{false};

// Only sets the flag, because Qt calls are not allowed inside a signal handler; the timer in
// serveCommand sees it and quits from the event loop.
void requestStop(int)
{
    g_stopRequested = true;
}

// Flushes after each line, since output to a pipe is otherwise buffered and a script waiting for
// the "listening" line would not see it.
void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

int fail(const QString &message)
{
    std::fprintf(stderr, "quillory-service: %s\n", message.toUtf8().constData());
    return 1;
}

// "--name value" pairs and bare flags; a name may repeat.
struct Options
{
    // For a repeated name value() gives the one inserted last, so the last "--state" on the
    // command line counts; values() gives them all, newest first.
    QMultiMap<QString, QString> values;
    QStringList flags;
    QString error;

    // A missing option and one given as empty text both come back empty; has() tells them apart.
    QString value(const QString &name) const { return values.value(name); }
    bool has(const QString &name) const { return values.contains(name) || flags.contains(name); }
};

// Names in flagNames stand alone; every other "--name" takes the next argument as its value, even
// one that itself starts with "--". Callers must test error before they use the values.
Options parse(const QStringList &arguments, const QStringList &flagNames)
{
    Options options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString argument = arguments.at(i);
        if (!argument.startsWith(QLatin1String("--"))) {
            options.error = QStringLiteral("unexpected argument: %1").arg(argument);
            return options;
        }
        const QString name = argument.mid(2);
        if (flagNames.contains(name)) {
            options.flags.append(name);
            continue;
        }
        if (i + 1 >= arguments.size()) {
            options.error = QStringLiteral("%1 needs a value").arg(argument);
            return options;
        }
        // Steps over the value as well: for "--state a.db --demo" the index goes from 0 to 1 here,
        // and the loop continues at 2 with "--demo".
        options.values.insert(name, arguments.at(++i));
    }
    if (options.value(QStringLiteral("state")).isEmpty())
        options.error = QStringLiteral("--state FILE is needed");
    return options;
}

// Gives false for a missing option too, as empty text is no number. The out parameter is then 0,
// so callers that accept 0 must look at the result and not at the number.
bool readNumber(const Options &options, const QString &name, qint64 &out)
{
    bool ok = false;
    out = options.value(name).toLongLong(&ok);
    return ok;
}

QString randomPassword()
{
    // Leaves out l, o, I, O, 0 and 1, which are easily confused when the password is copied by
    // hand.
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString password;
    // The array's size counts the closing zero byte: 57 less 1 is 56, and bounded(56) gives the
    // indexes 0 to 55, so that byte is never drawn.
    for (int i = 0; i < kDemoPasswordLength; ++i)
        password.append(QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof(kAlphabet)) - 1)]));
    return password;
}

// Opens and closes the port as the "refuse" fault switch of the state asks.
void followRefusal(StatefulWritingService &service)
{
    qint64 until = 0;
    // Read afresh on each tick because another process may have written it. withState waits for
    // the work to finish, so the local variable can be captured by reference.
    service.withState([&until](ServiceState &state) { until = state.setting(kRefuseUntil).toLongLong(); });
    const bool refusing = until > QDateTime::currentMSecsSinceEpoch();
    // Acts only when the port's condition differs from the wanted one, so each change is reported
    // once. If reopening fails, nothing is printed and the next tick tries again.
    if (refusing && service.isListening()) {
        service.refuseConnections();
        say(QStringLiteral("refusing connections"));
    } else if (!refusing && !service.isListening() && service.listenAgain()) {
        say(QStringLiteral("listening again on %1").arg(service.baseUrl()));
    }
}

// "STATE.serving" says which process serves the state on which port, so that
// a script finding the port taken can tell this service from another
// program. Removed when the service ends; a killed one leaves it behind with
// a process id that no longer runs.
class ServingNote
{
public:
    ServingNote(const QString &state, int port)
        : m_path(state + QStringLiteral(".serving"))
    {
        // QSaveFile puts the note in place only on commit, so a reader never finds it half
        // written. A note that cannot be written does not stop the service.
        QSaveFile note(m_path);
        if (!note.open(QIODevice::WriteOnly))
            return;
        note.write(QStringLiteral("pid %1\nport %2\n").arg(QCoreApplication::applicationPid()).arg(port).toUtf8());
        note.commit();
    }
    ~ServingNote() { QFile::remove(m_path); }
    ServingNote(const ServingNote &) = delete;
    ServingNote &operator=(const ServingNote &) = delete;

private:
    QString m_path;
};

// Maps the words of --kind to fault kinds. "refuse" is not among them: it concerns the whole port
// and is kept as a setting, which faultCommand handles before it searches this table.
const struct
{
    const char *name;
    ServiceFault::Kind kind;
} kFaultKinds[] = {
    {"none", ServiceFault::Kind::None},          {"stall", ServiceFault::Kind::Stall},
    {"trickle", ServiceFault::Kind::Trickle},    {"malformed", ServiceFault::Kind::Malformed},
    {"code", ServiceFault::Kind::Code},          {"once", ServiceFault::Kind::CodeOnce},
    {"lost", ServiceFault::Kind::LostReply},
};
}

int serveCommand(const QStringList &arguments)
{
    const Options options = parse(arguments, {});
    if (!options.error.isEmpty())
        return fail(options.error);
    // The default applies only when --listen is absent. The value must be a numeric address: a
    // host name does not parse as one and is turned down by the loopback check.
    const QString host = options.values.value(QStringLiteral("listen"), QStringLiteral("127.0.0.1"));
    // Accounts and texts of authors are served: never beyond this machine.
    if (!QHostAddress(host).isLoopback())
        return fail(QStringLiteral("--listen takes a loopback address only, not %1").arg(host));
    // Stays 0 when --port is absent, which lets the system choose a free port. The range is
    // checked on the 64-bit number, before it is narrowed to int.
    qint64 port = 0;
    if (options.has(QStringLiteral("port")) && (!readNumber(options, QStringLiteral("port"), port) || port < 0
                                                || port > 65535))
        return fail(QStringLiteral("--port takes a number from 0 to 65535"));

    StatefulWritingService service(options.value(QStringLiteral("state")), host, int(port));
    if (!service.isStateOpen())
        return fail(QStringLiteral("cannot open the state file %1").arg(options.value(QStringLiteral("state"))));
    if (!service.isListening())
        return fail(QStringLiteral("cannot listen on %1:%2").arg(host).arg(port));
    service.setLogReceiver(say);
    say(QStringLiteral("quillory-service listening on %1").arg(service.baseUrl()));
    // Made only once the port is known to be open, so a second start that fails on a taken port
    // leaves the first one's note alone. The port comes from the base URL because the requested
    // one may be 0. Declared after the service, the note is removed before the service is torn
    // down.
    const ServingNote note(options.value(QStringLiteral("state")), QUrl(service.baseUrl()).port());

    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    QTimer watch;
    // The timer is declared after the service and so destroyed before it, which keeps the captured
    // reference valid.
    QObject::connect(&watch, &QTimer::timeout, [&service] {
        if (g_stopRequested)
            QCoreApplication::quit();
        else
            followRefusal(service);
    });
    watch.start(kWatchIntervalMs);
    return QCoreApplication::exec();
}

namespace {
// A file, not the command line, so that the secrets stay out of the
// process list.
QString storeCorrectionSets(ServiceState &state, const QString &path)
{
    // Returns empty text on success and the message to show otherwise.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(path);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray())
        return QStringLiteral("--correction-sets takes a file holding a JSON array of {id, key, secret}");
    // Checks every set before anything is stored, so one bad entry leaves the earlier setting as
    // it was. An entry that is not an object yields no fields and fails the same test.
    for (const QJsonValue &set : document.array()) {
        const QJsonObject fields = set.toObject();
        for (const char *name : {"id", "key", "secret"}) {
            if (!fields.value(QLatin1String(name)).isString())
                return QStringLiteral("every correction set needs the texts id, key and secret");
        }
    }
    state.setSetting(QStringLiteral("correction_sets"),
                     QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
    return QString();
}
}

int initCommand(const QStringList &arguments)
{
    const Options options = parse(arguments, {QStringLiteral("demo")});
    if (!options.error.isEmpty())
        return fail(options.error);
    ServiceState state(options.value(QStringLiteral("state")));
    if (!state.isOpen())
        return fail(QStringLiteral("cannot open the state file: %1").arg(state.lastError()));
    if (options.has(QStringLiteral("picture-key"))) {
        // The length is counted in UTF-8 bytes: 16 letters of which one is accented make 17 bytes
        // and are refused.
        const QByteArray key = options.value(QStringLiteral("picture-key")).toUtf8();
        if (key.size() != 16)
            return fail(QStringLiteral("--picture-key takes 16 ASCII characters"));
        state.setSetting(QStringLiteral("picture_code_key"), QString::fromUtf8(key));
    }
    if (options.has(QStringLiteral("password-rounds"))) {
        const int rounds = options.value(QStringLiteral("password-rounds")).toInt();
        if (rounds < kLockPasswordMinIterations || rounds > kLockPasswordMaxIterations)
            return fail(QStringLiteral("--password-rounds takes %1 to %2")
                            .arg(kLockPasswordMinIterations).arg(kLockPasswordMaxIterations));
        state.setSetting(QStringLiteral("password_rounds"), QString::number(rounds));
    }
    if (options.has(QStringLiteral("correction-sets"))) {
        const QString error = storeCorrectionSets(state, options.value(QStringLiteral("correction-sets")));
        if (!error.isEmpty())
            return fail(error);
    }
    // Shows the key now in the state, whether or not this call set it.
    say(QStringLiteral("picture-code key: %1").arg(state.setting(QStringLiteral("picture_code_key"))));
    if (!options.has(QStringLiteral("demo")))
        return 0;
    const QString password = randomPassword();
    // The phone number is fixed, so a second "--demo" on the same state gets no new uid and ends
    // here. The password is printed only after this succeeds, as one for an account that was not
    // made would mislead.
    const qint64 uid = state.createAccount(QString::fromLatin1(kDemoPhone), password, QStringLiteral("示例作者"));
    if (uid <= 0)
        return fail(QStringLiteral("the demo account exists already; its password was shown when it was made"));
    state.createDemoBook(uid);
    say(QStringLiteral("demo phone: %1").arg(QString::fromLatin1(kDemoPhone)));
    say(QStringLiteral("demo password: %1").arg(password));
    say(QStringLiteral("demo uid: %1").arg(uid));
    return 0;
}

int scanCommand(const QStringList &arguments)
{
    const Options options = parse(arguments, {});
    qint64 uid = 0;
    // Number 0 is a valid choice here, so a missing --uid is recognised by the failed read. A
    // parse error is left to the next check, which has the more exact message.
    if (options.error.isEmpty() && !readNumber(options, QStringLiteral("uid"), uid))
        return fail(QStringLiteral("--uid N is needed"));
    if (!options.error.isEmpty())
        return fail(options.error);
    ServiceState state(options.value(QStringLiteral("state")));
    const ServiceAnswer answer = state.scan(uid, options.value(QStringLiteral("nonce")));
    if (answer.code != ServiceCode::Ok)
        return fail(answer.msg);
    say(QStringLiteral("scanned by author %1").arg(answer.content.toObject().value(QStringLiteral("uid")).toInt()));
    return 0;
}

int editCommand(const QStringList &arguments)
{
    const Options options = parse(arguments, {});
    if (!options.error.isEmpty())
        return fail(options.error);
    qint64 uid = 0;
    qint64 id = 0;
    if (!readNumber(options, QStringLiteral("uid"), uid) || !readNumber(options, QStringLiteral("id"), id))
        return fail(QStringLiteral("--uid N and --id N are needed"));
    QJsonObject fields;
    // The values come newest first and insert replaces an equal name, so of "--set a=1 --set a=2"
    // the text 1 remains.
    for (const QString &assignment : options.values.values(QStringLiteral("set"))) {
        const int mark = assignment.indexOf(QLatin1Char('='));
        // Refuses both a missing "=" (-1) and an empty field name (0). Only the first "=" divides:
        // "title=a=b" sets title to "a=b", and "title=" sets it to empty text.
        if (mark <= 0)
            return fail(QStringLiteral("--set takes FIELD=TEXT, not %1").arg(assignment));
        fields.insert(assignment.left(mark), assignment.mid(mark + 1));
    }
    ServiceState state(options.value(QStringLiteral("state")));
    const ServiceAnswer answer = state.edit(uid, options.value(QStringLiteral("kind")), id, fields);
    if (answer.code != ServiceCode::Ok)
        return fail(answer.msg);
    say(answer.msg);
    return 0;
}

int showCommand(const QStringList &arguments)
{
    const Options options = parse(arguments, {});
    if (!options.error.isEmpty())
        return fail(options.error);
    qint64 uid = 0;
    // Without --uid the number stays 0, which is passed on to mean no particular author; an
    // explicit 0 is therefore refused.
    if (options.has(QStringLiteral("uid")) && (!readNumber(options, QStringLiteral("uid"), uid) || uid <= 0))
        return fail(QStringLiteral("--uid takes an author's number"));
    // Only reads: a missing file is not made.
    if (!QFileInfo::exists(options.value(QStringLiteral("state"))))
        return fail(QStringLiteral("no state file %1").arg(options.value(QStringLiteral("state"))));
    ServiceState state(options.value(QStringLiteral("state")));
    if (!state.isOpen())
        return fail(QStringLiteral("cannot open the state file: %1").arg(state.lastError()));
    const QStringList lines = state.describe(uid);
    if (lines.isEmpty())
        return fail(uid ? QStringLiteral("no author %1").arg(uid) : QStringLiteral("the state holds no author"));
    for (const QString &line : lines)
        say(line);
    return 0;
}

int faultCommand(const QStringList &arguments)
{
    const Options options = parse(arguments, {QStringLiteral("clear")});
    if (!options.error.isEmpty())
        return fail(options.error);
    ServiceState state(options.value(QStringLiteral("state")));
    // Clears both places a fault can live: the per-path faults and the refusal deadline, which
    // clearFaults is not relied on to reset.
    if (options.has(QStringLiteral("clear"))) {
        state.clearFaults();
        state.setSetting(kRefuseUntil, QString());
        return 0;
    }
    const QString kind = options.value(QStringLiteral("kind"));
    if (kind == QLatin1String("refuse")) {
        qint64 ms = 0;
        if (!readNumber(options, QStringLiteral("ms"), ms) || ms <= 0)
            return fail(QStringLiteral("--kind refuse needs --ms N"));
        // Stores a point in time, not a duration, so the serving process can compare it with the
        // clock and the refusal ends by itself. With --ms 5000 at time 1000000 the value is
        // 1005000: a tick at 1004900 still refuses, one at 1005000 reopens.
        state.setSetting(kRefuseUntil, QString::number(QDateTime::currentMSecsSinceEpoch() + ms));
        return 0;
    }
    const QString path = options.value(QStringLiteral("path"));
    if (path.isEmpty())
        return fail(QStringLiteral("--path PATH is needed"));
    for (const auto &entry : kFaultKinds) {
        if (kind != QLatin1String(entry.name))
            continue;
        ServiceFault fault;
        fault.kind = entry.kind;
        qint64 number = 0;
        // The code is read for every kind and is 500 when absent or not a number.
        fault.code = readNumber(options, QStringLiteral("code"), number) ? int(number) : 500;
        // Without a count "once" fires once and a lost reply stays until cleared.
        const int defaultCount = fault.kind == ServiceFault::Kind::LostReply ? 0 : 1;
        fault.remaining = readNumber(options, QStringLiteral("count"), number) ? int(number) : defaultCount;
        state.setFault(path, fault);
        return 0;
    }
    return fail(QStringLiteral("unknown fault kind: %1").arg(kind));
}

// A package and its signature, when given, are served at the offered
// address and that address with ".sig" added to its path.
int offerCommand(const QStringList &arguments)
{
    const Options options = parse(arguments, {QStringLiteral("forced")});
    if (!options.error.isEmpty())
        return fail(options.error);
    qint64 versionCode = 0;
    if (!readNumber(options, QStringLiteral("version-code"), versionCode))
        return fail(QStringLiteral("--version-code N is needed"));
    const QUrl url(options.value(QStringLiteral("url")));
    QList<QPair<QString, QByteArray>> files;
    // Either file may be given alone. For an address with the path /files/app.zip the package is
    // kept under that path and the signature under /files/app.zip.sig.
    for (const auto &[option, suffix] : {qMakePair(QStringLiteral("package"), QString()),
                                          qMakePair(QStringLiteral("signature"), QStringLiteral(".sig"))}) {
        const QString path = options.value(option);
        if (path.isEmpty())
            continue;
        // Applies only when a file is given; an offer without files may point to any address.
        if (!url.path().startsWith(QLatin1String("/files/")))
            return fail(QStringLiteral("--%1 needs an --url whose path starts with /files/").arg(option));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(path));
        // Both files are read before the state is opened, so an unreadable one leaves the state
        // untouched.
        files.append({url.path() + suffix, file.readAll()});
    }
    ServiceState state(options.value(QStringLiteral("state")));
    // Stored before the offer is set, so that a running service does not announce an address whose
    // file is still missing.
    for (const auto &file : qAsConst(files))
        state.storeFile(file.first, QByteArrayLiteral("application/octet-stream"), file.second);
    state.setUpdateOffer(QJsonObject{
        {QStringLiteral("os"), options.values.value(QStringLiteral("os"), ServiceState::defaultUpdateOs())},
        {QStringLiteral("channel"), options.value(QStringLiteral("channel"))},
        {QStringLiteral("version_code"), versionCode},
        {QStringLiteral("name"), options.value(QStringLiteral("name"))},
        {QStringLiteral("url"), url.toString()},
        {QStringLiteral("update_log"), options.value(QStringLiteral("log"))},
        {QStringLiteral("forced"), options.has(QStringLiteral("forced"))},
    });
    return 0;
}
