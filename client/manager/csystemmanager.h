#ifndef CSYSTEMMANAGER_H
#define CSYSTEMMANAGER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include "common/jobtypes.h"
#include "common/records.h"

class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
class QHostInfo;
class QTimer;
struct T_Level;
struct TC_AuthorCount_SaveData;
struct TC_AuthorCount_UserData;
struct TC_Sensitive_Edit;
struct TC_Sensitive_Get;
struct TC_UpdateOnline;

// The data every author shares and the service versions (categories,
// sensitive words, name lists, levels), the system job types 2002 to 2009,
// the statistics upload, the update offer, the name generator and the
// network probe.
class CSystemManager : public QObject
{
    Q_OBJECT
public:
    // What the network probe last found.
    enum NetworkState { NetworkUnknown = 0, NetworkUnreachable = 1, NetworkReachable = 2 };

    static CSystemManager *getInstance();

    // Empties the update download folder; called at start.
    void clearUpdateData();
    // Fetches what the service holds in a newer version and loads the rest
    // from the database; returns 200.
    int checkSystemData(TS_SynchronizaTion_SynData &local);
    // The stored category trees into the store, sized by the stored counts.
    void loadLocalCategories();
    // Runs a queued row of job types 2002 to 2009; the row belongs to the
    // caller.
    JobRun execSystemJob(const T_JobData &row);
    // The reply of job types 2002 to 2009.
    void asynBack(int jobType, const QByteArray &reply);
    void asynBackUpdateOnline(const QByteArray &reply);
    void asynBackAllLevelData(const QByteArray &reply);
    void asynBackAuthorStatistics(const QByteArray &reply);

    // Type 0 the writing counters, 1 and 2 the outline and memo counters; a
    // batch with nothing to count sends nothing.
    void uploadStatistics(TC_AuthorCount_SaveData &request, int type);
    void requestAuthorStatistics(TC_AuthorCount_UserData &request);
    // The update check as the stored system row describes this client.
    TC_UpdateOnline updateCheckRequest() const;
    // Sends nothing once an update has been offered in this run.
    void checkUpdateOnline(TC_UpdateOnline &request);
    bool updateOffered() const { return m_updateOffered; }

    // The author's own list: the filter, the database, one queued row, and
    // the upload at once.
    void saveCustomSensitiveWords(TC_Sensitive_Edit &request);
    void requestSensitiveWords(TC_Sensitive_Get &request);

    // Draws count names from the name lists of the types, every name of all
    // of them equally likely, and joins each with its second part or the
    // fixed part by joinMode: 0 part first, 1 name "·" part, else name first.
    void createRandomNames(QStringList &out, int count, const QList<int> &types, const QString &fixedPart,
                           const QStringList *secondParts, int joinMode);

    // Empty for a level the table does not hold; fields 1 to 5 are the
    // level's pictures.
    QString getLevelName(int levelId) const;
    QString getLevelField(int levelId, int n) const;

    NetworkState networkState() const { return m_networkState; }

public slots:
    // One network probe.
    void onCheckNetWorkTimeOut();
    void onLookupHost(const QHostInfo &info);

private:
    CSystemManager();

    void asynBackCategories(const QByteArray &reply);
    void asynBackSensitiveWords(const QByteArray &reply);
    void asynBackNameLists(const QByteArray &reply);
    JobRun sendOwnWordsRow(const T_JobData &row);
    JobRun sendStatisticsRow(const T_JobData &row);
    void loadLevels();
    void clearLevelTable();
    const QStringList &cachedNames(int type);
    QString composeName(int index, const QString &name, const QString &fixedPart, const QStringList *secondParts,
                        int joinMode) const;

    COrvaneHttp *m_http = nullptr;
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    bool m_updateOffered = false;
    QMap<int, T_Level *> m_levels;  // owned
    QTimer *m_probeTimer = nullptr;
    NetworkState m_networkState = NetworkUnknown;
    QRandomGenerator m_random;
};

#endif
