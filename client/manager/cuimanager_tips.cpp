/*
 * Logs each notice and passes it on through sig_tipsShown; the error and success variants differ
 * only in the kind they send.
 */
#include "manager/cuimanager.h"

#include <QDebug>

namespace {
constexpr int kErrorTips = 0;
constexpr int kSuccessTips = 1;
}

void CUiManager::showTips(const QString &text, int kind, int ms)
{
    qDebug().noquote() << "tips" << kind << text;
    emit sig_tipsShown(text, kind, ms);
}

void CUiManager::showErrorTips(const QString &text, int ms)
{
    showTips(text, kErrorTips, ms);
}

void CUiManager::showSuccessTips(const QString &text, int ms)
{
    showTips(text, kSuccessTips, ms);
}
