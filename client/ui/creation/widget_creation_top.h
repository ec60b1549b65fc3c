#ifndef WIDGET_CREATION_TOP_H
#define WIDGET_CREATION_TOP_H

#include <QString>
#include <QWidget>

struct T_Chapter;

// The writing window's top bar: the chapter tabs and the window buttons.
class Widget_Creation_Top : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Top(QWidget *parent = nullptr);
    ~Widget_Creation_Top() override;

    // False when every tab is in use.
    bool openTab(T_Chapter *chapter);
    void renameTab(int localChapterId, const QString &name);
    void updateWindowButtons();

signals:
    void sig_creation_close();
};

#endif
