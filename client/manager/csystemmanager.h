#ifndef CSYSTEMMANAGER_H
#define CSYSTEMMANAGER_H

#include <QByteArray>
#include <QObject>

#include "common/jobtypes.h"
#include "common/records.h"

class COrvaneDb;
class COrvaneHttp;
class CPublicManager;

// The data every author shares and the service versions (categories,
// sensitive words, name lists, levels), the system job types 2002 to 2009,
// the statistics upload, the update offer and the network probe.
class CSystemManager : public QObject
{
    Q_OBJECT
public:
    static CSystemManager *getInstance();

    // Empties the update download folder; called at start.
    void clearUpdateData();
    // Compares the stored versions with the service's; returns 200.
    int checkSystemData(TS_SynchronizaTion_SynData &local);
    // Runs a queued row of job types 2002 to 2009; the row belongs to the
    // caller.
    JobRun execSystemJob(const T_JobData &row);
    // The reply of job types 2002 to 2009.
    void asynBack(int jobType, const QByteArray &reply);

public slots:
    // One network probe.
    void onCheckNetWorkTimeOut();

private:
    CSystemManager();

    COrvaneHttp *m_http = nullptr;
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
};

#endif
