/*
 * Paints the label's pixmap as a circle with an optional ring, or as a plain rectangle, and lets
 * the user pick another file. Hover events show a child button that covers the label; its click
 * opens a file dialog, and the chosen path goes out through sigPath. The picture on show changes
 * only when a pixmap is set on the label.
 */
#include "ui/common/crzheadlabel.h"

#include <QEvent>
#include <QFileDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QResizeEvent>
#include <QStandardPaths>

CRzHeadLabel::CRzHeadLabel(QWidget *parent)
    : QLabel(parent)
    , m_modifyButton(new QPushButton(this))
{
    m_modifyButton->setCursor(Qt::PointingHandCursor);
    m_modifyButton->hide();
    connect(m_modifyButton, &QPushButton::clicked, this, &CRzHeadLabel::onDealModific);
    setAttribute(Qt::WA_Hover);
}

CRzHeadLabel::~CRzHeadLabel() = default;

void CRzHeadLabel::setModifyImage(const QString &path)
{
    m_modifyButton->setStyleSheet(QStringLiteral("border-image: url(%1);").arg(path));
}

void CRzHeadLabel::setShape(int shape)
{
    m_shape = shape;
    update();
}

void CRzHeadLabel::setRingWidth(int pixels)
{
    m_ringWidth = pixels;
    update();
}

QPushButton *CRzHeadLabel::modifyButton() const
{
    return m_modifyButton;
}

void CRzHeadLabel::onDealModific()
{
    const QString path = QFileDialog::getOpenFileName(
        nullptr, tr("Select one picture"), QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
        tr("Files (%1)").arg(m_filter));
    // The button goes whether or not a file was chosen; the next hover event brings it back.
    m_modifyButton->hide();
    // The dialog returns an empty path when the user cancels, and then nothing is emitted.
    if (!path.isEmpty())
        emit sigPath(path);
}

bool CRzHeadLabel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        m_modifyButton->show();
        break;
    case QEvent::HoverLeave:
        m_modifyButton->hide();
        break;
    default:
        break;
    }
    return QLabel::event(event);
}

void CRzHeadLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    m_modifyButton->setGeometry(0, 0, width(), height());
}

void CRzHeadLabel::paintEvent(QPaintEvent *)
{
    // QLabel's own painting is not called, so a text set on the label would not appear.
    const QPixmap source = pixmap(Qt::ReturnByValue);
    if (source.isNull())
        return;
    const QPixmap picture = source.scaled(width() - m_ringWidth, height() - m_ringWidth,
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_shape == 1) {
        painter.drawPixmap(0, 0, picture);
        return;
    }
    if (m_shape != 0)
        return;
    // The disc fills the whole label; the picture drawn over its middle leaves just the rim to be
    // seen as a ring.
    if (m_ringWidth > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(131, 131, 131, 25));
        painter.drawEllipse(rect());
    }
    // In a label of 100 by 100 with a ring width of 10 the picture is 90 by 90 and starts at (5,
    // 5), which leaves 5 pixels on each side.
    const QPoint origin(m_ringWidth / 2, m_ringWidth / 2);
    QPainterPath circle;
    circle.addEllipse(QRect(origin, picture.size()));
    painter.setClipPath(circle);
    painter.drawPixmap(origin, picture);
}
