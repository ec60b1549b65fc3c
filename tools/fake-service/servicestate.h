#ifndef SERVICESTATE_H
#define SERVICESTATE_H

#include <QJsonObject>
#include <QJsonValue>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>

#include "fakerequest.h"
#include "servicecall.h"

// A switch that changes how the service answers one path ("*": every path).
struct ServiceFault
{
    enum class Kind {
        None,
        Stall,       // accept and never answer
        Trickle,     // headers, then a byte a second
        Malformed,   // a body that is not JSON
        Code,        // an envelope with the code, nothing applied
        CodeOnce,    // the code for the next `remaining` requests, then normal
        LostReply,   // apply the request, then close without an answer
    };
    Kind kind = Kind::None;
    int code = 0;
    int remaining = 0;
};

// Everything the local writing service knows, kept in one SQLite file: the
// accounts and their tokens, each author's books, volumes, chapters with their
// history, outline entries, memos and statistics, the system data, the change
// lists, the update offer and the fault switches. One instance is used from
// one thread only; every operation runs in one transaction.
class ServiceState
{
public:
    explicit ServiceState(const QString &path);
    ~ServiceState();
    ServiceState(const ServiceState &) = delete;
    ServiceState &operator=(const ServiceState &) = delete;

    bool isOpen() const;
    QString lastError() const;

    // Lines of the service's log (sign-in codes travel here instead of SMS).
    void setLog(const std::function<void(const QString &)> &log);

    // The answer to one operation request; baseUrl is where the service is
    // reached, for the addresses it hands out.
    ServiceAnswer answer(const FakeRequest &request, const QString &baseUrl);
    // A stored picture by its served path; empty when there is none.
    QByteArray picture(const QString &path, QByteArray *contentType);

    // --- Administration, the subcommands and the tests ---
    QString setting(const QString &key) const;
    void setSetting(const QString &key, const QString &value);
    // The digest rounds of passwords set from now on: the setting
    // "password_rounds" when it is a valid count, else the client's own.
    int passwordRounds() const;
    // A new account; its id, or 0 when the phone is taken or not valid.
    qint64 createAccount(const QString &phone, const QString &password, const QString &authorName);
    // A book of two volumes and a few chapters for the account; its id.
    qint64 createDemoBook(qint64 uid);
    // Marks the newest pending WeChat poll (or the one of the nonce) as
    // scanned by the author; uid 0 makes a new author without a phone.
    ServiceAnswer scan(qint64 uid, const QString &nonce);
    // Changes an object as another device would and appends the matching
    // item to the author's change list. kind is book, chapter, volume,
    // outline or memo; fields are the keys of the object's operations.
    ServiceAnswer edit(qint64 uid, const QString &kind, qint64 id, const QJsonObject &fields);
    // The offer for clients of that "os" (by default "windows", the type a
    // client's new database holds and sends) and "channel" (empty: any).
    void setUpdateOffer(const QJsonObject &offer);
    static QString defaultUpdateOs() { return QStringLiteral("windows"); }
    // Serves bytes at a path below "/files/" (an update package and its
    // signature, say).
    void storeFile(const QString &path, const QByteArray &contentType, const QByteArray &bytes);
    void expireTokens(qint64 uid);
    // What the service holds for an author (uid 0: for every author), one
    // line per object, indented by level: books, their volumes with their
    // chapters, their outline entries, then the author's memos.
    QStringList describe(qint64 uid) const;

    void setFault(const QString &path, const ServiceFault &fault);
    void clearFaults();
    // The switch for the path, counting down a CodeOnce switch.
    ServiceFault takeFault(const QString &path);

private:
    friend class ServiceCallContext;
    struct Route;
    static const Route *routeOf(const QString &path);

    // Operations (one per path), grouped by area.
    QJsonValue authNumber(ServiceCall &call);
    QJsonValue sendCode(ServiceCall &call);
    QJsonValue registerAccount(ServiceCall &call);
    QJsonValue login(ServiceCall &call);
    QJsonValue forgetPassword(ServiceCall &call);
    QJsonValue authorInfo(ServiceCall &call);
    QJsonValue updateAuthor(ServiceCall &call);
    QJsonValue changePassword(ServiceCall &call);
    QJsonValue saveStatistics(ServiceCall &call);
    QJsonValue statistics(ServiceCall &call);
    QJsonValue wxCodeLogin(ServiceCall &call);
    QJsonValue pollingWx(ServiceCall &call);
    QJsonValue wxBindPhone(ServiceCall &call);
    QJsonValue uploadPicture(ServiceCall &call);
    QJsonValue htmlRed(ServiceCall &call);
    QJsonValue correctionSets(ServiceCall &call);

    QJsonValue addBook(ServiceCall &call);
    QJsonValue bookInfo(ServiceCall &call);
    QJsonValue recycleBook(ServiceCall &call);
    QJsonValue deleteBook(ServiceCall &call);
    QJsonValue categories(ServiceCall &call);
    QJsonValue editBook(ServiceCall &call);
    QJsonValue volumeList(ServiceCall &call);
    QJsonValue addVolume(ServiceCall &call);
    QJsonValue editVolume(ServiceCall &call);
    QJsonValue recycleVolume(ServiceCall &call);
    QJsonValue moveVolume(ServiceCall &call);

    QJsonValue addChapter(ServiceCall &call);
    QJsonValue batchCreateChapters(ServiceCall &call);
    QJsonValue recycleChapter(ServiceCall &call);
    QJsonValue deleteChapter(ServiceCall &call);
    QJsonValue chapterInfo(ServiceCall &call);
    QJsonValue chapterList(ServiceCall &call);
    QJsonValue chapterContent(ServiceCall &call);
    QJsonValue chaptersByIds(ServiceCall &call);
    QJsonValue editChapter(ServiceCall &call);
    QJsonValue moveChapter(ServiceCall &call);
    QJsonValue moveChapterList(ServiceCall &call);
    QJsonValue storeChapterVersion(ServiceCall &call);
    QJsonValue chapterVersions(ServiceCall &call);

    QJsonValue addMemo(ServiceCall &call);
    QJsonValue deleteMemo(ServiceCall &call);
    QJsonValue editMemo(ServiceCall &call);
    QJsonValue memoDetail(ServiceCall &call);
    QJsonValue addOutline(ServiceCall &call);
    QJsonValue editOutline(ServiceCall &call);
    QJsonValue deleteOutline(ServiceCall &call);
    QJsonValue moveOutline(ServiceCall &call);
    QJsonValue outlineDetail(ServiceCall &call);
    QJsonValue outlineList(ServiceCall &call);
    QJsonValue editSensitive(ServiceCall &call);
    QJsonValue sensitiveWords(ServiceCall &call);
    QJsonValue nameData(ServiceCall &call);
    QJsonValue levels(ServiceCall &call);
    QJsonValue systemVersions(ServiceCall &call);
    QJsonValue changeList(ServiceCall &call);
    QJsonValue acknowledgeChanges(ServiceCall &call);
    QJsonValue appVersion(ServiceCall &call);

    // Shared pieces.
    // How one kind of object of a book is put in a new order.
    struct Reorder
    {
        const char *selectIds;    // the book's ids in their order, in the given column
        int idColumn;
        const char *saveOrder;    // order number, id
        const char *fromKey;
        const char *toKey;
        const char *what;
    };
    // Each move of "move_order" puts one object where the target stands.
    QJsonValue reorder(ServiceCall &call, const Reorder &kind);
    // The work's content as the answer, or the error it ended with; its
    // changes are kept only when it ends without one.
    ServiceAnswer inTransaction(const std::function<QJsonValue()> &work);
    void createSchema();
    void seedSystemData();
    qint64 authorOfToken(const QString &token);
    QString issueToken(qint64 uid);
    void checkSmsCode(const QString &phone, const QString &code);
    QJsonObject chapterObject(const QVariantList &row) const;
    QJsonObject bookObject(qint64 uid, qint64 bookId);
    // The author's own objects; any other ends the operation with 404.
    void ownBook(qint64 uid, qint64 bookId);
    void ownVolume(qint64 uid, qint64 bookId, qint64 volumeId);
    QVariantList ownChapter(qint64 uid, qint64 bookId, qint64 chapterId);
    void renumberChapters(const QList<qint64> &ordered);
    QList<qint64> chapterOrder(qint64 bookId);
    void appendChange(qint64 uid, qint64 bookId, qint64 objectId, int changeType, const QJsonObject &extra);
    void log(const QString &line) const;

    // Statement helpers: bound values only, so no value changes a statement.
    QList<QVariantList> select(const QString &statement, const QVariantList &values = {}) const;
    QVariantList selectOne(const QString &statement, const QVariantList &values = {}) const;
    // Runs a statement; for an INSERT, the id of the new row.
    qint64 exec(const QString &statement, const QVariantList &values = {});

    QString m_connection;
    QString m_error;
    std::function<void(const QString &)> m_log;
};

#endif
