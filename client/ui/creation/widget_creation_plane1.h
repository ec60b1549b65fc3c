#ifndef WIDGET_CREATION_PLANE1_H
#define WIDGET_CREATION_PLANE1_H

#include <QWidget>

class CreationControlItemDelegate;
class CreationControlItemModel;
class QListView;

// The tools panel of the writing window: a popup list of the twelve writing
// tools with their function keys. A press on a row runs the tool and closes
// the panel.
class Widget_Creation_Plane1 : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Creation_Plane1(QWidget *parent = nullptr);
    ~Widget_Creation_Plane1() override;

    // The time of day of the last hide, in milliseconds; the top bar ignores
    // the click that closed the panel by it.
    qint64 lastHideMs() const { return m_lastHideMs; }
    QListView *listView() const { return m_list; }
    CreationControlItemModel *model() const { return m_model; }
    CreationControlItemDelegate *delegate() const { return m_delegate; }

protected:
    void hideEvent(QHideEvent *event) override;

private:
    CreationControlItemModel *m_model = nullptr;
    CreationControlItemDelegate *m_delegate = nullptr;
    QListView *m_list = nullptr;
    qint64 m_lastHideMs = 0;
};

#endif
