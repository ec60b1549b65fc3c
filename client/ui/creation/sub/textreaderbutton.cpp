/*
 * Holds a picture label in the middle of a push button with a shadow. No layout is used, so each
 * resize works out the label's place again.
 */
#include "ui/creation/sub/textreaderbutton.h"

#include <QLabel>

#include "common/dpiadapter.h"
#include "manager/cqssmanager.h"

namespace {
constexpr double kShadowBlur = 15.0;
constexpr double kIconWidth = 50.0;
constexpr double kIconHeight = 56.0;
}

TextReaderButton::TextReaderButton(QWidget *parent)
    : QPushButton(parent)
    , m_icon(new QLabel(this))
{
    m_icon->setObjectName(QStringLiteral("readerIcon"));
    // Clicks reach the button through its picture.
    m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    CQssManager::instance()->setShadow(this, kShadowBlur);
}

TextReaderButton::~TextReaderButton() = default;

void TextReaderButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    const double scale = DPIAdapter::instance()->scale();
    // At scale 1.5 the picture is 75 by 84. Only the button's centre matters to its place, so the
    // button may take another size without a change here.
    QRect area(0, 0, int(kIconWidth * scale), int(kIconHeight * scale));
    area.moveCenter(rect().center());
    m_icon->setGeometry(area);
}
