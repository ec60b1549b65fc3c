#ifndef DIALOG_LOGINMAIN_H
#define DIALOG_LOGINMAIN_H

#include <QDialog>

// The sign-in window: the program's only window while no author is signed
// in. The window manager creates it without parent and shows it non-modal.
class Dialog_LoginMain : public QDialog
{
    Q_OBJECT
public:
    explicit Dialog_LoginMain(QWidget *parent = nullptr);
    ~Dialog_LoginMain() override;
};

#endif
