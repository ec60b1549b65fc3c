#ifndef CUIMANAGER_H
#define CUIMANAGER_H

#include <QObject>
#include <QString>

#include "remote/apirecords_account.h"
#include "remote/apirecords_update.h"

class COrvaneDb;
class CPublicManager;
class CQssManager;
struct TS_Author_Info;

// The window manager: the one object through which the program creates,
// shows, switches and closes its top-level windows, shows toasts and message
// boxes, and through whose signals managers and windows reach each other.
class CUiManager : public QObject
{
    Q_OBJECT
public:
    static CUiManager *instance();
    // True once instance() has made the manager; never creates it.
    static bool exists();

    // A database failure reaches only the log; the author is not shown it.
    void showDbError(const QString &text);
    // Emits sig_CleanCreationScroll; the style-sheet manager calls it after
    // every theme switch.
    void cleanCreationScroll();

    // Set while a book import runs: the book import sets it once its book
    // exists, the store clears it with the book's importing flag. While it is
    // set the bookshelf refuses to start another import.
    bool importFlag() const { return m_importFlag; }
    void setImportFlag(bool on) { m_importFlag = on; }

    // Set while the change list is requested and replayed; the runner asks
    // for no new change list while it is set.
    bool synFlag() const { return m_synFlag; }
    void setSynFlag(bool on) { m_synFlag = on; }
    // The bookshelf ends its synchronisation display with the result; the
    // replay flag is cleared in every case.
    void endBookshelfRefresh(int result);

    // The author's profile changed: the windows show it again.
    void updateUserInfo(TS_Author_Info &author);
    // A WeChat sign-in poll and a binding poll for the WeChat page, which
    // goes on polling while the status is 0.
    void pollingWx(TS_Author_PollingWx &reply);
    void pollingBindWx(TS_Author_PollingBindWx &reply);

    // Toasts on the window in front; kind 0 error, 1 success or plain
    // information, 2 a switch turned on, 3 off.
    void showTips(const QString &text, int kind, int ms);
    void showErrorTips(const QString &text, int ms);
    void showSuccessTips(const QString &text, int ms);

    // Offers a program update over the window in front. The offers made are
    // kept, so that whoever asked can tell that the offer was shown.
    void showUpdateDialog(const TS_UpdateOnline &reply);
    int updateOffersShown() const { return m_updateOffersShown; }
    const TS_UpdateOnline &lastUpdateOffer() const { return m_lastUpdateOffer; }

signals:
    // The editor's scroll bar repaints in the current theme's colours.
    void sig_CleanCreationScroll();
    // The theme changed; every window re-reads its colours.
    void sig_changeSkin();
    // The author's profile in the store changed.
    void sig_userInfoChanged();
    // The notice badge: flag and number of unread notices.
    void sig_UserNotice(int status, int num);
    // A toast was asked for; the window in front shows it.
    void sig_tipsShown(const QString &text, int kind, int ms);

private:
    CUiManager();
    ~CUiManager() override;

    // Singletons fetched at construction so that they exist before the job
    // manager initialises; not owned.
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    CQssManager *m_qssManager = nullptr;

    bool m_importFlag = false;
    bool m_synFlag = false;
    int m_updateOffersShown = 0;
    TS_UpdateOnline m_lastUpdateOffer;
};

#endif
