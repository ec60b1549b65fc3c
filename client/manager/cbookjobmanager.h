#ifndef CBOOKJOBMANAGER_H
#define CBOOKJOBMANAGER_H

#include <QByteArray>
#include <QObject>

#include "common/jobtypes.h"
#include "common/records.h"

class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
class CUiManager;

// The job manager of books, volumes, chapters and outline entries: their
// local operations, the runner's step for their rows and their replies.
class CBookJobManager : public QObject
{
    Q_OBJECT
public:
    static CBookJobManager *instance();

    // The signed-in author's books into the store's shelf and recycle bin;
    // the database's result.
    bool loadBooks();
    // Runs a queued row of job types 1002 to 1035; the row belongs to the
    // caller and is only read.
    JobRun execUserJob(const T_JobData &row);
    // The reply of job types 1002 to 1035; localBookId is the echoed
    // header's local book id.
    void asynBack(int jobType, int localBookId, const QByteArray &body);

private:
    CBookJobManager();

    COrvaneHttp *m_http = nullptr;
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    CUiManager *m_ui = nullptr;
};

#endif
