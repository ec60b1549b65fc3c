#ifndef CREATIONCONTROLITEMMODEL_H
#define CREATIONCONTROLITEMMODEL_H

#include <QList>
#include <QStringListModel>

struct T_ItemData;

// The rows of one of the writing window's tool panels. The rows are drawn
// from the items by the panel's delegate, so the strings stay empty. The
// model owns its items: a command holds one only during its emission.
class CreationControlItemModel : public QStringListModel
{
    Q_OBJECT
public:
    // panel: T_ItemData::kToolsPanel or T_ItemData::kFocusPanel.
    CreationControlItemModel(int panel, QObject *parent = nullptr);
    ~CreationControlItemModel() override;

    int panel() const { return m_panel; }
    QList<T_ItemData *> &items() { return m_items; }
    // Marks every item with that command id and unmarks the others.
    void markOnly(int id);

private:
    void buildTools();
    void buildFocusModes();

    int m_panel = 0;
    QList<T_ItemData *> m_items;
};

#endif
