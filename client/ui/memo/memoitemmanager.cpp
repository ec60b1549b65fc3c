/*
 * Keeps track of the open sticky windows and the single memo list window, and passes news of
 * changed memos on to them. Sticky windows enter m_items when they are created and leave it when
 * they close or are destroyed. The list window is built at the first showMemoList and reused from
 * then on; m_list and m_toggle are guarded pointers, so they turn null if a parent window takes
 * those widgets down.
 */
#include "ui/memo/memoitemmanager.h"

#include <QAbstractButton>
#include <QDebug>

#include "common/dpiadapter.h"
#include "common/bookrecords.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "ui/memo/cmemolistmodel.h"
#include "ui/memo/memoitemwidget.h"
#include "ui/memo/memolistwidget.h"

namespace {
const QString kPalette[MemoItemManager::kColorCount] = {
    QStringLiteral("#FFB4C6"), QStringLiteral("#FFE9B5"), QStringLiteral("#B1F5EF"),
    QStringLiteral("#B5E6FF"), QStringLiteral("#C6C6FC"), QStringLiteral("#C9C3C3"),
};

// Each further new window opens this much lower and to the right.
constexpr int kCascadeStep = 24;
}

MemoItemManager *MemoItemManager::instance()
{
    static MemoItemManager manager;
    return &manager;
}

QString MemoItemManager::colorAt(int index)
{
    if (index < 0 || index >= kColorCount)
        return QString();
    return kPalette[index];
}

int MemoItemManager::indexOfColor(const QString &color)
{
    for (int i = 0; i < kColorCount; ++i) {
        if (kPalette[i] == color)
            return i;
    }
    return -1;
}

MemoItemWidget *MemoItemManager::creatItemWidget()
{
    auto *window = new MemoItemWidget(nullptr);
    CUiManager::instance()->attachToMainWindow(window);
    // The signal comes from inside the window's own closeEvent, so deletion has to wait for the
    // event loop. The later destroyed signal calls forget again, which then finds nothing to
    // remove.
    connect(window, &MemoItemWidget::sig_closed, this, [this, window] {
        forget(window);
        window->deleteLater();
        qDebug() << "m_listItem Count:" << m_items.size();
    });
    // A window that goes with its main window without being closed.
    connect(window, &QObject::destroyed, this, [this, window] { forget(window); });
    const int memoCount = CPublicManager::instance()->userConf.system.memoCount;
    // The remainder walks through the palette and wraps round: a memoCount of 8 gives index 2, the
    // third colour.
    window->setColor(colorAt(memoCount % kColorCount));
    // Placed before it joins m_items, so the cascade counts just the windows that were open
    // already.
    placeNewWindow(window);
    window->show();
    m_items.append(window);
    return window;
}

// Beside the list window when it shows, else centred over the main window;
// windows already open push the new one down and to the right.
void MemoItemManager::placeNewWindow(MemoItemWidget *window) const
{
    if (m_list && m_list->isVisible()) {
        const QRect list = m_list->frameGeometry();
        window->move(list.right() + 1, list.top());
    } else {
        CUiManager::instance()->centerWidget(window, nullptr);
    }
    // At scale 1 the first window is not shifted, and the third, with two already open, moves 48
    // pixels right and down.
    const int step = int(kCascadeStep * DPIAdapter::instance()->scale()) * m_items.size();
    window->move(window->pos() + QPoint(step, step));
}

void MemoItemManager::forget(MemoItemWidget *window)
{
    m_items.removeAll(window);
}

void MemoItemManager::showMemoList(QWidget *parent, QAbstractButton *toggle)
{
    // Stored before anything else because the sig_closed handler reads the member: a later call
    // with another button redirects the reset to that one.
    m_toggle = toggle;
    if (!m_list) {
        m_list = new MemoListWidget(parent);
        connect(m_list, &MemoListWidget::sig_closed, this, [this] {
            if (m_toggle)
                m_toggle->setChecked(false);
        });
        CUiManager::instance()->centerWidget(m_list, nullptr);
    }
    QWidget *current = CUiManager::instance()->currentWindow();
    if (current && m_list->parentWidget() != current) {
        // Changing the parent hides the window and can lose its position, hence the centring here
        // and the visibility call below.
        m_list->setParent(current, m_list->windowFlags() | Qt::Dialog);
        CUiManager::instance()->centerWidget(m_list, nullptr);
    }
    if (toggle)
        m_list->setVisible(toggle->isChecked());
    else
        m_list->show();
}

void MemoItemManager::closeAll()
{
    if (m_list)
        m_list->close();
    // Works on a copy because closing a window runs forget, which would change m_items during the
    // loop.
    const QList<MemoItemWidget *> open = m_items;
    for (MemoItemWidget *window : open)
        window->close();
}

MemoItemWidget *MemoItemManager::itemWidgetOf(int localId) const
{
    for (MemoItemWidget *window : m_items) {
        if (window->localMemoId() == localId)
            return window;
    }
    return nullptr;
}

bool MemoItemManager::hasItemWidget(int localId) const
{
    return itemWidgetOf(localId) != nullptr;
}

bool MemoItemManager::memoInserted(int row)
{
    if (!m_list)
        return false;
    m_list->memoModel()->rowInserted(row);
    return true;
}

// True means that the list has taken the request over, not that the memo is gone: the result of
// the deletion is not passed on.
bool MemoItemManager::deleteMemo(int row, int localId, bool fromSync)
{
    if (!m_list)
        return false;
    // The memo's window closes itself once the memo leaves the store, so a
    // refused deletion keeps both.
    Q_UNUSED(localId)
    m_list->deleteMemo(row, fromSync);
    return true;
}

bool MemoItemManager::updateMemo(int row, int localId, bool refreshWindow)
{
    if (!m_list)
        return false;
    if (refreshWindow) {
        // A memo without an open window is normal and leaves just the row to repaint.
        if (MemoItemWidget *window = itemWidgetOf(localId))
            window->setMemo(CPublicManager::instance()->getMemo(localId));
    }
    m_list->updateMemoRow(row);
    return true;
}

MemoListWidget *MemoItemManager::listWidget() const
{
    return m_list;
}

QList<MemoItemWidget *> MemoItemManager::itemWidgets() const
{
    return m_items;
}
