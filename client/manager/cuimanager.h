#ifndef CUIMANAGER_H
#define CUIMANAGER_H

#include <QObject>
#include <QString>

class COrvaneDb;
class CPublicManager;
class CQssManager;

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

signals:
    // The editor's scroll bar repaints in the current theme's colours.
    void sig_CleanCreationScroll();
    // The theme changed; every window re-reads its colours.
    void sig_changeSkin();

private:
    CUiManager();
    ~CUiManager() override;

    // Singletons fetched at construction so that they exist before the job
    // manager initialises; not owned.
    COrvaneDb *m_db = nullptr;
    CPublicManager *m_store = nullptr;
    CQssManager *m_qssManager = nullptr;

    bool m_importFlag = false;
};

#endif
