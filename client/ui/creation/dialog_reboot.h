#ifndef DIALOG_REBOOT_H
#define DIALOG_REBOOT_H

#include "ui/creation/editordialog.h"

class QButtonGroup;

// Asks which power action to take: shut down, restart or sleep. It only
// records the choice; the top bar saves first and runs the action.
class Dialog_Reboot : public EditorDialog
{
    Q_OBJECT
public:
    explicit Dialog_Reboot(QWidget *parent = nullptr);
    ~Dialog_Reboot() override;

    // 0 shut down, 1 restart, 2 sleep.
    int checkedAction() const;

private:
    void buildForm();

    QButtonGroup *m_choices = nullptr;
};

#endif
