#ifndef CUIMANAGER_H
#define CUIMANAGER_H

#include <QObject>
#include <QPointer>
#include <QString>

#include "remote/apirecords_account.h"
#include "remote/apirecords_update.h"

class COrvaneDb;
class CPublicManager;
class CQssManager;
class CSystemManager;
class QWidget;
struct T_Book;
struct T_Chapter;
struct TC_Books_AddBook;
struct TC_Books_Recycle;
struct TS_Author_Info;

// The window manager: the one object through which the program creates,
// shows, switches and closes its top-level windows, shows toasts and message
// boxes, and through whose signals managers and windows reach each other.
class CUiManager : public QObject
{
    Q_OBJECT
public:
    // The sign-in state: which kind of window the program is in.
    static constexpr int kSignInNone = 0;
    static constexpr int kSignInRestored = 1;  // the signed-in windows are up
    static constexpr int kSignInWindow = 2;    // the sign-in window is the program's window

    static CUiManager *instance();
    // True once instance() has made the manager; never creates it.
    static bool exists();

    // Replaces the bookshelf and the writing window by the sign-in window;
    // does nothing while the sign-in window already is the mode.
    void showLoginWindow();
    // Shows the bookshelf after a sign-in or at start with a stored author;
    // false when the start must not go on.
    bool showBookshelf();
    // Saves the chapter open in the writing window.
    void saveChapter();
    // The bookshelf's synchronisation display; the end clears the refresh
    // flag in every case.
    void beginBookshelfRefresh();
    void endBookshelfRefresh(int result);

    // A database failure reaches only the log; the author is not shown it.
    void showDbError(const QString &text);
    // Emits sig_CleanCreationScroll; the style-sheet manager calls it after
    // every theme switch.
    void cleanCreationScroll();

    int signInState() const { return m_signInState; }
    void setSignInState(int state) { m_signInState = state; }
    // Set while the change list is requested and replayed; the job runner
    // starts no new change-list request while it is set.
    bool refreshFlag() const { return m_refreshFlag; }
    void setRefreshFlag(bool on) { m_refreshFlag = on; }
    // 0 while the bookshelf is the main window, 1 while the writing window is.
    int windowMode() const { return m_windowMode; }

    // Set while a book import runs: the book import sets it once its book
    // exists, the store clears it with the book's importing flag. While it is
    // set the bookshelf refuses to start another import.
    bool importFlag() const { return m_importFlag; }
    void setImportFlag(bool on) { m_importFlag = on; }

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

    // The bookshelf's list of books (cuimanager_books.cpp). Without a
    // bookshelf window these do nothing: its list and model make and move
    // the in-memory books.
    void addBookToShelf(TC_Books_AddBook &request, int row, bool importing);
    void removeBookFromShelf(int row, const TC_Books_Recycle &request);
    void insertShelfRow(int row);
    void setBookshelfSyncState(int row);
    // The text paragraph by paragraph: trimmed lines, empty ones dropped,
    // with indent two ideographic spaces in front, one line feed between
    // paragraphs or two with blankLine.
    static void formatParagraphs(const QString &text, QString &out, bool indent, bool blankLine);
    // The service changed the chapter: an editor showing it reloads it.
    void chapterContent(T_Book *book, T_Chapter *chapter);
    // ---- Synchronisation (cuimanager_sync.cpp)
    // Copies the database into the backup folder; a failed copy only logs.
    void backupsDb();
    // A chapter about to be freed for good: when the writing window shows
    // it, its text is saved and the window lets go of it first.
    void closeChapter(int localBookId, int localChapterId);

signals:
    // The editor's scroll bar repaints in the current theme's colours.
    void sig_CleanCreationScroll();
    // The theme changed; every window re-reads its colours.
    void sig_changeSkin();
    // The sign-in window has become the program's window: the author is
    // asked to sign in.
    void sig_loginWindowShown();
    // The author's profile in the store changed.
    void sig_userInfoChanged();
    // The notice badge: flag and number of unread notices.
    void sig_UserNotice(int status, int num);
    // A toast was asked for; the window in front shows it.
    void sig_tipsShown(const QString &text, int kind, int ms);
    // A chapter edit reply reported a conflict; the chapter's flag is set.
    void sig_ChapterConflict(T_Chapter *chapter);
    // The service's text of a chapter that carries the conflict flag.
    void sig_ChapterConflictContent(T_Chapter *chapter, const QString &content);

private:
    CUiManager();
    ~CUiManager() override;

    void applyStoredStyle();
    void dropSignInWindowLater();

    // Singletons fetched at construction so that they exist before the job
    // manager initialises; not owned.
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    CQssManager *m_qssManager = nullptr;
    CSystemManager *m_systemManager = nullptr;

    int m_signInState = kSignInNone;
    int m_windowMode = 0;
    bool m_refreshFlag = false;
    bool m_importFlag = false;

    // The top-level windows, made without parent by the switches that show
    // them; null while a window does not exist.
    QPointer<QWidget> m_loginWindow;
    QPointer<QWidget> m_bookshelf;
    QPointer<QWidget> m_creation;
    int m_updateOffersShown = 0;
    TS_UpdateOnline m_lastUpdateOffer;
};

#endif
