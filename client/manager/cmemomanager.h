#ifndef CMEMOMANAGER_H
#define CMEMOMANAGER_H

#include <functional>

#include <QByteArray>
#include <QJsonObject>
#include <QObject>

#include "common/jobtypes.h"
#include "common/records.h"

class COrvaneDb;
class COrvaneHttp;
class CPublicManager;
struct T_Memo;
struct TC_Memo_Add;
struct TC_Memo_Del;
struct TC_Memo_Edit;

// The local side of the author's sticky-note memos: keeps the store's memo
// list in step with the database, queues every change as a job row and sends
// it at once when it can, turns queued memo rows back into requests for the
// runner and applies the memo replies.
class CMemoManager : public QObject
{
    Q_OBJECT
public:
    static CMemoManager *instance();

    // Rebuilds the store's memo list from the database; false without a
    // signed-in author.
    bool reloadMemos();

    // Every operation needs a signed-in author and returns false without
    // one. A request whose header carries the replay flag changes memory and
    // database only: no row, no request.
    bool memoAdd(TC_Memo_Add &request);
    bool memoDel(TC_Memo_Del &request);
    bool memoEdit(TC_Memo_Edit &request);  // the colour
    bool memoEditContent(TC_Memo_Edit &request);
    // The pin state, position, size and binding.
    bool memoEditLocation(TC_Memo_Edit &request);
    // The service's version of a memo; the header names it.
    bool memoDetail(T_Http_Custom &custom);

    // The runner's step for a queued memo row; the row belongs to the caller.
    JobRun syncMemo(const T_JobData &row);
    // The reply of a memo job type.
    void onMemoData(int jobType, const QByteArray &reply);
    // The memos bound to a chapter that is deleted for good lose the binding
    // and the pin, in memory and in the database.
    bool unbindChapter(int localBookId, int localChapterId);
    // Tells the memo list about a memo that changed from outside.
    void refreshMemoItem(int localMemoId, int jobType);

signals:
    // Around every removal from the store's memo list and every rebuild of
    // it, so that a view over the list announces exactly what the store did.
    void memoAboutToBeRemoved(int index);
    void memoRemoved(int index);
    void memosAboutToBeReset();
    void memosReset();

private:
    CMemoManager();

    int signedInAuthor() const;
    bool editColorOrContent(TC_Memo_Edit &request, int jobType);
    void removeFromStore(const TC_Memo_Del &request);
    void sendEditNow(TC_Memo_Edit &request);
    // A memo row's request, through the job manager's gate.
    static void sendRowNow(int jobId, const std::function<void()> &send);
    void takeMemoIds(T_Http_Custom &custom, const T_Memo *memo) const;
    JobRun sendAdd(const T_JobData &row, const T_Http_Custom &custom);
    JobRun sendDelete(const T_JobData &row, const T_Http_Custom &custom);
    JobRun sendEdit(const T_JobData &row, const T_Http_Custom &custom);
    JobRun sendDetail(const T_Http_Custom &custom);
    int boundBookId(const QJsonObject &edit) const;
    int boundChapterId(const QJsonObject &edit) const;
    void applyAddReply(const QByteArray &reply);
    void applyDetailReply(const QByteArray &reply);

    COrvaneDb *m_db = nullptr;
    COrvaneHttp *m_http = nullptr;
    CPublicManager *m_store = nullptr;
};

#endif
