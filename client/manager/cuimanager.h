#ifndef CUIMANAGER_H
#define CUIMANAGER_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextFormat>

#include "remote/apirecords_account.h"
#include "remote/apirecords_update.h"

class COrvaneDb;
class CPublicManager;
class CQssManager;
class CSystemManager;
class Dialog_LoginMain;
class Dialog_Unlock;
class QEvent;
class QKeyEvent;
class QMenu;
class QSystemTrayIcon;
class QTextDocument;
class QTextEdit;
class QTimer;
class QWidget;
class QxtGlobalShortcut;
class Widget_Bookshelf;
class Widget_Creation;
struct T_Book;
struct T_Chapter;
struct T_ItemData;
struct TC_Books_AddBook;
struct TC_Books_Recycle;
struct TS_Author_Info;

// The bits of the author's "pwdLockType": when the password lock asks.
enum PwdLockType {
    PwdLock_Start = 1,    // whenever the bookshelf is shown after start or sign-in
    PwdLock_Restore = 2,  // the main window comes back from the tray or a second start
    PwdLock_Idle = 4,     // after "pwdLockTime" idle seconds
};

// The window manager: the one object through which the program creates,
// shows, switches and closes its top-level windows, keeps the tray icon, the
// locks and the boss key, shows toasts, and through whose signals managers
// and windows reach each other.
class CUiManager : public QObject
{
    Q_OBJECT
public:
    // The sign-in state: which kind of window the program is in.
    static constexpr int kSignInNone = 0;
    static constexpr int kSignInRestored = 1;  // the signed-in windows are up
    static constexpr int kSignInWindow = 2;    // the sign-in window is the program's window
    // The window mode.
    static constexpr int kBookshelfMode = 0;
    static constexpr int kCreationMode = 1;
    // The current page while the writing window is the main window.
    static constexpr int kCreationPage = 6;

    static CUiManager *instance();
    // True once instance() has made the manager; never creates it.
    static bool exists();

    // Builds the tray icon and its menu; start-up calls it once.
    void createTrayIcon();

    // Window switches.
    void showLoginWindow();
    // The service no longer knows the sign-in: the sign-in window says so.
    void showSignInExpired();
    // False when the password lock at this point was closed or answered with
    // the forgotten-password choice.
    bool showBookshelf();
    void openCreation(T_Book *book);
    void closeCreation();
    void closeMainWindow();
    void quitApp();
    void backupsDb();
    void showMainWindow();

    // Main-window queries and geometry.
    QPointer<QWidget> currentWindow() const;
    bool isBookshelfMode() const { return m_windowMode == kBookshelfMode; }
    bool isFullScreen() const;
    bool isCurrentWindowFullScreen() const { return isFullScreen(); }
    int currentWindowHeight() const;
    T_Chapter *currentChapter() const;
    void setWindowFullScreen(bool on);
    void minimizeWindow();
    void toggleWindowSize();
    void fitWindowToScreen();
    void attachToMainWindow(QWidget *popup);
    void centerWidget(QWidget *widget, QWidget *over);
    void moveToCursor(QWidget *popup, int mode);

    // Locks, idle counter and boss key.
    // True when the caller must not go on: the window is left as it is.
    bool checkPwdLock(PwdLockType type);
    // The one gate of every path that shows a main window: true while the
    // password is owed (an idle lock hid the windows and has not been
    // answered, or an unlock dialog asks now). Then nothing shows a main
    // window but a correct unlock.
    bool passwordOwed() const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool isLocked() const;
    void setWritingLockMode(bool on, bool tip);
    void initBoosKey();
    bool setBoosKey(const QString &key);
    bool isAutoStart() const;
    void setAutoStart(bool on);
    int idleSeconds() const { return m_idleSeconds; }
    void setIdleSeconds(int seconds) { m_idleSeconds = seconds; }

    // Themes and toasts; toast kinds 0 error, 1 success or plain
    // information, 2 a switch turned on, 3 off.
    void changeSkin(int style);
    int skinKind() const;
    // The theme number of the local web pages for a style: 0 light, kraft
    // and custom, 1 any dark style, 2 green.
    static int skinKindOf(int style);
    void showTips(const QString &text, int kind, int ms);
    void showErrorTips(const QString &text, int ms);
    void showSuccessTips(const QString &text, int ms);
    void showSwitchTips(const QString &text, bool on, int ms);

    // Text services.
    static int getWordCount(const QString &text);
    static void splitLines(const QString &text, QStringList &lines);
    // Plain text as paragraphs of rich text: every line escaped, so the
    // author's text shows as written.
    static void textToHtml(const QString &text, QString &html, int fontSize, int lineHeight, int indent,
                           int margin);
    // The same paragraphs for text that is already rich text.
    static void markupToHtml(const QString &markup, QString &html, int fontSize, int lineHeight, int indent,
                             int margin);
    static QString escapeMarkup(QString text);
    // A character diff of two texts as rich text: pieces only in the old
    // text red, pieces only in the new one blue, every piece escaped and
    // every line feed a break followed by an indent.
    static QString diffMarkup(const QString &oldText, const QString &newText);
    void normalizeParagraphs(const QString &text, QString &out) const;
    static void formatParagraphs(const QString &text, QString &out, bool indent, bool blankLine);
    void setLineSpacing(int fontSize, QTextEdit *edit, double spacing) const;
    // The line height and paragraph gap that setLineSpacing gives every block.
    QTextBlockFormat lineSpacingFormat(int fontSize, double spacing) const;
    // Every block of the document already carries that spacing.
    bool hasLineSpacing(const QTextDocument *document, int fontSize, double spacing) const;
    static void setAppFont();

    // The chapter open in the writing window, then every chapter whose text
    // the database refused before; a refused text stays in its record.
    void saveChapter();
    // The writing window shows the chapter with typing not saved yet.
    bool hasUnsavedText(const T_Chapter *chapter) const;
    // The last save before the records go (quit, sign-out): texts the
    // database still refuses are kept in files; the folder, or empty.
    QString keepUnsavedChapters();
    // The editor lets go of the chapter it shows, which is going for good;
    // what was typed into it since its last save is kept in a file.
    void releaseEditorChapter();
    void showDbError(const QString &text);

    // Forwarding operations: each does nothing where its window is missing.
    void updateUserInfo(TS_Author_Info &author);
    void loadUserHeadImg(const QString &path);
    void beginBookshelfRefresh();
    // Clears the refresh flag in every case.
    void endBookshelfRefresh(int result);
    void setBookshelfPage(int page);
    void setSettingWidget(QWidget *page);
    void pollingWx(TS_Author_PollingWx &reply);
    void pollingBindWx(TS_Author_PollingBindWx &reply);
    void showCreationChapter(T_Book *book, T_Chapter *chapter);
    void openCreationTab(T_Book *book, T_Chapter *chapter);
    void updateCreationChapterText(int localChapterId, const QString &name);
    void chapterContent(T_Book *book, T_Chapter *chapter);
    void showChapterVersion(T_Book *book, T_Chapter *chapter);
    void copyPlainText();
    void pastePlainText();
    void moveEditorCursor(int where);
    void focusEditor();
    // Checks the open chapter's plain text against the lists of bit value
    // 1 (common) and 2 (custom); 0 without a writing window, the last
    // check's hits left as they were.
    int checkSensitiveWords(int lists);
    void locateSensitiveWord(int mode);
    // Emits sig_CleanCreationScroll; the style-sheet manager calls it after
    // every theme switch.
    void cleanCreationScroll();
    void creationScrollTimer();

    int signInState() const { return m_signInState; }
    void setSignInState(int state) { m_signInState = state; }
    // Set while the change list is requested and replayed; the job runner
    // starts no new change-list request while it is set.
    bool refreshFlag() const { return m_refreshFlag; }
    void setRefreshFlag(bool on) { m_refreshFlag = on; }
    int windowMode() const { return m_windowMode; }
    int currentPage() const { return m_currentPage; }

    // Set while a book import runs: the book import sets it once its book
    // exists, the store clears it with the book's importing flag. While it is
    // set the bookshelf refuses to start another import.
    bool importFlag() const { return m_importFlag; }
    void setImportFlag(bool on) { m_importFlag = on; }

    // Set while a chapter name is edited in a chapter list; the editor then
    // does not take the keyboard focus when it shows a text.
    bool chapterNameEditing = false;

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
    // ---- Synchronisation (cuimanager_sync.cpp)
    // A chapter about to be freed for good: the editor, the directory and
    // the chapter tabs let go of it first.
    void closeChapter(int localBookId, int localChapterId);

signals:
    void sig_Creation_Btn_Press(T_ItemData *item);
    void sig_Creation_HotKey_Press(QKeyEvent *event);
    // Every key down the program receives, forwarded from the boss key.
    void sig_GlobalKeyPressed(int keyCode);
    // The editor's scroll bar repaints in the current theme's colours.
    void sig_CleanCreationScroll();
    void sig_CreationScrollTimer();
    // The notice badge: flag and number of unread notices.
    void sig_UserNotice(int status, int num);
    // The theme changed; every window re-reads its colours.
    void sig_changeSkin();
    void sig_ChapterConflictContent(T_Chapter *chapter, const QString &content);
    // The chapter's conflict flag changed.
    void sig_ChapterConflict(T_Chapter *chapter);
    // The author's profile in the store changed.
    void sig_userInfoChanged();
    // A toast was asked for, whether or not a window could show it.
    void sig_tipsShown(const QString &text, int kind, int ms);

public slots:
    // A second start of the program; the message is not used.
    void activeWindows(const QString &message);

private slots:
    void releaseDisplay();

private:
    CUiManager();
    ~CUiManager() override;

    void applyStoredStyle();
    void dropSignInWindowLater();
    bool askUnlockAtStart();
    int askUnlock(Dialog_Unlock *dialog);
    void clearLockState();
    void runQuitSteps();
    void placeBookshelf();
    void placeNewCreation();
    void restoreWindow(QWidget *window);
    bool runUnlockDialog(PwdLockType type);
    void forgetLockPassword();
    bool countIdleSecond();
    void toggleBossKey();
    void keepAboveOthers(bool on);
    void onAvailableGeometryChanged();
    int settingInt(const char *key) const;

    // Singletons fetched at construction so that they exist before the job
    // manager initialises; not owned.
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    CQssManager *m_qssManager = nullptr;
    CSystemManager *m_systemManager = nullptr;

    int m_signInState = kSignInNone;
    int m_windowMode = kBookshelfMode;
    int m_currentPage = 0;
    bool m_refreshFlag = false;
    bool m_importFlag = false;
    int m_idleSeconds = 0;
    bool m_unlockShowing = false;
    bool m_shelfLocked = false;
    // Set when the idle lock hid the windows: every way back asks for the
    // password until it is given, whatever the restore bit says.
    bool m_lockPending = false;
    // Counts sign-outs: an unlock dialog that ends after one changes nothing.
    int m_signOuts = 0;
    // The answer of an unlock dialog that a sign-out ended.
    static constexpr int kSignedOutWhileAsking = -1;

    // The top-level windows, made without parent by the switches that show
    // them; null while a window does not exist.
    QPointer<Dialog_LoginMain> m_loginWindow;
    QPointer<Widget_Bookshelf> m_bookshelf;
    QPointer<Widget_Creation> m_creation;
    QPointer<QWidget> m_settingWidget;
    QPointer<Dialog_Unlock> m_unlockDialog;
    // The unlock dialog that asks now: the idle or restore one, or the one
    // of a start; a sign-out closes it.
    QPointer<Dialog_Unlock> m_askingUnlock;

    // Guarded: the application deletes the tray icon with its desktop widget.
    QPointer<QSystemTrayIcon> m_trayIcon;
    QPointer<QMenu> m_trayMenu;
    QPointer<QxtGlobalShortcut> m_bossKey;
    QPointer<QTimer> m_lockTimer;

    int m_updateOffersShown = 0;
    TS_UpdateOnline m_lastUpdateOffer;
};

#endif
