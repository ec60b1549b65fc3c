#ifndef CORVANEDB_H
#define CORVANEDB_H

#include <QMap>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "common/records.h"

class CSensitiveWordFilter;
class QJsonObject;
class QSqlQuery;
struct T_Http_S;
struct T_ClientStatistics;
struct T_CreationConf;
struct T_Level;
struct T_Statistics7Days;
struct T_SysExtraData;
struct T_SystemConf;
struct T_UserConf;
struct T_WritingLock;
struct TS_AuthorCount_UserData;
struct TS_Books_CateList;
struct TS_Books_GetCate;
struct TS_Im_AllLevels;
struct TS_Sensitive_Get;
struct TS_Sensitive_NameData;

// The local database: one SQLite file per operating-system user, created from
// the embedded schema ":/res/db/new.sql". The object owns the program's only
// connection and offers one member function per statement; the statements of
// each group of tables are defined, with their templates, in their own file
// corvanedb_<area>.cpp. Every statement function runs on the GUI thread,
// builds its text from a constant template filled by sqlFill, executes it on
// a fresh query through sqlExec and returns false when it failed.
class COrvaneDb : public QObject
{
    Q_OBJECT
public:
    static COrvaneDb *instance();

    // The client's own reply code and message for a failed database write.
    static constexpr int kDbErrorCode = 10001;

    // Opens the database, or creates it when it is missing or the reset
    // marker asks for a new one, then runs the upgrade script once.
    bool init();

    static QString databasePath();     // per-user data folder + "/data/db/wrt.db"
    static QString updateScriptPath(); // program folder + "/data/db/update.sql"
    static QString resetMarkerPath();  // program folder + "/data/db/isCoverDb.txt"
    // The backup folder: the setting "backup", else the documents' backup folder.
    static QString backupFolder();
    // Copies a database file into the backup folder as "yyyy-MM-dd-hh-mm-ss.db".
    static bool copyToBackup(const QString &path);

    // Executes one statement; a failure is logged with the statement and
    // stored as the last error.
    bool sqlExec(QSqlQuery &query, const QString &statement);
    // The same on a fresh query, for statements whose rows are not read.
    bool sqlExec(const QString &statement);
    const QString &lastError() const { return m_lastError; }
    // "数据库错误\n" followed by the last error.
    QString lastErrorMessage() const;
    // Puts the database-error code and message into a reply record.
    void lastErrorText(T_Http_S &reply) const;
    // The id of the row inserted last, read through the table; -1 when the
    // statement fails or the table has no rows.
    int lastInsertId(const QString &table);

    // Generic statements on one row; table and column names are the callers'
    // constants, never outside input.
    bool deleteByKey(const QString &table, const QString &keyColumn, int key);
    bool updateTextByKey(const QString &table, const QString &keyColumn, int key,
                         const QString &column, const QString &text);
    bool updateIntByKey(const QString &table, const QString &keyColumn, int key,
                        const QString &column, int value);
    // Replaces the target's value of the key by the source's, when the source has it.
    static void copyJsonKey(const QJsonObject &source, QJsonObject &target, const QString &key);

    // Statement functions of the tables follow, one block per area.

    // ---- The author, per-user settings, system data and statistics
    // (corvanedb_user.cpp, corvanedb_settings.cpp, corvanedb_system.cpp,
    // corvanedb_statistics.cpp).

    // Executes a statement that carries a secret (the stored token, the lock
    // password's digest); a failure is logged with shownStatement, which
    // holds a mask in its place.
    bool sqlExecHidden(const QString &statement, const QString &shownStatement);

    // The author's tb_user row and settings rows; false when the row is
    // missing. Settings blocks without a row start from their defaults.
    bool getUserData(int uid, TS_Author_Info *author, T_UserConf *conf);
    bool addUser(TS_Author_Info *author, T_UserConf *conf);
    bool seedUserConf(TS_Author_Info *author, T_UserConf *conf);
    bool updateUser(TS_Author_Info *author);
    bool updateToken(int uid, const QString &token);
    bool saveUserConf(T_UserConf *conf);
    bool updateCreationConf(T_CreationConf *conf, int uid);
    bool updateSystemConf(T_SystemConf *conf, int uid);
    bool updateLock(int uid, T_WritingLock *lock);

    // The tb_sys row: the user to restore, the data versions and, when
    // asked for, the update values and first-run flags.
    bool getSysData(TS_Author_Info &author, TS_SynchronizaTion_SynData &sysData, T_SysExtraData *extra = nullptr);
    bool setLastLogin(int uid);
    bool clearLastLogin();

    // Category tree, name lists, sensitive words and levels. A replacement
    // writes its version only when every row went in, so that a later start
    // fetches a tree or table that was stored in part again.
    bool getCateList(TS_Books_GetCate *list);
    bool replaceCateList(TS_Books_GetCate *list);
    bool insertCateTree(const TS_Books_CateList &tree);
    void getPeopleNames(int type, QStringList &names);
    bool getAllPeopleNames(TS_Sensitive_NameData *data);
    bool replacePeopleNames(TS_Sensitive_NameData *data);
    bool getSensitiveWords(int uid, CSensitiveWordFilter *filter);
    bool updateSensitiveWords(int uid, TS_Sensitive_Get *words);
    // New entries are owned by the map.
    bool getLevels(QMap<int, T_Level *> &levels);
    bool replaceLevels(TS_Im_AllLevels *levels);
    bool insertLevel(const QJsonObject &level);

    // Writing statistics and client counters, one row per user and day.
    bool ensureTodayStatistics(int uid, const QString &date);
    bool getTodayStatistics(int uid, T_Statistics &statistics);
    bool updateUserStatistics(int uid, T_Statistics &statistics, StatisticsType type);
    bool saveStatistics(int uid, TS_AuthorCount_UserData *history);
    void getStatisticsSummary(int uid, T_Statistics7Days &summary);
    bool ensureClientStatistics(int uid, const QString &date);
    bool getClientStatistics(int uid, T_ClientStatistics &statistics);

    // ---- end of the author, settings, system and statistics block

private:
    explicit COrvaneDb(QObject *parent = nullptr);

    void applyResetMarker(const QString &path);
    bool openExisting(const QString &path);
    bool createDb(const QString &path);
    bool updateDb(const QString &path);
    void discardDb(const QString &path);
    // Runs the statements of a script; false when any of them failed.
    bool runScript(const QString &script);

    QString m_lastError;
    QSqlDatabase m_db;
};

#endif
