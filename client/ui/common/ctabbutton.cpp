/*
 * Runs a checkable tab that borrows its chapter and shows the name cut to the room beside the
 * close button. It filters its own events to show that button on hover, and a click on it only
 * emits sig_close, leaving the closing to whoever listens. The separator follows both the line
 * property and the checked state, which updateSeparator combines at each toggle. The elided text
 * depends on the width, so a resize works it out again.
 */
#include "ui/common/ctabbutton.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>

#include "common/bookrecords.h"
#include "common/dpiadapter.h"

namespace {

constexpr int kCloseSize = 20;
// Room at the tab's right end for the close button.
constexpr int kNameReserve = 30;

} // namespace

CTabButton::CTabButton(QWidget *parent)
    : QPushButton(parent)
    , m_scale(DPIAdapter::instance()->scale())
{
    setObjectName(QStringLiteral("TabButton"));
    setCheckable(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setLayoutDirection(Qt::LeftToRight);
    installEventFilter(this);

    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("TabCloseBtn"));
    m_closeButton->setFixedSize(kCloseSize, kCloseSize);
    m_closeButton->hide();
    connect(m_closeButton, &QPushButton::clicked, this, &CTabButton::sig_close);

    m_separator = new QLabel(this);
    m_separator->setObjectName(QStringLiteral("TabLine"));
    m_separator->setFixedSize(int(2 * m_scale), int(16 * m_scale));
    m_separator->hide();

    connect(this, &QPushButton::toggled, this, &CTabButton::updateSeparator);
}

CTabButton::~CTabButton() = default;

void CTabButton::setChapter(T_Chapter *chapter)
{
    // A null chapter is stored too, but the tab then keeps its old text.
    m_chapter = chapter;
    if (chapter)
        setText(elidedName());
}

void CTabButton::setCurrentChapter(T_Chapter *chapter)
{
    m_chapter = chapter;
    if (!chapter)
        return;
    // If the tab was unchecked this emits toggled, and updateSeparator hides the separator.
    setChecked(true);
    setText(elidedName());
    show();
}

T_Chapter *CTabButton::chapter() const
{
    return m_chapter;
}

bool CTabButton::line() const
{
    return m_line;
}

void CTabButton::setLine(bool line)
{
    m_separator->setVisible(line);
    m_line = line;
    emit lineChanged();
}

// Measured with the font the tab draws in: the theme sheets set it, larger
// than 12 pixels at a screen factor above 1.
QString CTabButton::elidedName() const
{
    // Applies the style sheet's font now; before that fontMetrics could still measure with the
    // default one.
    ensurePolished();
    // The chapter is read without a test, so callers make sure first that it is not null.
    return fontMetrics().elidedText(m_chapter->name, Qt::ElideRight, width() - kNameReserve);
}

void CTabButton::updateSeparator()
{
    m_separator->setVisible(!isChecked() && m_line);
}

bool CTabButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        switch (event->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
            m_closeButton->show();
            break;
        case QEvent::HoverLeave:
            m_closeButton->hide();
            break;
        default:
            break;
        }
    }
    // The base filter returns false, so the hover events still reach the button itself.
    return QPushButton::eventFilter(watched, event);
}

void CTabButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    // At a width of 200 the button starts at x 170, and the name is elided to the same 170 pixels,
    // so the two do not overlap.
    m_closeButton->move(width() - m_closeButton->width() - 10, (height() - m_closeButton->height()) / 2);
    m_separator->move(int(width() - 2 * m_scale), (height() - m_separator->height()) / 2);
    if (!isChecked() && m_line)
        m_separator->show();
    // A name set before the tab had its width was elided to the wrong width.
    if (m_chapter)
        setText(elidedName());
}
