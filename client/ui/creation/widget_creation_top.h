#ifndef WIDGET_CREATION_TOP_H
#define WIDGET_CREATION_TOP_H

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class CPublicManager;
class CTabButton;
class CUiManager;
class QButtonGroup;
class QHBoxLayout;
class QPushButton;
class QAbstractButton;
class QComboBox;
class QKeyEvent;
class FontColorButton;
class Widget_Creation_Plane1;
class Widget_Creation_Plane3;
struct T_Chapter;

// The writing window's top bar: its title row with up to five chapter tabs
// and the window buttons, above the formatting toolbar's row.
class Widget_Creation_Top : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTabCount = 5;
    // How long after the tools popup hid a press on its button counts as
    // the press that closed it.
    static constexpr int kToolsReclickMs = 200;

    // Answers the power dialog: 0 power off, 1 restart, 2 sleep, anything
    // else nothing. Without one set (or with null) the power dialog asks.
    using PowerDialogOpener = std::function<int(QWidget *parent)>;
    static void setPowerDialogOpener(PowerDialogOpener opener);
    // Shows the tools popup with its top edge centred on a global point below
    // its button; the popup replaces the default, which logs.
    using ToolsPopupOpener = std::function<void(const QPoint &globalPos)>;
    static void setToolsPopupOpener(ToolsPopupOpener opener);

    explicit Widget_Creation_Top(QWidget *parent = nullptr);
    ~Widget_Creation_Top() override;

    void resetTabs();
    void showChapterTab(T_Chapter *chapter);
    // False when every tab is in use.
    bool openTab(T_Chapter *chapter);
    void renameTab(int localChapterId, const QString &name);
    // A chapter about to be freed leaves every tab; the current tab passes
    // on as when the author closes it.
    void dropChapterTab(const T_Chapter *chapter);
    void updateWindowButtons();
    // The tools popup calls this when it hides (time of day in ms).
    void setToolsPopupHiddenAt(int msecsSinceStartOfDay) { m_toolsHiddenAt = msecsSinceStartOfDay; }

    const QList<CTabButton *> &tabs() const { return m_tabs; }
    CTabButton *currentTab() const { return m_currentTab; }
    int visibleTabCount() const;
    // The row of the formatting toolbar, filled by the toolbar's own code.
    QHBoxLayout *toolbarLayout() const { return m_toolbarLayout; }

signals:
    void sig_creation_close();

public slots:
    void on_btn_creation_close_clicked();
    void on_btn_max_clicked();
    void on_btn_min_clicked();
    void on_btn_creation_setup1_clicked();
    void on_btn_fullscreen_clicked();
    void on_btnReboot_clicked();
    void onTabBtnClose();

private:
    void buildForm();
    QPushButton *titleButton(const char *name, bool checkable);
    void setupTabs();
    void onTabPressed(QAbstractButton *button);
    void updateSeparators(CTabButton *tab);
    void takeOutOfRow(CTabButton *tab);
    void closeTab(CTabButton *tab);
    CTabButton *visibleTabOf(const T_Chapter *chapter) const;
    void runPowerChoice(int choice);

    CUiManager *m_windowManager = nullptr;
    CPublicManager *m_store = nullptr;
    QList<CTabButton *> m_tabs;
    QButtonGroup *m_tabGroup = nullptr;
    CTabButton *m_currentTab = nullptr;
    double m_scale = 1.0;
    int m_toolsHiddenAt = -1;
    QHBoxLayout *m_tabLayout = nullptr;
    QHBoxLayout *m_toolbarLayout = nullptr;

    // Formatting toolbar and the popups of the bar (widget_creation_top_toolbar.cpp).
public:
    // How long after the focus button's click the focus-mode popup opens.
    static constexpr int kFocusPopupDelayMs = 100;
    Widget_Creation_Plane3 *focusPanel() const { return m_focusPanel; }
    Widget_Creation_Plane1 *toolsPanel() const { return m_toolsPanel; }

protected:
    void customEvent(QEvent *event) override;

private:
    void buildToolbar();
    QPushButton *toolButton(const char *name, bool checkable, const QString &tip);
    void setToolbarState();
    void connectToolbar();
    void registerToolbarMessages();
    void unregisterToolbarMessages();
    void onLineSpacingIndex(int index);
    void onBespreadClicked();
    void onFocusClicked();
    void showFocusPanel();
    void onToolbarHotKey(QKeyEvent *event);
    void toggleAndPost(QPushButton *button, quint16 messageId);
    void refillFontFamilies();
    QPushButton *toolbarButton(const char *name) const;
    void showToolsPanel(const QPoint &below);
    int toolsHiddenAt() const;

    QComboBox *m_fontFamily = nullptr;
    QComboBox *m_fontSize = nullptr;
    QComboBox *m_lineSpacing = nullptr;
    FontColorButton *m_fontColor = nullptr;
    Widget_Creation_Plane3 *m_focusPanel = nullptr;
    Widget_Creation_Plane1 *m_toolsPanel = nullptr;
};

#endif
