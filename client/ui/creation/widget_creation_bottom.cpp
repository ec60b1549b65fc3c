/*
 * Shows the shared writing counters in one row and shortens their captions until the row fits. The
 * constructor builds the widgets, applies the stored hide bits and registers for two messages,
 * which later arrive in customEvent and switch the same widgets. updateStatus sets the figures
 * that do not depend on the width and then calls fitCaptions, where showTexts tries one wording
 * after another and neededWidth measures it. A resize repeats that fitting without new figures
 * from a caller, so showTexts reads the counters from CPublicManager and the countdown from
 * m_countdown.
 */
#include "ui/creation/widget_creation_bottom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

#include "common/clcustomevent.h"
#include "common/cmessagedispatcher.h"
#include "common/helpers.h"
#include "common/messageid.h"
#include "manager/cpublicmanager.h"

namespace {
// One list serves both Register and UnRegister, so an id added here is also withdrawn in the
// destructor.
const quint16 kMessages[] = {MsgHideRoyalty, MsgHideStatistics};
// Bits of the stored writingHide value, which may be combined: 3 hides both the statistics and the
// pay.
const int kHideStatisticsBit = 1;
const int kHidePayBit = 2;
// Half a cent as a single-precision number: taken off so that the two
// decimals cut the pay to whole cents instead of rounding it.
const double kHalfCent = double(0.005f);
// The form's widths of the word and time groups.
const int kGroupWidth = 260;
// The wide captions, used when the form is built and again for Form and Full; the shorter ones are
// written out in showTexts.
const QString kWordCaption = QStringLiteral("本章字数: ");
const QString kPayCaption = QStringLiteral("本章稿费:");

// The parent widget owns the label, the layout merely places it, so the returned pointer must not
// be deleted by the caller.
QLabel *addLabel(QWidget *parent, QLayout *layout, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    layout->addWidget(label);
    return label;
}

// A checkable button serves as a two-state lamp. Both lamps start checked, until the first
// updateStatus sets them to opposite states.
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

// Goes down through nested layouts before invalidating the outer one. Items that hold a widget
// return null from layout() and are passed over, so a layout belonging to a child widget is not
// reached from here and needs a call of its own.
void markStale(QLayout *layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout *inner = layout->itemAt(i)->layout())
            markStale(inner);
    }
    layout->invalidate();
}

// The row is made without a parent and gets its owner when addLayout takes it in. A spacing of -1
// leaves the distance to the parent layout or the style.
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
    // Must come first: the hide calls and the connection below use widgets that exist only once
    // the form is built.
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
    // The dispatcher was given this pointer, so it is withdrawn before the widget is gone.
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
    m_bar = bar;
    bar->setObjectName(QStringLiteral("widget_creation_bottom"));
    outer->addWidget(bar);
    auto *row = new QHBoxLayout(bar);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setContentsMargins(20, 0, 20, 0);

    auto *widgetWord = new QWidget(bar);
    m_widgetWord = widgetWord;
    widgetWord->setObjectName(QStringLiteral("widgetWord"));
    auto *wordRow = new QHBoxLayout(widgetWord);
    wordRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    wordRow->setContentsMargins(0, 0, 10, 0);
    auto *words = rowLayout("horizontalLayout_5", 0);
    m_labelWord = addLabel(widgetWord, words, "labelWord", kWordCaption);
    m_labelSelectWord = addLabel(widgetWord, words, "label_selectWord", QStringLiteral("0"));
    m_wordCount = addLabel(widgetWord, words, "lb_wordCount", QStringLiteral("0"));
    wordRow->addLayout(words);
    // Takes up what the group has beyond its texts, so the speed sits at the group's right edge.
    wordRow->addStretch();
    m_speed = addLabel(widgetWord, wordRow, "lb_speed", QStringLiteral("输入速度:"));
    row->addWidget(widgetWord);

    m_widgetTime = new QWidget(bar);
    m_widgetTime->setObjectName(QStringLiteral("widgetTime"));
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
    // Keeps the two groups to the left and pushes the pay to the right edge.
    row->addStretch();

    auto *pay = rowLayout("horizontalLayout_4", -1);
    m_setMoney = new QPushButton(kPayCaption, bar);
    m_setMoney->setObjectName(QStringLiteral("btn_setMoney"));
    m_setMoney->setFixedHeight(30);
    m_setMoney->setMinimumWidth(60);
    m_setMoney->setCursor(Qt::PointingHandCursor);
    pay->addWidget(m_setMoney);
    m_money = addLabel(bar, pay, "lb_money", QStringLiteral("0.00元"));
    m_money->setMinimumWidth(60);
    row->addLayout(pay);
}

// The figures go in before the captions are fitted, because a longer number takes room too.
void Widget_Creation_Bottom::updateStatus(bool active, int seconds)
{
    const T_WritingCounters &c = CPublicManager::instance()->writingCounters;
    // Kept because a resize rewrites the speed text without anyone passing the seconds again.
    m_countdown = seconds;
    // With 120 of 3000 words selected the two labels read "120" and "/3000"; without a selection
    // the first is hidden and the second reads "3000".
    const bool selection = c.selectionWords >= 1;
    m_labelSelectWord->setVisible(selection);
    if (selection) {
        m_labelSelectWord->setText(QString::number(c.selectionWords));
        m_wordCount->setText(QStringLiteral("/%1").arg(c.wordCount));
    } else {
        m_wordCount->setText(QString::number(c.wordCount));
    }
    m_writeLamp->setChecked(!active);
    m_freeLamp->setChecked(active);
    // The rate is per thousand words: 1239 words at a rate of 14 give 17.346, less half a cent
    // 17.341, shown as 17.34 where plain rounding would show 17.35.
    double amount = c.wordCount * c.payRate / 1000.0;
    // Smaller amounts print as 0.00 anyway; taking half a cent off zero would print "-0.00".
    if (amount >= kHalfCent)
        amount -= kHalfCent;
    m_money->setText(tr("%1y").arg(QString::asprintf("%.2f", amount)));
    fitCaptions();
}

void Widget_Creation_Bottom::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitCaptions();
}

// Starts from the widest wording each time, so a bar that has grown gets its captions back. The
// first wording that fits stays; None is set without measuring, as nothing shorter is left to try.
void Widget_Creation_Bottom::fitCaptions()
{
    for (const Captions captions : {Captions::Form, Captions::Full, Captions::Short}) {
        showTexts(captions);
        if (neededWidth() <= width())
            return;
    }
    showTexts(Captions::None);
}

void Widget_Creation_Bottom::showTexts(Captions captions)
{
    const T_WritingCounters &c = CPublicManager::instance()->writingCounters;
    // Form alone holds both groups at 260; a minimum of 0 lets them shrink to their texts.
    const int groupWidth = captions == Captions::Form ? kGroupWidth : 0;
    m_widgetWord->setMinimumWidth(groupWidth);
    m_widgetTime->setMinimumWidth(groupWidth);
    const bool full = captions == Captions::Form || captions == Captions::Full;
    // At None the word caption disappears, while the pay button keeps its short one.
    m_labelWord->setVisible(captions != Captions::None);
    m_labelWord->setText(full ? kWordCaption : tr("Words: "));
    m_setMoney->setText(full ? kPayCaption : tr("Pay:"));
    // The seconds left until a speed can be shown: 60 given and 15 ticks counted leave 45. It is
    // used while the speed is still 0.
    const int countdown = m_countdown - c.speedTicks;
    if (full)
        m_speed->setText(c.speed > 0 ? tr("Input Speed: %1w/h").arg(c.speed) : tr("Calculating:%1s").arg(countdown));
    else if (captions == Captions::Short)
        m_speed->setText(c.speed > 0 ? tr("Speed: %1w/h").arg(c.speed) : tr("Measuring: %1s").arg(countdown));
    else
        m_speed->setText(c.speed > 0 ? tr("%1w/h").arg(c.speed) : tr("%1s").arg(countdown));
    const QString written = durationToString(c.activeTotal);
    const QString idle = durationToString(c.idleTotal);
    m_writeTime->setText(captions == Captions::None ? written : tr("Writing: %1").arg(written));
    m_freeTime->setText(captions == Captions::None ? idle : tr("Free: %1").arg(idle));
}

// The row's least width for the texts just set. Qt brings nested layouts up
// to date only on the next pass of the event loop; they are marked stale
// here so that the answer is the one that pass will find.
int Widget_Creation_Bottom::neededWidth() const
{
    // The groups come before the bar because its width is made up of theirs; updateGeometry tells
    // the layout above that a group's size has changed.
    for (QWidget *group : {m_widgetWord, m_widgetTime}) {
        markStale(group->layout());
        group->updateGeometry();
    }
    markStale(m_bar->layout());
    // The result is compared with the width of the whole widget, so the margins around the bar
    // count as well.
    const QMargins outer = layout()->contentsMargins();
    return m_bar->minimumSizeHint().width() + outer.left() + outer.right();
}

// The cast is valid only after the type check. Other events go to the base class; other message
// ids are ignored.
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

// The button and the amount are separate widgets in one nested row, so both have to be switched.
void Widget_Creation_Bottom::hidePay(bool hide)
{
    m_setMoney->setVisible(!hide);
    m_money->setHidden(hide);
}

// The word count stays in view. Hidden widgets drop out of the layout, so neededWidth stops
// counting them, and their texts are still updated for when they return.
void Widget_Creation_Bottom::hideStatistics(bool hide)
{
    m_widgetTime->setHidden(hide);
    m_speed->setHidden(hide);
}
