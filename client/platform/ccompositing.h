#ifndef CCOMPOSITING_H
#define CCOMPOSITING_H

#include <QObject>

#include <functional>
#include <memory>

class QAbstractNativeEventFilter;

// Whether the desktop composes translucent windows. Without a compositing
// manager an X server shows the transparent pixels of a translucent window
// black, so the frameless windows and menus then draw an opaque frame instead
// of a shadow margin. Every window asks isRunning() and follows changed().
// GUI thread only.
class CCompositing : public QObject
{
    Q_OBJECT
public:
    using Query = std::function<bool()>;

    static CCompositing *instance();

    // The one answer the windows go by: the last one the platform gave.
    bool isRunning() const { return m_running; }
    // Replaces the platform's query (tests); an empty query restores it.
    // Asks again at once.
    void setQuery(const Query &query);
    // Asks the platform again and emits changed() when the answer differs.
    void recheck();

signals:
    void changed(bool running);

private:
    CCompositing();
    ~CCompositing() override;

    bool ask() const;
    // Makes the window system tell this object when a compositing manager
    // starts or stops.
    void watchPlatform();

    Query m_query;
    bool m_running = true;
    std::unique_ptr<QAbstractNativeEventFilter> m_watch;
};

#endif
