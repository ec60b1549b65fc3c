#include "ui/creation/widget_creation_bottom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "common/clcustomevent.h"
#include "common/cmessagedispatcher.h"
#include "common/helpers.h"
#include "common/messageid.h"
#include "manager/cpublicmanager.h"

namespace {
const quint16 kMessages[] = {MsgHideRoyalty, MsgHideStatistics};
const int kHideStatisticsBit = 1;
const int kHidePayBit = 2;
// Half a cent as a single-precision number: taken off so that the two
// decimals cut the pay to whole cents instead of rounding it.
const double kHalfCent = double(0.005f);

QLabel *addLabel(QWidget *parent, QLayout *layout, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    layout->addWidget(label);
    return label;
}

QPushButton *addLamp(QWidget *parent, QLayout *layout, const char *name)
{
    auto *lamp = new QPushButton(parent);
    lamp->setObjectName(QLatin1String(name));
    lamp->setFixedSize(6, 6);
    lamp->setCheckable(true);
    lamp->setChecked(true);
    layout->addWidget(lamp);
    return lamp;
}

QHBoxLayout *rowLayout(const char *name, int spacing)
{
    auto *row = new QHBoxLayout;
    row->setObjectName(QLatin1String(name));
    row->setSpacing(spacing);
    return row;
}
}

Widget_Creation_Bottom::Widget_Creation_Bottom(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    const int hidden = CPublicManager::instance()->userConf.creation.writingHide;
    hidePay(hidden & kHidePayBit);
    hideStatistics(hidden & kHideStatisticsBit);
    connect(m_setMoney, &QPushButton::clicked, this, &Widget_Creation_Bottom::sig_openSetMoneyDlg);
    for (quint16 id : kMessages)
        CMessageDispatcher::Instance()->Register(id, this);
}

Widget_Creation_Bottom::~Widget_Creation_Bottom()
{
    for (quint16 id : kMessages)
        CMessageDispatcher::Instance()->UnRegister(id, this);
}

void Widget_Creation_Bottom::buildForm()
{
    setObjectName(QStringLiteral("Widget_Creation_Bottom"));
    setWindowTitle(QStringLiteral("Form"));
    resize(800, 53);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("widget_creation_bottom"));
    outer->addWidget(bar);
    auto *row = new QHBoxLayout(bar);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setContentsMargins(20, 0, 20, 0);

    auto *widgetWord = new QWidget(bar);
    widgetWord->setObjectName(QStringLiteral("widgetWord"));
    // At least the form's widths; wider where the author's fonts need it,
    // so that no count or time is cut off.
    widgetWord->setMinimumWidth(260);
    auto *wordRow = new QHBoxLayout(widgetWord);
    wordRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    wordRow->setContentsMargins(0, 0, 10, 0);
    auto *words = rowLayout("horizontalLayout_5", 0);
    addLabel(widgetWord, words, "labelWord", QStringLiteral("本章字数: "));
    m_labelSelectWord = addLabel(widgetWord, words, "label_selectWord", QStringLiteral("0"));
    m_wordCount = addLabel(widgetWord, words, "lb_wordCount", QStringLiteral("0"));
    wordRow->addLayout(words);
    wordRow->addStretch();
    m_speed = addLabel(widgetWord, wordRow, "lb_speed", QStringLiteral("输入速度:"));
    row->addWidget(widgetWord);

    m_widgetTime = new QWidget(bar);
    m_widgetTime->setObjectName(QStringLiteral("widgetTime"));
    m_widgetTime->setMinimumWidth(260);
    auto *timeRow = new QHBoxLayout(m_widgetTime);
    timeRow->setObjectName(QStringLiteral("horizontalLayout_9"));
    timeRow->setSpacing(10);
    timeRow->setContentsMargins(20, 0, 0, 0);
    auto *writing = rowLayout("horizontalLayout_7", 6);
    m_writeLamp = addLamp(m_widgetTime, writing, "btn_write");
    m_writeTime = addLabel(m_widgetTime, writing, "lb_writeTime", QStringLiteral("输入："));
    timeRow->addLayout(writing);
    auto *idle = rowLayout("horizontalLayout_8", 6);
    m_freeLamp = addLamp(m_widgetTime, idle, "btn_free");
    m_freeTime = addLabel(m_widgetTime, idle, "lb_freeTime", QStringLiteral("偷闲："));
    timeRow->addLayout(idle);
    row->addWidget(m_widgetTime);
    row->addStretch();

    auto *pay = rowLayout("horizontalLayout_4", -1);
    m_setMoney = new QPushButton(QStringLiteral("本章稿费:"), bar);
    m_setMoney->setObjectName(QStringLiteral("btn_setMoney"));
    m_setMoney->setFixedHeight(30);
    m_setMoney->setMinimumWidth(60);
    m_setMoney->setCursor(Qt::PointingHandCursor);
    pay->addWidget(m_setMoney);
    m_money = addLabel(bar, pay, "lb_money", QStringLiteral("0.00元"));
    m_money->setMinimumWidth(60);
    row->addLayout(pay);
}

void Widget_Creation_Bottom::updateStatus(bool active, int seconds)
{
    const T_WritingCounters &c = CPublicManager::instance()->writingCounters;
    const bool selection = c.selectionWords >= 1;
    m_labelSelectWord->setVisible(selection);
    if (selection) {
        m_labelSelectWord->setText(QString::number(c.selectionWords));
        m_wordCount->setText(QStringLiteral("/%1").arg(c.wordCount));
    } else {
        m_wordCount->setText(QString::number(c.wordCount));
    }
    m_speed->setText(c.speed > 0 ? tr("Input Speed: %1w/h").arg(c.speed)
                                 : tr("Calculating:%1s").arg(seconds - c.speedTicks));
    m_writeTime->setText(tr("Writing: %1").arg(durationToString(c.activeTotal)));
    m_freeTime->setText(tr("Free: %1").arg(durationToString(c.idleTotal)));
    m_writeLamp->setChecked(!active);
    m_freeLamp->setChecked(active);
    double amount = c.wordCount * c.payRate / 1000.0;
    if (amount >= kHalfCent)
        amount -= kHalfCent;
    m_money->setText(tr("%1y").arg(QString::asprintf("%.2f", amount)));
}

void Widget_Creation_Bottom::customEvent(QEvent *event)
{
    if (event->type() != CLCustomEvent::kType)
        return QWidget::customEvent(event);
    const auto *message = static_cast<CLCustomEvent *>(event);
    if (message->messageId() == MsgHideRoyalty)
        hidePay(message->payload().toBool());
    else if (message->messageId() == MsgHideStatistics)
        hideStatistics(message->payload().toBool());
}

void Widget_Creation_Bottom::hidePay(bool hide)
{
    m_setMoney->setVisible(!hide);
    m_money->setHidden(hide);
}

void Widget_Creation_Bottom::hideStatistics(bool hide)
{
    m_widgetTime->setHidden(hide);
    m_speed->setHidden(hide);
}
