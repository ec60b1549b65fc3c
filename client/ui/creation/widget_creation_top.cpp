/*
 * Runs the writing window's top bar: a title row with chapter tabs and window buttons, above a row
 * for the formatting toolbar. The tabs are a fixed pool created once; an open tab is one that is
 * not hidden, and open tabs stay at the front of m_tabs in row order. Pressing or closing a tab
 * hands the new chapter to CBookVolumeController, while the window buttons call CUiManager. Button
 * slots are bound by object name, so the form must be built before the constructor connects them.
 */
#include "ui/creation/widget_creation_top.h"

#include <QButtonGroup>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "common/bookrecords.h"
#include "common/cmessagedispatcher.h"
#include "common/dpiadapter.h"
#include "common/messageid.h"
#include "common/records.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "platform/cpowerplatform.h"
#include "ui/common/ctabbutton.h"
#include "ui/creation/dialog_reboot.h"
#include "ui/creation/widget_creation_plane1.h"
#include "ui/creation/widget_creation_plane3.h"
#include "volume/cbookvolumecontroller.h"

namespace {
constexpr int kRowHeight = 50;
constexpr int kBarHeight = 100;
constexpr int kButtonSize = 20;
constexpr int kTabPressDelayMs = 100;
constexpr int kToolsOpenDelayMs = 10;
constexpr int kToolsPopupGap = 4;
constexpr int kWindowSizeScreen = 2;
constexpr int kTipsMs = 1000;

// Shared by all bars and empty until set; an empty opener leaves the built-in dialog in use.
Widget_Creation_Top::PowerDialogOpener &powerOpener()
{
    static Widget_Creation_Top::PowerDialogOpener opener;
    return opener;
}

Widget_Creation_Top::ToolsPopupOpener &toolsOpener()
{
    static Widget_Creation_Top::ToolsPopupOpener opener;
    return opener;
}

// Blocks until the user has answered. A cancelled dialog gives -1, which runPowerChoice ignores.
int askPowerChoice(QWidget *parent)
{
    if (powerOpener())
        return powerOpener()(parent);
    Dialog_Reboot dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.checkedAction() : -1;
}
}

void Widget_Creation_Top::setPowerDialogOpener(PowerDialogOpener opener)
{
    powerOpener() = std::move(opener);
}

// Setting an opener also changes where toolsHiddenAt looks, since the built-in panel is then no
// longer the one shown.
void Widget_Creation_Top::setToolsPopupOpener(ToolsPopupOpener opener)
{
    toolsOpener() = std::move(opener);
}

Widget_Creation_Top::Widget_Creation_Top(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    buildToolbar();
    m_windowManager = CUiManager::instance();
    m_store = CPublicManager::instance();
    m_scale = DPIAdapter::instance()->scale();
    // The tabs were already created under this background by buildForm, so they are within the
    // widget tree passed here.
    DPIAdapter::instance()->scaleWidget(findChild<QWidget *>(QStringLiteral("widget_creation_top")));
    setupTabs();
    findChild<QPushButton *>(QStringLiteral("btn_creation_setup1"))->setFocusPolicy(Qt::NoFocus);
    // Qt binds slots named on_<object name>_<signal> to children that exist now, such as btn_min
    // to on_btn_min_clicked. Renaming a button or its slot breaks the link without a compile
    // error.
    QMetaObject::connectSlotsByName(this);
    setFocusPolicy(Qt::WheelFocus);
    setToolbarState();
    connectToolbar();
    registerToolbarMessages();
}

Widget_Creation_Top::~Widget_Creation_Top()
{
    // Messages are cut off first, so that none is delivered while the panels are being deleted.
    unregisterToolbarMessages();
    // The popup has no parent; its hiding must not reach this half-destroyed bar.
    if (m_focusPanel)
        m_focusPanel->disconnect(this);
    // Deleting a null pointer does nothing, so only the disconnect above needs a check.
    delete m_focusPanel;
    delete m_toolsPanel;
}

void Widget_Creation_Top::buildForm()
{
    setObjectName(QStringLiteral("Widget_Creation_Top"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_creation_top"));
    outer->addWidget(background);
    auto *rows = new QVBoxLayout(background);
    rows->setObjectName(QStringLiteral("verticalLayout"));
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);

    auto *title = new QWidget(background);
    title->setObjectName(QStringLiteral("widgetTitle"));
    title->setFixedHeight(kRowHeight);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleRow->setSpacing(15);
    titleRow->setContentsMargins(0, 10, 20, 0);
    m_tabLayout = new QHBoxLayout;
    m_tabLayout->setObjectName(QStringLiteral("layoutTabBtn"));
    m_tabLayout->setSpacing(0);
    m_tabLayout->setContentsMargins(10, 0, 0, 0);
    titleRow->addLayout(m_tabLayout);
    titleRow->addItem(new QSpacerItem(528, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Each pair holds the object name and whether the button is checkable. The names also serve
    // findChild and the automatic slot binding.
    const QList<QPair<const char *, bool>> buttons = {
        {"btn_creation_setup1", false}, {"btnWritingSetting", false}, {"btn_fullscreen", true},
        {"btn_min", false},             {"btn_max", true},            {"btn_creation_close", false},
        {"btnReboot", false}};
    for (const auto &button : buttons)
        titleRow->addWidget(titleButton(button.first, button.second));
    // This button has no slot following the on_ naming pattern, so it is connected by hand.
    connect(findChild<QPushButton *>(QStringLiteral("btnWritingSetting")), &QPushButton::clicked, this,
            [] { CMessageDispatcher::Instance()->PostRzMessage(MsgOpenWritingSettings); });
    // The tabs are only created here, not placed in the row; a tab enters m_tabLayout when a
    // chapter is shown in it.
    for (int i = 0; i < kTabCount; ++i) {
        // The tabs keep the object name the theme sheets style them by.
        auto *tab = new CTabButton(title);
        tab->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        tab->setCursor(Qt::PointingHandCursor);
        m_tabs.append(tab);
    }
    rows->addWidget(title);

    auto *tool = new QWidget(background);
    tool->setObjectName(QStringLiteral("widgetTool"));
    tool->setFixedHeight(kRowHeight);
    // The formatting toolbar's controls go into this row.
    m_toolbarLayout = new QHBoxLayout(tool);
    m_toolbarLayout->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_toolbarLayout->setSpacing(10);
    m_toolbarLayout->setContentsMargins(10, 0, 0, 0);
    rows->addWidget(tool);
    setFixedHeight(kBarHeight);
}

QPushButton *Widget_Creation_Top::titleButton(const char *name, bool checkable)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    button->setCheckable(checkable);
    return button;
}

void Widget_Creation_Top::setupTabs()
{
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->setExclusive(true);
    for (int i = 0; i < m_tabs.size(); ++i) {
        CTabButton *tab = m_tabs.at(i);
        // The id is the tab's starting index. closeTab reorders m_tabs later, so the id must not
        // be used as a position.
        m_tabGroup->addButton(tab, i);
        connect(tab, &CTabButton::sig_close, this, &Widget_Creation_Top::onTabBtnClose);
        takeOutOfRow(tab);
    }
    // buttonPressed fires on mouse down, before the button group changes the checked tab on
    // release.
    connect(m_tabGroup, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonPressed), this,
            &Widget_Creation_Top::onTabPressed, Qt::DirectConnection);
}

// isHidden tells only whether the tab itself was hidden, so open tabs are counted even while the
// window is not on screen; isVisible would give 0 then.
int Widget_Creation_Top::visibleTabCount() const
{
    return int(std::count_if(m_tabs.cbegin(), m_tabs.cend(), [](const CTabButton *tab) { return !tab->isHidden(); }));
}

void Widget_Creation_Top::takeOutOfRow(CTabButton *tab)
{
    // removeWidget only takes the tab out of the layout; without hide it would stay painted where
    // it was.
    m_tabLayout->removeWidget(tab);
    tab->hide();
}

CTabButton *Widget_Creation_Top::visibleTabOf(const T_Chapter *chapter) const
{
    for (CTabButton *tab : m_tabs) {
        // A closed tab keeps its last chapter, so hidden tabs have to be skipped or a closed one
        // could be returned.
        if (!tab->isHidden() && tab->chapter() == chapter)
            return tab;
    }
    return nullptr;
}

// Clearing m_currentTab makes the next showChapterTab start again with the first tab.
void Widget_Creation_Top::resetTabs()
{
    m_currentTab = nullptr;
    for (CTabButton *tab : m_tabs)
        takeOutOfRow(tab);
}

// Shows a chapter without adding to the open tabs: with no current tab it takes the first, a
// chapter already open gets its own tab, and otherwise the current tab is reused and its former
// chapter replaced.
void Widget_Creation_Top::showChapterTab(T_Chapter *chapter)
{
    if (!chapter)
        return;
    if (!m_currentTab) {
        m_currentTab = m_tabs.first();
        m_currentTab->setCurrentChapter(chapter);
        m_tabLayout->insertWidget(0, m_currentTab);
        return;
    }
    if (CTabButton *tab = visibleTabOf(chapter)) {
        tab->setCurrentChapter(chapter);
        updateSeparators(tab);
        m_currentTab = tab;
        return;
    }
    m_currentTab->setCurrentChapter(chapter);
}

// Unlike showChapterTab, this takes another tab from the pool for a chapter not yet open. It
// returns false for a null chapter or when every tab is in use, and nothing has changed then.
bool Widget_Creation_Top::openTab(T_Chapter *chapter)
{
    if (!chapter)
        return false;
    if (CTabButton *tab = visibleTabOf(chapter)) {
        tab->setCurrentChapter(chapter);
        updateSeparators(tab);
        return true;
    }
    // Closed tabs lie behind the open ones, so the first hidden tab directly follows the last open
    // one.
    const auto hidden = std::find_if(m_tabs.cbegin(), m_tabs.cend(), [](const CTabButton *tab) { return !!tab->isHidden(); });
    if (hidden == m_tabs.cend())
        return false;
    m_currentTab = *hidden;
    m_currentTab->setCurrentChapter(chapter);
    // With the new tab counted as shown, this is the end of the row: three tabs open before make
    // four, and the index is 3.
    m_tabLayout->insertWidget(visibleTabCount() - 1, m_currentTab);
    updateSeparators(m_currentTab);
    return true;
}

void Widget_Creation_Top::renameTab(int localChapterId, const QString &name)
{
    for (CTabButton *tab : m_tabs) {
        T_Chapter *chapter = tab->chapter();
        if (!chapter || chapter->localId != localChapterId)
            continue;
        // The name is written to the chapter record itself, so other holders of that record see it
        // too. The search stops at the first tab with this id.
        chapter->name = name;
        tab->setChapter(chapter);
        return;
    }
}

void Widget_Creation_Top::onTabPressed(QAbstractButton *button)
{
    auto *tab = qobject_cast<CTabButton *>(button);
    if (!tab || tab == m_currentTab)
        return;
    m_currentTab = tab;
    updateSeparators(tab);
    // The checks are set at once, because the group itself would change them only when the mouse
    // is released.
    for (CTabButton *other : m_tabs)
        other->setChecked(other == tab);
    QPointer<CTabButton> pressed(tab);
    QTimer::singleShot(kTabPressDelayMs, this, [this, pressed] {
        // Only the last tab pressed loads its chapter. If a second tab is pressed 50 ms after the
        // first, the first timer finds another current tab and does nothing. The QPointer covers a
        // tab deleted meanwhile, and passing this as context drops the timer with the bar.
        if (pressed && pressed == m_currentTab && pressed->chapter())
            CBookVolumeController::instance()->setCurrentChapter(pressed->chapter());
    });
}

void Widget_Creation_Top::onTabBtnClose()
{
    // The last open tab cannot be closed with its button.
    if (visibleTabCount() > 1)
        closeTab(qobject_cast<CTabButton *>(sender()));
}

void Widget_Creation_Top::closeTab(CTabButton *tab)
{
    // A null tab from a failed cast is not in the list either, so it also ends here.
    const int i = m_tabs.indexOf(tab);
    if (i < 0)
        return;
    takeOutOfRow(tab);
    // Moving the closed tab to the end keeps the open ones together at the front, which openTab
    // and updateSeparators rely on. The right neighbour slides into index i: closing the second of
    // three makes the third current, while closing the third finds a hidden tab at i and falls
    // back to i - 1.
    m_tabs.move(i, m_tabs.size() - 1);
    if (tab != m_currentTab)
        return;
    m_currentTab = nullptr;
    if (!m_tabs.at(i)->isHidden())
        m_currentTab = m_tabs.at(i);
    else if (i > 0)
        m_currentTab = m_tabs.at(i - 1);
    if (!m_currentTab)
        return;
    // setChecked does not emit buttonPressed, so onTabPressed does not run and the chapter is set
    // directly below.
    m_currentTab->setChecked(true);
    if (m_currentTab->chapter())
        CBookVolumeController::instance()->setCurrentChapter(m_currentTab->chapter());
}

// The last tab shown goes as after a reset: the next chapter shown takes
// the first tab.
void Widget_Creation_Top::dropChapterTab(const T_Chapter *chapter)
{
    if (!chapter)
        return;
    if (CTabButton *tab = visibleTabOf(chapter)) {
        if (visibleTabCount() > 1) {
            closeTab(tab);
        } else {
            takeOutOfRow(tab);
            m_currentTab = nullptr;
        }
    }
    // Hidden tabs are included because they keep their last chapter, and renameTab would otherwise
    // still read through the pointer.
    for (CTabButton *tab : qAsConst(m_tabs)) {
        if (tab->chapter() == chapter)
            tab->setChapter(nullptr);
    }
}

// Removes the line after the last open tab and after the one left of the given tab. With four open
// and the third given, the first keeps its line, the second and fourth lose theirs, and the
// third's is left as it was.
void Widget_Creation_Top::updateSeparators(CTabButton *tab)
{
    for (CTabButton *other : m_tabs) {
        if (other != tab)
            other->setLine(true);
    }
    const int last = visibleTabCount() - 1;
    if (last >= 0 && last < m_tabs.size())
        m_tabs.at(last)->setLine(false);
    const int at = m_tabs.indexOf(tab);
    if (at > 0)
        m_tabs.at(at - 1)->setLine(false);
}

void Widget_Creation_Top::updateWindowButtons()
{
    auto button = [this](const char *name) { return findChild<QPushButton *>(QLatin1String(name)); };
    const bool fullScreen = m_windowManager->isFullScreen();
    for (const char *name : {"btn_min", "btn_max", "btn_creation_close"})
        button(name)->setVisible(!fullScreen);
    button("btn_fullscreen")->setChecked(fullScreen);
    button("btn_max")->setChecked(m_store->authorInfo.windowSize == kWindowSizeScreen);
    const bool locked = m_windowManager->isLocked();
    button("btn_fullscreen")->setVisible(!locked);
    button("btnReboot")->setVisible(locked);
    // The loop above hides the close button in full screen, so this must come after it to keep the
    // button available in a locked window.
    if (locked)
        button("btn_creation_close")->show();
}

void Widget_Creation_Top::on_btn_creation_close_clicked()
{
    // The chapter is saved before listeners hear of the close and before the window goes.
    m_windowManager->saveChapter();
    emit sig_creation_close();
    m_windowManager->closeCreation();
}

void Widget_Creation_Top::on_btn_max_clicked()
{
    m_windowManager->toggleWindowSize();
}

void Widget_Creation_Top::on_btn_min_clicked()
{
    m_windowManager->minimizeWindow();
}

void Widget_Creation_Top::on_btn_fullscreen_clicked()
{
    // The button is checkable and has already flipped when clicked arrives, so isChecked is the
    // state being asked for.
    m_windowManager->setWindowFullScreen(findChild<QPushButton *>(QStringLiteral("btn_fullscreen"))->isChecked());
}

void Widget_Creation_Top::on_btn_creation_setup1_clicked()
{
    const int now = QTime::currentTime().msecsSinceStartOfDay();
    const int hiddenAt = toolsHiddenAt();
    // The press that closes the popup can also click this button. A hide less than kToolsReclickMs
    // ago therefore counts as closing, and the focus returns to the editor instead of the panel
    // opening again. A negative time skips the test.
    if (hiddenAt >= 0 && std::abs(now - hiddenAt) < kToolsReclickMs) {
        m_windowManager->focusEditor();
        return;
    }
    QTimer::singleShot(kToolsOpenDelayMs, this, [this] {
        auto *button = findChild<QPushButton *>(QStringLiteral("btn_creation_setup1"));
        const QPoint at = mapToGlobal(button->pos());
        // The point lies under the middle of the button. At a scale of 1.5, a button at 500, 100
        // that is 30 wide and high gives x 515 and y 136, with a gap of 6.
        const QPoint below(at.x() + button->width() / 2, int(kToolsPopupGap * m_scale + at.y() + button->height()));
        if (toolsOpener())
            toolsOpener()(below);
        else
            showToolsPanel(below);
    });
}

// A popup replacing the panel reports its own hiding.
int Widget_Creation_Top::toolsHiddenAt() const
{
    if (toolsOpener() || !m_toolsPanel)
        return m_toolsHiddenAt;
    // A time of day in milliseconds stays below 86,400,000, so it fits an int.
    return int(m_toolsPanel->lastHideMs());
}

void Widget_Creation_Top::on_btnReboot_clicked()
{
    // Saving comes before the question, so the chapter is saved even if the user then cancels.
    m_windowManager->saveChapter();
    runPowerChoice(askPowerChoice(this));
}

void Widget_Creation_Top::runPowerChoice(int choice)
{
    // The choice is an index into this array: 0 powers off, 1 reboots, 2 suspends. The range check
    // below must match its length.
    static const CPowerPlatform::Action actions[] = {CPowerPlatform::PowerOff, CPowerPlatform::Reboot,
                                                     CPowerPlatform::Suspend};
    if (choice < 0 || choice > 2)
        return;
    // The callback captures nothing from the bar, so it can run after the bar is gone. An empty
    // error means there is nothing to report.
    CPowerPlatform::instance()->request(actions[choice], [](const QString &error) {
        if (error.isEmpty())
            return;
        qWarning() << "power action refused:" << error;
        CUiManager::instance()->showErrorTips(tr("The system refused the power action"), kTipsMs);
    });
}
