/*
 * Draws the rows of a list of text corrections by hand and turns presses on them into signals.
 * Painting reads a TextCorrection from the item and, by its selected flag, draws either a short
 * row with the faulty text and its category or a taller one with the suggestion, an explaining
 * line and two buttons. The size hint and the press handling go by the same flag. The same two
 * methods place the button squares for drawing and for hit tests, and the last mouse position
 * picks the hover pictures. No data is changed here; that is left to the receivers of the signals.
 */
#include "ui/creation/textcorrection/textcorrectiondelegate.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "common/dpiadapter.h"
#include "common/textcorrection.h"
#include "manager/cqssmanager.h"
#include "ui/creation/textcorrection/textcorrectionmodel.h"

namespace {
// Indexed by a correction's type, 0 to 14, so the order carries meaning and a new label belongs at
// the end. The macro only marks the texts for the translation tools; categoryLabel() looks them up
// at run time.
const char *const kCategoryLabels[] = {
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend char"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend word"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend punc"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend idm"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend redund"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend miss"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend order"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend dapei"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend leader"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend pol"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend addr"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend name"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend org"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend number"),
    QT_TRANSLATE_NOOP("TextCorrectionDelegate", "amend grammar"),
};
// Indexed by TextCorrectionModel::groupOf(), whose result has to stay within 0 to 2.
const QColor kGroupColours[] = {QColor(QStringLiteral("#9292FB")), QColor(QStringLiteral("#FF8AA6")),
                                QColor(QStringLiteral("#FFD36D"))};
const QColor kPill(QStringLiteral("#51A8FF"));
const QString kFontFamily = QStringLiteral("微软雅黑");
// The size a picture is rendered at; drawing then fits it into the button's square.
const int kPictureSize = 40;

struct ThemeColours
{
    QColor main;
    QColor secondary;
    QColor separator;
};

// Dark is tested as a bit and comes first, so a style that carries it along with other bits still
// counts as dark. Green must match exactly, and the remaining styles share the last set.
ThemeColours coloursFor(int style)
{
    if (style & STYLE_DARK)
        return {QColor(QStringLiteral("#666666")), QColor(QStringLiteral("#616161")), QColor(QStringLiteral("#272729"))};
    if (style == STYLE_GREEN)
        return {QColor(QStringLiteral("#255D3C")), QColor(QStringLiteral("#6E9A80")), QColor(QStringLiteral("#9AC0A4"))};
    return {QColor(QStringLiteral("#333333")), QColor(QStringLiteral("#666666")), QColor(QStringLiteral("#CCCCCC"))};
}

// The categories whose row explains itself by the service's description.
bool describedByService(int type)
{
    // The numbers are indexes into kCategoryLabels: 2 is "amend punc", 13 is "amend number". For
    // other types paintExpanded() builds a sentence from the two texts.
    return type == 2 || type == 4 || type == 6 || type == 10 || type == 12 || type == 13;
}

QFont pixelFont(int pixels)
{
    QFont font(kFontFamily);
    // Qt rejects a pixel size of zero or less, so 1 is the floor.
    font.setPixelSize(qMax(1, pixels));
    return font;
}
}

// The parent should be the item view, as sizeHint() takes the row width from it. The scale is
// taken here, while the style is asked for at each paint, so a new theme shows with the next
// repaint.
TextCorrectionDelegate::TextCorrectionDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_qss(CQssManager::instance())
    , m_scale(DPIAdapter::instance()->scale())
{
}

QString TextCorrectionDelegate::categoryLabel(int type)
{
    // An unknown type gives an empty label instead of a read outside the table. The context below
    // must equal the one in the table, or the translation is not found.
    if (type < 0 || type >= int(std::size(kCategoryLabels)))
        return QString();
    return QCoreApplication::translate("TextCorrectionDelegate", kCategoryLabels[type]);
}

// Relative to the row's rectangle, so the square moves with the row when the list scrolls. It
// hangs from the top edge, the apply square from the bottom one, both in one column at the right.
QRect TextCorrectionDelegate::ignoreSquare(const QRect &item) const
{
    return QRect(item.right() - px(40), item.y() + px(16), px(20), px(20));
}

QRect TextCorrectionDelegate::applySquare(const QRect &item) const
{
    return QRect(item.right() - px(40), item.bottom() - px(36), px(20), px(20));
}

// Hover pictures only where the theme has its own; the kraft and custom
// themes show the light ones as they are.
QString TextCorrectionDelegate::picturePath(const QString &button, bool hovered) const
{
    const int style = m_qss->currentStyle();
    QString theme = QStringLiteral("light");
    bool hasHover = style == STYLE_LIGHT;
    if (style & STYLE_DARK) {
        theme = QStringLiteral("dark");
        hasHover = true;
    } else if (style == STYLE_GREEN) {
        theme = QStringLiteral("green");
        hasHover = true;
    }
    const QString suffix = hasHover && hovered ? QStringLiteral("_hover") : QString();
    // A hovered "btn_ignore" in the green theme gives
    // ":/res/skin/green/correction/btn_ignore_hover.svg".
    return QStringLiteral(":/res/skin/%1/correction/%2%3.svg").arg(theme, button, suffix);
}

void TextCorrectionDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    // The base class goes first because it fills the row's background, which would cover anything
    // drawn earlier.
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant value = index.data();
    // Leaves before save(), so that save() and restore() stay paired.
    if (!index.isValid() || !value.canConvert<TextCorrection>())
        return;
    const TextCorrection c = value.value<TextCorrection>();
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(coloursFor(m_qss->currentStyle()).separator);
    painter->drawLine(r.x(), r.y(), r.x() + r.width() - px(6), r.y());
    QPainterPath bar;
    // Half of the height left over goes above the bar, which centres it in short and tall rows
    // alike.
    bar.addRoundedRect(QRectF(r.x(), r.y() + (r.height() - px(28)) / 2, px(4), px(28)), px(2), px(2));
    painter->fillPath(bar, kGroupColours[TextCorrectionModel::groupOf(c.type)]);
    if (c.selected)
        paintExpanded(painter, r, c);
    else
        paintCollapsed(painter, r, c);
    painter->restore();
}

void TextCorrectionDelegate::paintCollapsed(QPainter *painter, const QRect &r, const TextCorrection &c) const
{
    const ThemeColours colours = coloursFor(m_qss->currentStyle());
    const QFont textFont = pixelFont(px(14));
    // Measured in the font it is drawn with, since the label's place is derived from this box.
    const QRect textBox(r.x() + px(22), r.y(), QFontMetrics(textFont).horizontalAdvance(c.errorText), r.height());
    painter->setFont(textFont);
    painter->setPen(colours.main);
    painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, c.errorText);
    const QFont labelFont = pixelFont(px(12));
    const QString label = categoryLabel(c.type);
    // QRect::right() is the last column inside the box, hence the + 1: a box at x 22 with width 56
    // has right() 77, and the next free column is 78.
    const QRect labelBox(textBox.right() + 1 + px(10), r.y(), QFontMetrics(labelFont).horizontalAdvance(label),
                         r.height());
    painter->setFont(labelFont);
    painter->setPen(colours.secondary);
    painter->drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter, label);
}

void TextCorrectionDelegate::paintExpanded(QPainter *painter, const QRect &r, const TextCorrection &c) const
{
    const int style = m_qss->currentStyle();
    const ThemeColours colours = coloursFor(style);
    const QFont textFont = pixelFont(px(18));
    const QFontMetrics textMetrics(textFont);
    const QRect textBox(r.x() + px(22), r.y() + px(28), textMetrics.horizontalAdvance(c.errorText),
                        textMetrics.height());
    painter->setFont(textFont);
    painter->setPen(colours.main);
    painter->drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, c.errorText);

    const QFont arrowFont = pixelFont(px(14));
    const QString arrow = QStringLiteral("<");
    const QRect arrowBox(textBox.right() + 1 + px(18), textBox.y(), QFontMetrics(arrowFont).horizontalAdvance(arrow),
                         textBox.height());
    painter->setFont(arrowFont);
    painter->drawText(arrowBox, Qt::AlignLeft | Qt::AlignVCenter, arrow);

    const QFont suggestionFont = pixelFont(px(16));
    const QFontMetrics suggestionMetrics(suggestionFont);
    const int suggestionHeight = suggestionMetrics.height();
    // Centred on the middle of the faulty text, because the two fonts differ in height.
    const QRect suggestionBox(arrowBox.right() + 1 + px(28), textBox.center().y() - suggestionHeight / 2,
                              suggestionMetrics.horizontalAdvance(c.suggestion), suggestionHeight);
    // The pill is the suggestion's box grown on all four sides, so it follows the text's width. It
    // has to be filled before the text is drawn, or it would cover it.
    QPainterPath pill;
    pill.addRoundedRect(QRectF(suggestionBox.adjusted(-px(10), -px(6), px(10), px(6))), px(16), px(16));
    painter->fillPath(pill, kPill);
    painter->setFont(suggestionFont);
    painter->setPen(style & STYLE_DARK ? QColor(Qt::black) : colours.main);
    painter->drawText(suggestionBox, Qt::AlignLeft | Qt::AlignVCenter, c.suggestion);

    const QFont lineFont = pixelFont(px(12));
    // The two-argument arg() fills both places in one pass, so a "%2" inside the faulty text is
    // left as it is.
    const QString line = describedByService(c.type)
                             ? c.description
                             : QCoreApplication::translate("TextCorrectionDelegate", "advise %1 replace %2")
                                   .arg(c.errorText, c.suggestion);
    const QRect lineBox(textBox.x(), textBox.bottom() + 1 + px(12), r.width(), QFontMetrics(lineFont).height());
    painter->setFont(lineFont);
    painter->setPen(colours.secondary);
    painter->drawText(lineBox, Qt::AlignLeft | Qt::AlignVCenter, line);

    paintButton(painter, ignoreSquare(r), QStringLiteral("btn_ignore"));
    paintButton(painter, applySquare(r), QStringLiteral("btn_modify"));
}

void TextCorrectionDelegate::paintButton(QPainter *painter, const QRect &square, const QString &button) const
{
    // The hover test uses the square being drawn, so at most the row under the mouse shows a hover
    // picture.
    const QPixmap picture =
        QIcon(picturePath(button, square.contains(m_mouse))).pixmap(QSize(kPictureSize, kPictureSize));
    painter->drawPixmap(square, picture);
}

// Follows the mouse over the widget this object filters. Moves without a pressed button arrive
// only if that widget has mouse tracking on. The whole widget is repainted, since the row just
// left needs its plain picture back.
bool TextCorrectionDelegate::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Leave) {
        // Leaving resets the position to (0, 0), the left corner, whereas the button squares sit
        // at a row's right edge.
        m_mouse = event->type() == QEvent::Leave ? QPoint() : static_cast<QMouseEvent *>(event)->pos();
        if (auto *viewport = qobject_cast<QWidget *>(watched))
            viewport->update();
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

QSize TextCorrectionDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *view = qobject_cast<QAbstractItemView *>(parent());
    if (!view || !index.isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    const bool selected = index.data().value<TextCorrection>().selected;
    // The height depends on the selected flag, so after a change of selection the view has to lay
    // out its rows again.
    return QSize(view->width(), px(selected ? 96 : 66));
}

// Returning true tells the view that the event was dealt with here; that is the case for events on
// a selected row.
bool TextCorrectionDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                         const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Q_UNUSED(model)
    if (!index.isValid())
        return false;
    const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove
                       || event->type() == QEvent::MouseButtonRelease;
    // Kept for moves and releases too, so that the next paint sees the current position.
    if (mouse)
        m_mouse = static_cast<QMouseEvent *>(event)->pos();
    const bool selected = index.data().value<TextCorrection>().selected;
    if (event->type() != QEvent::MouseButtonPress)
        return selected;
    // Row and flag are copied before a signal goes out, as a receiver may change or remove the
    // row; index is not read after that.
    const int row = index.row();
    // The first press on a row only selects it, wherever it lands, because the buttons are drawn
    // on a selected row alone. Pressing a button therefore takes a second press.
    if (!selected)
        emit sigSelect(row);
    else if (ignoreSquare(option.rect).contains(m_mouse))
        emit sigIgnore(row);
    else if (applySquare(option.rect).contains(m_mouse))
        emit sigModify(row);
    return selected;
}
