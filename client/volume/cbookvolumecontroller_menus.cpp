/*
 * Builds a chapter menu and a volume menu once, then opens one of them for the row that was asked
 * for. The entries capture just the controller and read the m_menu ids and rows when triggered, so
 * showMenu stores those before it opens a menu. initMenu has to run first, because showMenu uses
 * the menus and the up and down actions without a null check. Rows are those of the sort proxies.
 */
#include "volume/cbookvolumecontroller.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QQuickWidget>
#include <QWidgetAction>

#include "common/bookrecords.h"
#include "manager/cjobmanager.h"
#include "manager/cuimanager.h"
#include "volume/cbookchaptermodel.h"
#include "volume/cbookchaptersortmodel.h"
#include "volume/cbookvolumemodel.h"
#include "volume/cbookvolumesortmodel.h"

namespace {
constexpr int kMenuMinimumWidth = 140;

void styleMenu(QMenu *menu)
{
    menu->setMinimumWidth(kMenuMinimumWidth);
    menu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
}

// The connection has no context object, so it lasts as long as the action, which the menu owns. A
// slot that captures the controller therefore needs the controller to be alive whenever the entry
// can be triggered.
template<typename Slot>
QAction *addEntry(QMenu *menu, const QString &text, Slot slot)
{
    QAction *action = menu->addAction(text);
    action->setShortcut(QKeySequence());
    QObject::connect(action, &QAction::triggered, slot);
    return action;
}

// The theme sheets colour the delete entries as warnings through their label.
template<typename Slot>
QAction *addWarningEntry(QMenu *menu, const QString &text, Slot slot)
{
    // The menu is the action's parent, and setDefaultWidget hands the label to the action, so both
    // go with the menu.
    auto *action = new QWidgetAction(menu);
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("menuItem"));
    // Without tracking, a widget gets mouse moves only while a button is held.
    label->setMouseTracking(true);
    action->setDefaultWidget(label);
    action->setText(text);
    action->setShortcut(QKeySequence());
    QObject::connect(action, &QAction::triggered, slot);
    menu->addAction(action);
    return action;
}
}

void CBookVolumeController::initMenu()
{
    m_chapterMenu = new QMenu;
    styleMenu(m_chapterMenu);
    addEntry(m_chapterMenu, tr("Open New Tag"), [this] { openMenuChapterTab(); });
    addEntry(m_chapterMenu, tr("Creater Chapter"), [this] { createNewChapter(); });
    addEntry(m_chapterMenu, tr("Rename Chapter"), [this] { editChapter(m_menuVolumeId, m_menuChapterRow, true); });
    addEntry(m_chapterMenu, tr("Export"), [this] { exportMenuChapter(); });
    addEntry(m_chapterMenu, tr("Time Machine"), [this] { openMenuTimeMachine(); });
    m_chapterMenu->addSeparator();
    // Row 3 goes to 2 with the line above it, so moveWithinVolume lands it on row 2.
    m_upChapter = addEntry(m_chapterMenu, tr("Up Chapter"), [this] {
        moveChapter(m_menuChapterRow, m_menuVolumeId, m_menuChapterRow - 1, m_menuVolumeId, false);
    });
    // Bottom has to be true here: for row 3 and target 4, a line above the target would make
    // moveWithinVolume land on 4 - 1 = 3, where the chapter already is.
    m_downChapter = addEntry(m_chapterMenu, tr("Down Chapter"), [this] {
        moveChapter(m_menuChapterRow, m_menuVolumeId, m_menuChapterRow + 1, m_menuVolumeId, true);
    });
    m_chapterMenu->addSeparator();
    addWarningEntry(m_chapterMenu, tr("Delete Chapter"), [this] { deleteChapter(m_menuVolumeId, m_menuChapterId); });

    m_volumeMenu = new QMenu;
    styleMenu(m_volumeMenu);
    addEntry(m_volumeMenu, tr("Creat Volume"), [this] { createNewVolume(); });
    addEntry(m_volumeMenu, tr("Creater Chapter"), [this] { createNewChapter(); });
    addEntry(m_volumeMenu, tr("Rename Volume"), [this] { editVolume(m_menuVolumeRow, true); });
    addEntry(m_volumeMenu, tr("Import"), [this] {
        QString text;
        importChapter(text);
    });
    // addMenu does not take ownership, so the parent given here is what frees the submenu.
    auto *exportMenu = new QMenu(tr("export cur"), m_volumeMenu);
    styleMenu(exportMenu);
    addEntry(exportMenu, tr("merge export"), [this] { exportVolume(true); });
    addEntry(exportMenu, tr("alone export"), [this] { exportVolume(false); });
    m_volumeMenu->addMenu(exportMenu);
    m_volumeMenu->addSeparator();
    m_upVolume = addEntry(m_volumeMenu, tr("Up Volume"), [this] { moveVolume(m_menuVolumeRow, m_menuVolumeRow - 1, 1); });
    m_downVolume = addEntry(m_volumeMenu, tr("Down Volume"), [this] { moveVolume(m_menuVolumeRow, m_menuVolumeRow + 1, 1); });
    m_volumeMenu->addSeparator();
    addWarningEntry(m_volumeMenu, tr("Delete Volume"), [this] { deleteVolume(m_menuVolumeId); });
}

void CBookVolumeController::setMenuContext(int localVolumeId, int localChapterId, int volumeIndex, int chapterIndex)
{
    m_menuVolumeId = localVolumeId;
    m_menuChapterId = localChapterId;
    m_menuVolumeRow = volumeIndex;
    m_menuChapterRow = chapterIndex;
    m_upChapter->setEnabled(chapterIndex != 0);
    const CBookChapterSortModel *chapters = hasModels() ? m_volumeModel->chapterSortModel(localVolumeId) : nullptr;
    // Of five chapters the last has row 4 and cannot go down. Without a proxy to count, the action
    // keeps its earlier state.
    if (chapters)
        m_downChapter->setEnabled(chapterIndex != chapters->rowCount() - 1);
    m_upVolume->setEnabled(volumeIndex != 0);
    m_downVolume->setEnabled(!m_volumeSortModel || volumeIndex != m_volumeSortModel->rowCount() - 1);
}

void CBookVolumeController::showMenu(int type, QPoint pos, int localVolumeId, int localChapterId, int volumeIndex,
                                     int chapterIndex)
{
    setMenuContext(localVolumeId, localChapterId, volumeIndex, chapterIndex);
    // exec returns after the menu has closed and the chosen entry has run, so the context must be
    // complete by now and the repaint below comes after the entry's work.
    if (type != 0) {
        m_chapterMenu->exec(pos);
        return;
    }
    m_volumeMenu->exec(pos);
    if (m_page)
        m_page->repaint();
}

void CBookVolumeController::openMenuChapterTab()
{
    T_Chapter *chapter = m_book ? m_book->getChapter(m_menuChapterId) : nullptr;
    if (!chapter)
        return;
    m_ui->openCreationTab(m_book, chapter);
    const CBookChapterSortModel *chapters = hasModels() ? m_volumeModel->chapterSortModel(m_menuVolumeId) : nullptr;
    // selectChapter counts in rows of the chapter model. If the proxy shows three chapters in
    // reverse, menu row 0 is model row 2.
    const int row = chapters ? chapters->mapToSource(chapters->index(m_menuChapterRow, 0)).row() : -1;
    if (hasModels())
        m_volumeModel->selectChapter(m_menuVolumeId, row);
    if (chapter != m_currentChapter)
        openChapter(chapter);
}
