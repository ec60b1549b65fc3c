/*
 * Builds the shared frame in two phases. The constructor stacks the window, background, title bar
 * and content widget, and connects the title bar's close and the cancel button to reject. A
 * subclass then fills content(), places the buttons with addButtons and calls finishFrame last.
 * Nothing here connects the confirm button, so accepting is left to the subclass.
 */
#include "ui/creation/editordialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
constexpr double kShadowBlur = 15.0;
constexpr int kShadowMargin = 10;
constexpr int kTitleHeight = 38;
constexpr int kButtonWidth = 92;
constexpr int kButtonHeight = 30;
constexpr int kButtonSpacing = 12;
}

EditorDialog::EditorDialog(const char *name, const QSize &size, QWidget *parent, Buttons buttons)
    : QDialog(parent)
{
    setObjectName(QLatin1String(name));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(size);
    setAttribute(Qt::WA_TranslucentBackground);
    // The present flags are extended, not replaced: dropping them would lose the Qt::Dialog type
    // that QDialog has set.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    // The margin stays transparent and leaves room for the shadow: a dialog 400 wide gets a
    // background 380 wide.
    outer->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    m_background = new QWidget(this);
    m_background->setObjectName(QLatin1String(name) + QLatin1String("_Bg"));
    outer->addWidget(m_background);

    auto *column = new QVBoxLayout(m_background);
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_titleBar = new CBaseTitleBar(m_background);
    m_titleBar->setObjectName(QStringLiteral("widgetTitle"));
    m_titleBar->setFixedHeight(kTitleHeight);
    column->addWidget(m_titleBar);
    m_content = new QWidget(m_background);
    m_content->setObjectName(QStringLiteral("widgetContent"));
    column->addWidget(m_content);
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QDialog::reject);
    // Without buttons the constructor ends here: confirmButton() then returns null, and addButtons
    // must not be called.
    if (buttons == Buttons::None)
        return;

    m_confirm = pointingButton(new QPushButton(QStringLiteral("确认"), m_content));
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    m_cancel = pointingButton(new QPushButton(QStringLiteral("取消"), m_content));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

EditorDialog::~EditorDialog() = default;

void EditorDialog::addButtons(QBoxLayout *layout, const char *rowName)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(rowName));
    row->setSpacing(kButtonSpacing);
    row->addStretch();
    row->addWidget(m_confirm);
    row->addWidget(m_cancel);
    layout->addLayout(row);
}

void EditorDialog::finishFrame(const QString &title)
{
    // The new name replaces the one the constructor gave, so lookups or style rules by the old
    // name no longer match.
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    m_titleBar->setTitle(title);
    CWindowFrame::attach(m_background, kShadowBlur);
    DPIAdapter::instance()->scaleWidget(this);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
}

QPushButton *EditorDialog::pointingButton(QPushButton *button)
{
    button->setFixedSize(kButtonWidth, kButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    // Buttons in a QDialog are auto-default unless told otherwise; without this, Enter in a line
    // edit could click one.
    button->setAutoDefault(false);
    return button;
}
