#ifndef WIDGET_BOOKSHELF_TOP_H
#define WIDGET_BOOKSHELF_TOP_H

#include <QWidget>

// The bookshelf's top bar: navigation, the sync animation and the window
// buttons.
class Widget_Bookshelf_Top : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Bookshelf_Top(QWidget *parent = nullptr);
    ~Widget_Bookshelf_Top() override;

    void startSyncAnimation();
    void stopSyncAnimation(bool ok);
    void changeSkin();
    void updateMaxButton();
    bool isSyncing() const { return m_syncing; }

private:
    bool m_syncing = false;
};

#endif
