/*
 * Paints memos as coloured cards and handles the mouse on them. sizeHint() and paint() both rely
 * on measure(), which keeps the text height for each localId, and on isExpanded(), which decides
 * the card's height and the arrow's direction. editorEvent() toggles that state or opens the menu,
 * and the menu's properties carry the chosen memo to deleteChosen(). The delegate's parent should
 * be the QListView: with another parent, sizeHint() falls back to the base class and editorEvent()
 * ignores the mouse.
 */
#include "ui/memo/cmemolistdelegate.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidgetAction>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"
#include "ui/common/rzmessagebox.h"
#include "ui/memo/memoitemmanager.h"

namespace {
const QString kFontFamily = QStringLiteral("微软雅黑");
constexpr int kTextPixels = 15;
constexpr int kDatePixels = 10;
constexpr int kCardGap = 10;
constexpr int kMargins = 8 + 14 + 20 + 16;
constexpr int kMaxHeight = 112;
constexpr int kExpandedHeight = 228;
constexpr int kLinesBeforeButton = 3;
constexpr int kMenuWidth = 120;
// Shared by measuring and drawing, so that both break lines by the same rule.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
const QString kUpSheet =
    QStringLiteral("#memoBtnExpand{border-image:url(:/res/skin/light/memo/btn_up.png) 0 64 0 0;}");
const QString kDownSheet =
    QStringLiteral("#memoBtnExpand{border-image:url(:/res/skin/light/memo/btn_down.png) 0 64 0 0;}");

T_Memo memoOf(const QModelIndex &index)
{
    // The model has to deliver a T_Memo under DisplayRole; any value that cannot be converted
    // gives a default-constructed memo.
    return index.data(Qt::DisplayRole).value<T_Memo>();
}

QFont cardFont(double scale, int pixels)
{
    QFont font(kFontFamily);
    // The fraction is cut off: 15 pixels at a scale of 1.25 give 18.75 and so 18.
    font.setPixelSize(int(pixels * scale));
    return font;
}
}

CMemoListDelegate::CMemoListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_scale(DPIAdapter::instance()->scale())
    , m_menu(new QMenu)
    , m_expandButton(new QPushButton)
{
    m_menu->setObjectName(QStringLiteral("memoListMenu"));
    m_menu->setFixedWidth(int(kMenuWidth * m_scale));
    m_menu->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    m_menu->setAttribute(Qt::WA_TranslucentBackground);
    auto *label = new QLabel(tr("Delete"), m_menu.get());
    label->setObjectName(QStringLiteral("menuItem"));
    label->setMouseTracking(true);
    auto *action = new QWidgetAction(m_menu.get());
    // The action takes ownership of the label and deletes it with itself.
    action->setDefaultWidget(label);
    m_menu->addAction(action);
    connect(action, &QAction::triggered, this, &CMemoListDelegate::deleteChosen);
    m_expandButton->setObjectName(QStringLiteral("memoBtnExpand"));
}

CMemoListDelegate::~CMemoListDelegate() = default;

QListView *CMemoListDelegate::listView() const
{
    // Gives null when the parent is missing or of another type; sizeHint() and editorEvent() test
    // for that.
    return qobject_cast<QListView *>(parent());
}

// The card's text area as the size hint measures it; the factor is applied
// once more here than where the text is drawn.
const CMemoListDelegate::TextMeasure &CMemoListDelegate::measure(const T_Memo &memo, const QRect &item) const
{
    // An entry is reused while width and content are unchanged. Stored heights are at least 1, so
    // a height of 0 marks an entry not filled yet.
    TextMeasure &known = m_measures[memo.localId];
    if (known.width == item.width() && known.content == memo.content && known.height > 0)
        return known;
    const QFont font = cardFont(m_scale, kTextPixels);
    QRect text = item.adjusted(int(12 * m_scale), int(16 * m_scale), 0, 0);
    // An item 300 wide at a scale of 1.25 wraps at (300 - 42.5) * 1.25, rounded to 322, while
    // paint() draws into a width of 257.
    text.setSize(QSize(qRound((item.width() - 34 * m_scale) * m_scale), qRound((item.height() - 52) * m_scale)));
    const QFontMetrics metrics(font);
    known.content = memo.content;
    known.width = item.width();
    // The minimum of 1 keeps a memo without text from looking like an unfilled entry, which would
    // be measured again at each call.
    known.height = qMax(metrics.boundingRect(text, kTextFlags, memo.content).height(), 1);
    // The integer division counts lines: with a line spacing of 20, a height of 60 gives 3 and no
    // button, a height of 80 gives 4 and a button.
    known.needsButton = known.height / metrics.lineSpacing() > kLinesBeforeButton;
    return known;
}

bool CMemoListDelegate::isExpanded(const QModelIndex &index) const
{
    // The flag is needed beside the index, because m_expanded still names the card after it was
    // collapsed.
    return m_isExpanded && m_expanded.isValid() && QModelIndex(m_expanded) == index;
}

QSize CMemoListDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QListView *view = listView();
    if (!view)
        return QStyledItemDelegate::sizeHint(option, index);
    QRect item = option.rect;
    // The view may ask for a hint before the item has a rectangle; the viewport's width then
    // stands in for it.
    if (item.width() <= 0)
        item.setWidth(view->viewport()->width());
    const TextMeasure &text = measure(memoOf(index), item);
    // At a scale of 1 a text height of 40 gives 58 + 40 = 98; from a text height of 54 on, the
    // limit of 112 applies.
    int height = qMin(int((kMargins + text.height) * m_scale), int(kMaxHeight * m_scale));
    if (isExpanded(index))
        height = int(kExpandedHeight * m_scale);
    return QSize(item.width(), height);
}

void CMemoListDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Keeps the base class from drawing display text of its own; paint() draws the memo's content
    // itself.
    option->text.clear();
    option->features &= ~QStyleOptionViewItem::HasDisplay;
}

QRect CMemoListDelegate::buttonSquare(const QRect &item) const
{
    const int side = qRound(16 * m_scale);
    // At a scale of 1 an item of 300 x 112 at the origin has right 299 and bottom 111, so the
    // square starts at (279, 53) and is 16 wide. Drawing, click and hover all use this method,
    // which keeps the arrow and its active area together.
    return QRect(item.right() - int(20 * m_scale), item.bottom() - 42 - int(16 * m_scale), side, side);
}

void CMemoListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    QStyledItemDelegate::paint(painter, option, index);
    const T_Memo memo = memoOf(index);
    const QRect item = option.rect;
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    QPainterPath card;
    // The card ends short of the item's bottom edge, which leaves the visible gap to the next
    // card.
    card.addRoundedRect(item.adjusted(0, 0, 0, -int(kCardGap * m_scale)), 4, 4);
    painter->fillPath(card, QColor(memo.color));

    painter->setFont(cardFont(m_scale, kTextPixels));
    painter->setPen(QColor(0x00, 0x00, 0x00));
    const QRect text(item.left() + int(12 * m_scale), item.top() + int(16 * m_scale), int(item.width() - 34 * m_scale),
                     int(item.height() - 52 * m_scale));
    // Qt::TextDontClip is not set, so text that does not fit the rectangle is cut off; expanding
    // the card makes the rectangle taller.
    painter->drawText(text, kTextFlags, memo.content);

    painter->setFont(cardFont(m_scale, kDatePixels));
    painter->setPen(QColor(0x99, 0x99, 0x99));
    const int bottom = item.bottom() - int(20 * m_scale);
    const QRect date(item.right() - int(96 * m_scale) - int(12 * m_scale), bottom - int(14 * m_scale),
                     int(96 * m_scale), int(14 * m_scale));
    // updateTime is read as seconds since the epoch and shown in local time.
    painter->drawText(date, Qt::AlignLeft | Qt::AlignTop,
                      QDateTime::fromSecsSinceEpoch(memo.updateTime).toString(QStringLiteral("yyyy/MM/dd hh:mm")));

    if (measure(memo, item).needsButton)
        drawExpandButton(painter, item, isExpanded(index));
    painter->restore();
    // Runs on top of the finished card, after restore() has put back the painter's state;
    // initStyleOption() keeps it from adding text.
    QStyledItemDelegate::paint(painter, option, index);
}

// The hidden button only lends its style sheet to the arrow; the sheet is
// set again only when the arrow turns.
void CMemoListDelegate::drawExpandButton(QPainter *painter, const QRect &item, bool expanded) const
{
    const QString &sheet = expanded ? kUpSheet : kDownSheet;
    if (m_buttonSheet != sheet) {
        m_expandButton->setStyleSheet(sheet);
        m_buttonSheet = sheet;
    }
    QStyleOptionButton button;
    button.initFrom(m_expandButton.get());
    // Has to follow initFrom(), which fills in the hidden button's own rectangle.
    button.rect = buttonSquare(item);
    m_expandButton->style()->drawControl(QStyle::CE_PushButton, &button, painter, m_expandButton.get());
}

void CMemoListDelegate::toggleExpanded(const QModelIndex &index)
{
    // Only one card is open at a time. With A open, a click on B resets the flag here and the
    // toggle below opens B; a second click on B finds the same index and closes it.
    if (QModelIndex(m_expanded) != index)
        m_isExpanded = false;
    m_expanded = index;
    m_isExpanded = !m_isExpanded;
    // The view answers this signal by laying out its items again, so a card that was open before
    // shrinks as well.
    emit sizeHintChanged(index);
}

bool CMemoListDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    Q_UNUSED(model)
    QListView *view = listView();
    if (!index.isValid() || !view)
        return false;
    // Resets the cursor on each event; the hand is set again below only over the arrow's square.
    view->unsetCursor();
    const QRect item = option.rect;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const QPoint at = static_cast<QMouseEvent *>(event)->pos();
        // The gap under a card is measured without the factor.
        if (!item.adjusted(0, 0, 0, -kCardGap).contains(at)) {
            // The property records on the view whether the last press fell outside a card.
            // Returning true ends the handling here, before the arrow's square is tested.
            view->setProperty("Invalid", true);
            return true;
        }
        view->setProperty("Invalid", false);
        if (buttonSquare(item).contains(at)) {
            view->setCursor(Qt::PointingHandCursor);
            toggleExpanded(index);
        }
        // Reported as not handled even after a toggle, so the view goes on with the press as
        // usual.
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton)
            openMenu(memoOf(index), index, view->viewport()->mapToGlobal(mouse->pos()));
        return false;
    }
    case QEvent::MouseMove:
        // With no button pressed, move events arrive only if mouse tracking is on for the
        // viewport.
        if (!buttonSquare(item).contains(static_cast<QMouseEvent *>(event)->pos()))
            return false;
        view->setCursor(Qt::PointingHandCursor);
        return true;
    default:
        return false;
    }
}

void CMemoListDelegate::openMenu(const T_Memo &memo, const QModelIndex &index, const QPoint &globalPos)
{
    // Set before exec(), which blocks until the menu closes: deleteChosen() runs within that call
    // and receives no arguments.
    m_menu->setProperty("localMemoId", memo.localId);
    m_menu->setProperty("memoId", memo.memoId);
    m_menu->setProperty("index", index.row());
    m_menu->exec(globalPos);
}

void CMemoListDelegate::deleteChosen()
{
    // Row and id are read before the question opens, so the answer applies to the memo the menu
    // was opened for.
    const int row = m_menu->property("index").toInt();
    const int localMemoId = m_menu->property("localMemoId").toInt();
    const int answer = RzMessageBox::question(listView(), tr("Delete"), tr("Do you want to delete the current note?"),
                                              tr("OK"), tr("Cancel"), 0);
    // An answer of 0 counts as consent; any other leaves the memo untouched.
    if (answer == 0)
        MemoItemManager::instance()->deleteMemo(row, localMemoId, false);
}
