#include "ui/login/dialog_loginmain.h"

Dialog_LoginMain::Dialog_LoginMain(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Dialog_LoginMain"));
    setWindowTitle(tr("Login"));
}

Dialog_LoginMain::~Dialog_LoginMain() = default;
