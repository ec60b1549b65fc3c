#ifndef WIDGET_CREATION_PLANE3_H
#define WIDGET_CREATION_PLANE3_H

#include <QWidget>

class CUiManager;
class CreationControlItemDelegate;
class CreationControlItemModel;
class QListView;
struct T_ItemData;

// The focus-mode panel of the writing window: a popup list of the three
// focus modes with a check mark on the one last chosen from it.
class Widget_Creation_Plane3 : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Plane3(QWidget *parent = nullptr);
    ~Widget_Creation_Plane3() override;

    qint64 lastHideMs() const { return m_lastHideMs; }
    QListView *listView() const { return m_list; }
    CreationControlItemModel *model() const { return m_model; }
    CreationControlItemDelegate *delegate() const { return m_delegate; }

signals:
    void sigClose();

public slots:
    void on_Creation_Btn_Press(T_ItemData *pItem);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    CreationControlItemModel *m_model = nullptr;
    CreationControlItemDelegate *m_delegate = nullptr;
    QListView *m_list = nullptr;
    CUiManager *m_ui = nullptr;
    qint64 m_lastHideMs = 0;
};

#endif
