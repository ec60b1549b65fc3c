/*
 * Carries a new style from the author's record to the screen and routes short notices to the
 * window in use. changeSkin() only puts the style into the store; applyStoredStyle() does the rest
 * from there, so it also serves a record that was filled elsewhere.
 */
#include "manager/cuimanager.h"

#include <QDebug>

#include "db/corvanedb.h"
#include "manager/cpublicmanager.h"
#include "manager/cqssmanager.h"
#include "ui/bookshelf/widget_bookshelf.h"
#include "ui/creation/widget_creation.h"

namespace {
constexpr int kErrorTips = 0;
constexpr int kSuccessTips = 1;
constexpr int kSwitchOnTips = 2;
constexpr int kSwitchOffTips = 3;

constexpr int kStyleDarkBit = 2;
constexpr int kStyleGreen = 4;
// The web pages' colour codes.
constexpr int kWebLight = 0;
constexpr int kWebDark = 1;
constexpr int kWebGreen = 2;
}

void CUiManager::changeSkin(int style)
{
    m_store->authorInfo.style = style;
    applyStoredStyle();
}

void CUiManager::applyStoredStyle()
{
    m_db->updateUser(&m_store->authorInfo);
    // Goes before the signal and the windows: skinKind() answers from the style sheet manager, not
    // from the store.
    m_qssManager->applyStyle(m_store->authorInfo.style);
    emit sig_changeSkin();
    if (m_bookshelf)
        m_bookshelf->changeSkin();
    if (m_creation)
        m_creation->changeSkin();
}

int CUiManager::skinKind() const
{
    return skinKindOf(m_qssManager->currentStyle());
}

int CUiManager::skinKindOf(int style)
{
    if (style == 1 || style == 8 || style == 16)
        return kWebLight;
    // The bit is tested before the exact compare with 4, so 6 (4 | 2) is dark, 4 alone is green
    // and 0 falls through to light.
    if (style & kStyleDarkBit)
        return kWebDark;
    return style == kStyleGreen ? kWebGreen : kWebLight;
}

// The sign-in window has notices of its own and never gets a toast.
void CUiManager::showTips(const QString &text, int kind, int ms)
{
    // Sent before the routing, so listeners also hear of a notice that ends up dropped.
    emit sig_tipsShown(text, kind, ms);
    if (m_windowMode == kBookshelfMode && m_bookshelf)
        m_bookshelf->showTips(text, kind, ms);
    else if (m_windowMode == kCreationMode && m_creation)
        m_creation->showTips(text, kind, ms);
    else
        qDebug().noquote() << "tips dropped" << kind << text;
}

void CUiManager::showErrorTips(const QString &text, int ms)
{
    showTips(text, kErrorTips, ms);
}

void CUiManager::showSuccessTips(const QString &text, int ms)
{
    showTips(text, kSuccessTips, ms);
}

void CUiManager::showSwitchTips(const QString &text, bool on, int ms)
{
    showTips(text, on ? kSwitchOnTips : kSwitchOffTips, ms);
}
