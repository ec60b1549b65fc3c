/*
 * Draws the generated names and turns a mouse press on one into a copy to the clipboard. Painting
 * asks for the current theme each time, so a theme change shows at the next repaint, while the
 * scale is read once at construction and serves both the font and the cell size. The delegate's
 * parent must be the QListView it serves, because the press handler finds the viewport through it.
 */
#include "ui/creation/random/crandomnamedelegate.h"

#include <QApplication>
#include <QClipboard>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>

#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"
#include "ui/common/float_tips.h"

namespace {
constexpr int kCellWidth = 156;
constexpr int kCellHeight = 40;
constexpr int kFontPixels = 14;

struct NameLook
{
    QColor text;
    QColor selectedBackground;
    QColor selectedText;
};

// The dark bit comes first: a dark theme of any kind draws dark.
NameLook nameLook(int style)
{
    if (style & STYLE_DARK)
        return {QColor("#999999"), QColor("#616161"), QColor("#FFFFFF")};
    if (style == STYLE_GREEN)
        return {QColor("#546658"), QColor("#B4DBBD"), QColor("#546658")};
    return {QColor("#666666"), QColor("#CED4E4"), QColor("#666666")};
}
}

CRandomNameDelegate::CRandomNameDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_qss(CQssManager::instance())
    , m_tips(new Float_Tips)
    , m_scale(DPIAdapter::instance()->scale())
{
    // The tip is created without a parent, so it is a window of its own and the destructor has to
    // delete it.
    m_tips->hide();
}

CRandomNameDelegate::~CRandomNameDelegate()
{
    delete m_tips;
}

void CRandomNameDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    if (!index.isValid())
        return;
    const NameLook look = nameLook(m_qss->currentStyle());
    const bool selected = option.state & QStyle::State_Selected;
    // The view shares this painter between cells; save and restore keep the font, pen and hints
    // from leaking into the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(qRound(kFontPixels * m_scale));
    painter->setFont(font);
    if (selected)
        painter->fillRect(option.rect, look.selectedBackground);
    painter->setPen(selected ? look.selectedText : look.text);
    painter->drawText(option.rect, Qt::AlignCenter, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize CRandomNameDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // At a scale of 1.5 a cell is 234 by 60.
    return QSize(qRound(kCellWidth * m_scale), qRound(kCellHeight * m_scale));
}

bool CRandomNameDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // With a parent that is not a QListView the cast gives null, and a press copies nothing.
    auto *view = qobject_cast<QListView *>(parent());
    if (view && index.isValid() && event->type() == QEvent::MouseButtonPress) {
        QApplication::clipboard()->setText(index.data(Qt::DisplayRole).toString());
        showTipAbove(view->viewport(), option.rect);
    }
    // The press is passed on rather than consumed, so the view's own handling still takes place.
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// The cell's rectangle is in the view's viewport: the tip is centred on it,
// its bottom on the cell's top edge.
void CRandomNameDelegate::showTipAbove(QWidget *viewport, const QRect &rect)
{
    m_tips->setText(tr("Copyed"));
    const QPoint topCentre = viewport->mapToGlobal(QPoint(rect.center().x(), rect.top()));
    // For a top centre at (300, 200) and a tip of 60 by 24, the tip's corner goes to (270, 176).
    m_tips->move(topCentre.x() - m_tips->width() / 2, topCentre.y() - m_tips->height());
    m_tips->show();
}
