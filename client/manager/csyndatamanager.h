#ifndef CSYNDATAMANAGER_H
#define CSYNDATAMANAGER_H

#include <QByteArray>
#include <QObject>

class CBookJobManager;
class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
class CUiManager;
class CUserJobManager;

// The replay of the service's change list into the local store, one change
// at a time.
class CSynDataManager : public QObject
{
    Q_OBJECT
public:
    static CSynDataManager *getInstance();

    // Sends the change-list request (job type 3010, no continue flag, no
    // replay flag).
    void requestSynData();
    // The reply of the change-list request.
    void onGetSynData(const QByteArray &body);
    // Moves the replay on to the next change.
    void execNext();

private:
    CSynDataManager();

    COrvaneHttp *m_http = nullptr;
    CPublicManager *m_store = nullptr;
    CBookJobManager *m_bookJobs = nullptr;
    CUserJobManager *m_userJobs = nullptr;
    CUiManager *m_ui = nullptr;
    COrvaneDb *m_db = nullptr;
};

#endif
