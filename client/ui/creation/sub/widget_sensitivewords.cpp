/*
 * Builds the two-page sensitive-word window in code and moves between its pages. Each showing
 * loads the tick boxes and the word list from the store; ticks are written straight back as bits
 * of one status number, while edits to the list stay in the text box until saved. A check hands
 * the ticked lists to the UI manager, turns its count into a sentence and opens the result page,
 * and the treatment picked there goes to the same manager by number. The form has to be built
 * before it is scaled, styled or connected, since those steps use its widgets.
 */
#include "ui/creation/sub/widget_sensitivewords.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "common/dpiadapter.h"
#include "common/helpers.h"
#include "common/jobtypes.h"
#include "manager/cjobmanager.h"
#include "manager/cpublicmanager.h"
#include "manager/cuimanager.h"
#include "remote/apirecords_sensitive.h"
#include "ui/common/cbasetitlebar.h"
#include "ui/common/cwindowframe.h"
#include "ui/common/ncframelesshelper.h"

namespace {
constexpr double kShadowBlur = 15.0;
// Takes in the outer margin on both sides: at a scale of 1 the visible background is 360 by 426.
constexpr int kWidth = 380;
constexpr int kHeight = 446;
constexpr int kOuterMargin = 10;
constexpr int kTitleHeight = 38;
constexpr int kEditButtonWidth = 48;
constexpr int kEditButtonHeight = 22;
constexpr int kEditButtonSpacing = 15;
constexpr int kTextHeight = 120;
constexpr int kButtonWidth = 82;
constexpr int kButtonHeight = 32;
constexpr int kButtonSpacing = 12;
constexpr int kRadioSpacing = 16;
// Bits, both in sensitiveStatus and in the choice passed to a check, so they combine: 1 | 2 = 3
// means both lists. A further list would need the next free bit, 4.
constexpr int kCommonList = 1;
constexpr int kCustomList = 2;

void setPageMargins(QLayout *layout)
{
    layout->setContentsMargins(20, 16, 20, 20);
}

// The leading stretch takes the spare width and so pushes the widgets to the right, in list order.
// The row has no parent yet; the caller's addLayout() hands it over to the page's layout.
QHBoxLayout *rightAligned(int spacing, const QList<QWidget *> &widgets)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addStretch();
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    return row;
}
}

Widget_SensitiveWords::Widget_SensitiveWords(QWidget *parent)
    : QWidget(parent)
    , m_store(CPublicManager::instance())
{
    setObjectName(QStringLiteral("Widget_SensitiveWords"));
    buildForm();
    // Needs buildForm() to have run, as m_background is null until then.
    DPIAdapter::instance()->scaleWidget(m_background);
    const double scale = DPIAdapter::instance()->scale();
    // Fractions are cut off: at a scale of 1.25, 380 by 446 becomes 475 by 557.
    setFixedSize(int(kWidth * scale), int(kHeight * scale));
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt::Dialog makes this a window of its own although it has a parent. Without a native frame
    // and with a translucent background, the margin around m_background lets what lies behind show
    // through.
    setWindowFlags(windowFlags() | Qt::Dialog | Qt::FramelessWindowHint);
    auto *frameless = new NcFramelessHelper(this);
    frameless->attachWidget(this);
    frameless->setMovable(true);
    frameless->setResizable(false);
    CWindowFrame::attach(m_background, kShadowBlur);
    m_background->setObjectName(QStringLiteral("CommonWidgetBg"));
    // The result page's buttons look like the settings page's.
    m_replace->setObjectName(QStringLiteral("btnConfirm"));
    m_return->setObjectName(QStringLiteral("btnCancel"));
    // Style sheet rules that select by object name are matched when a widget is polished, so after
    // the renaming the old style must be dropped and applied anew.
    for (QPushButton *button : {m_replace, m_return}) {
        button->style()->unpolish(button);
        button->style()->polish(button);
    }
    m_titleBar->setTitle(tr("SensitiveWords"));
    connectControls();
}

Widget_SensitiveWords::~Widget_SensitiveWords() = default;

void Widget_SensitiveWords::buildForm()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kOuterMargin, kOuterMargin, kOuterMargin, kOuterMargin);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("Widget_SensitiveWords_Bg"));
    outer->addWidget(m_background);
    auto *column = new QVBoxLayout(m_background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBar = new CBaseTitleBar(m_background);
    m_titleBar->setObjectName(QStringLiteral("widgetTitle"));
    m_titleBar->setFixedHeight(kTitleHeight);
    column->addWidget(m_titleBar);
    m_pages = new QStackedWidget(m_background);
    m_pages->setObjectName(QStringLiteral("stackedWidget"));
    // The order fixes the indexes used by the methods below: 0 is the settings page, 1 the result
    // page.
    m_pages->addWidget(buildSettingPage());
    m_pages->addWidget(buildResultPage());
    column->addWidget(m_pages);
}

// The parent owns the button; a layout only places it.
QPushButton *Widget_SensitiveWords::addButton(QWidget *parent, const char *name, const QString &text, int width,
                                              int height)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(width, height);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QWidget *Widget_SensitiveWords::buildSettingPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("pageSetting"));
    auto *grid = new QGridLayout(page);
    grid->setVerticalSpacing(12);
    setPageMargins(grid);
    m_normal = new QCheckBox(tr("常规词库"), page);
    m_normal->setObjectName(QStringLiteral("checkBoxNormal"));
    m_custom = new QCheckBox(tr("自定义词库"), page);
    m_custom->setObjectName(QStringLiteral("checkBoxCustom"));
    m_edit = addButton(page, "btnEdit", tr("编辑"), kEditButtonWidth, kEditButtonHeight);
    m_saveEdit = addButton(page, "btnSaveEdit", tr("保存"), kEditButtonWidth, kEditButtonHeight);
    m_cancelEdit = addButton(page, "btnCancelEdit", tr("取消"), kEditButtonWidth, kEditButtonHeight);
    m_text = new QPlainTextEdit(page);
    m_text->setObjectName(QStringLiteral("textEdit"));
    m_text->setFixedHeight(kTextHeight);
    m_text->setContextMenuPolicy(Qt::NoContextMenu);
    auto *explain = new QLabel(tr("* 编辑自定义敏感词，多个敏感词请用“、”分隔"), page);
    explain->setObjectName(QStringLiteral("labelExplain"));
    explain->setWordWrap(true);
    m_confirm = addButton(page, "btnConfirm", tr("检测"), kButtonWidth, kButtonHeight);
    m_cancel = addButton(page, "btnCancel", tr("取消"), kButtonWidth, kButtonHeight);
    grid->addWidget(m_normal, 0, 0);
    grid->addWidget(m_custom, 1, 0);
    // The three buttons share one cell. setEditing() shows either the first or the other two, and
    // hidden widgets take no room in the row.
    grid->addLayout(rightAligned(kEditButtonSpacing, {m_edit, m_saveEdit, m_cancelEdit}), 1, 1);
    grid->addWidget(m_text, 2, 0, 1, 2);
    grid->addWidget(explain, 3, 0, 1, 2);
    // The empty row 4 takes the spare height, which keeps the confirm row at the bottom.
    grid->setRowStretch(4, 1);
    grid->addLayout(rightAligned(kButtonSpacing, {m_confirm, m_cancel}), 5, 0, 1, 2);
    return page;
}

QWidget *Widget_SensitiveWords::buildResultPage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("pageResult"));
    auto *column = new QVBoxLayout(page);
    column->setSpacing(20);
    setPageMargins(column);
    // Only a starting text: check() sets the real sentence before it opens this page.
    m_result = new QLabel(tr("本次检测，未发现敏感词！"), page);
    m_result->setObjectName(QStringLiteral("labelResult"));
    m_result->setAlignment(Qt::AlignCenter);
    m_result->setWordWrap(true);
    column->addWidget(m_result);
    auto *radios = new QVBoxLayout;
    radios->setSpacing(kRadioSpacing);
    m_treatments = new QButtonGroup(page);
    m_treatments->setObjectName(QStringLiteral("buttonGroup"));
    const QList<QPair<const char *, QString>> treatments = {
        {"radioButton", tr("不修改敏感词，仅文字内容高亮显示")},
        {"radioButton_2", tr("替换为汉语拼音全拼，如“仙侠”替换为“xianxia”")},
        {"radioButton_3", tr("将敏感词替换为“*”，如“仙侠”替换为“**”")},
        {"radioButton_4", tr("将敏感词中间加“-”显示“仙-侠”")},
    };
    for (int i = 0; i < treatments.size(); ++i) {
        auto *radio = new QRadioButton(treatments.at(i).second, page);
        radio->setObjectName(QLatin1String(treatments.at(i).first));
        // Ids run from 1 to 4 in list order and reach locateSensitiveWord() unchanged, so
        // reordering the entries would change what a choice asks for.
        m_treatments->addButton(radio, i + 1);
        radios->addWidget(radio);
    }
    column->addLayout(radios);
    column->addStretch();
    m_replace = addButton(page, "btnReplace", tr("确认"), kButtonWidth, kButtonHeight);
    m_return = addButton(page, "btnReturn", tr("取消"), kButtonWidth, kButtonHeight);
    column->addLayout(rightAligned(kButtonSpacing, {m_replace, m_return}));
    return page;
}

void Widget_SensitiveWords::connectControls()
{
    connect(m_titleBar, &CBaseTitleBar::sig_close, this, &QWidget::close);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    // toggled also fires when showEvent() sets a box from code, not just on a click.
    connect(m_normal, &QCheckBox::toggled, this, [this](bool on) { setStatusBit(kCommonList, on); });
    connect(m_custom, &QCheckBox::toggled, this, [this](bool on) { setStatusBit(kCustomList, on); });
    connect(m_edit, &QPushButton::clicked, this, [this] { setEditing(true); });
    connect(m_cancelEdit, &QPushButton::clicked, this, &Widget_SensitiveWords::cancelEdit);
    connect(m_saveEdit, &QPushButton::clicked, this, &Widget_SensitiveWords::saveEdit);
    connect(m_confirm, &QPushButton::clicked, this, &Widget_SensitiveWords::check);
    connect(m_replace, &QPushButton::clicked, this, &Widget_SensitiveWords::treat);
    // Goes back to the settings page and leaves the window open, unlike the cancel button there.
    connect(m_return, &QPushButton::clicked, this, [this] { m_pages->setCurrentIndex(0); });
}

void Widget_SensitiveWords::showEvent(QShowEvent *event)
{
    // The resets come before the base call, so nothing from the last use is seen: neither the old
    // treatment, nor an edit in progress, nor the result page.
    m_treatments->button(1)->setChecked(true);
    setEditing(false);
    m_pages->setCurrentIndex(0);
    // Copied first, because setting the boxes can run setStatusBit() on this same number. That
    // only writes back the bit just read: a stored 2 is still 2 afterwards.
    const int status = m_store->userConf.system.sensitiveStatus;
    m_normal->setChecked(status & kCommonList);
    m_custom->setChecked(status & kCustomList);
    m_text->setPlainText(m_store->sensitiveFilter.customText());
    QWidget::showEvent(event);
}

// In memory at once; the next save of the author's settings stores it.
void Widget_SensitiveWords::setStatusBit(int bit, bool on)
{
    int &status = m_store->userConf.system.sensitiveStatus;
    // Touches one bit and keeps the other: with both lists on, switching off the custom one gives
    // 3 & ~2 = 1.
    status = on ? (status | bit) : (status & ~bit);
}

// The text can be typed in exactly while the save and cancel pair is on offer; the edit button
// stands in for the pair otherwise.
void Widget_SensitiveWords::setEditing(bool editing)
{
    m_text->setReadOnly(!editing);
    m_edit->setVisible(!editing);
    m_saveEdit->setVisible(editing);
    m_cancelEdit->setVisible(editing);
}

void Widget_SensitiveWords::cancelEdit()
{
    // Whatever was typed is replaced by the filter's text, the same source showEvent() loads from.
    m_text->setPlainText(m_store->sensitiveFilter.customText());
    setEditing(false);
}

// The list goes to the service in the background; the filter has it at once.
void Widget_SensitiveWords::saveEdit()
{
    TC_Sensitive_Edit request;
    request.custom.jobType = WriteJob_OwnSensitiveWords;
    // Sent as typed; the text is not split at its separators here.
    request.sensitiveWords = m_text->toPlainText();
    request.updateTime = int(serverNow());
    CJobManager::instance()->sensitiveEdit(request);
    setEditing(false);
}

void Widget_SensitiveWords::check()
{
    // Only the common list gives 1, only the custom one 2, both 3 and neither 0.
    const int lists = (m_normal->isChecked() ? kCommonList : 0) | (m_custom->isChecked() ? kCustomList : 0);
    const int found = CUiManager::instance()->checkSensitiveWords(lists);
    qDebug() << "Sensitive Count:" << found;
    m_result->setText(found ? tr("In this test, a total of %1 sensitive word was found!").arg(found)
                            : tr("No sensitive words were found in this test!"));
    m_pages->setCurrentIndex(1);
}

void Widget_SensitiveWords::treat()
{
    // The group is exclusive and showEvent() ticks button 1, so an id from 1 to 4 comes out rather
    // than the -1 that stands for no choice. The pick is kept for further checks until the window
    // is shown again.
    CUiManager::instance()->locateSensitiveWord(m_treatments->checkedId());
    m_pages->setCurrentIndex(0);
}
