#ifndef BOOKSHELFWINDOW_H
#define BOOKSHELFWINDOW_H

#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/bookshelf/widget_bookshelf.h"

// The bookshelf window as the signed-in author sees it after sign-in, with
// no password lock asked for; null when it does not open.
inline Widget_Bookshelf *showBookshelfWindow()
{
    CPublicManager::instance()->userConf.system.pwdLockType = 0;
    CUiManager *ui = CUiManager::instance();
    if (!ui->showBookshelf())
        return nullptr;
    return qobject_cast<Widget_Bookshelf *>(ui->currentWindow().data());
}

#endif
