#ifndef CUIMANAGER_H
#define CUIMANAGER_H

#include <QObject>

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

signals:
    // The theme changed; every window re-reads its colours.
    void sig_changeSkin();

private:
    CUiManager();
    ~CUiManager() override;
};

#endif
